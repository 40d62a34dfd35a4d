/*
 * Scales a node by factors relative to the scale it has when the action starts, by computing the
 * end values that ScaleTo then interpolates towards.
 */
#include "engine/ScaleBy.h"

namespace rv {

Ptr<ScaleBy> ScaleBy::create(float duration, float factor) { return create(duration, factor, factor); }

Ptr<ScaleBy> ScaleBy::create(float duration, float factorX, float factorY) {
    Ptr<ScaleBy> action(new ScaleBy());
    action->initWithDuration(duration);
    action->factorX_ = factorX;
    action->factorY_ = factorY;
    return action;
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // The base call must come first, as it reads the start scale: 2 with factor 1.5 ends at 3.
    endX_ = startX_ * factorX_;
    endY_ = startY_ * factorY_;
}

}  // namespace rv
