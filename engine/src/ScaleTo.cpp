/*
 * Moves a node's scale linearly on each axis from its value at the start of the action to the
 * given end values.
 */
#include "engine/ScaleTo.h"

#include <cmath>

#include "engine/Node.h"

namespace rv {

Ptr<ScaleTo> ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }

Ptr<ScaleTo> ScaleTo::create(float duration, float scaleX, float scaleY) {
    Ptr<ScaleTo> action(new ScaleTo());
    action->initWithDuration(duration);
    action->endX_ = scaleX;
    action->endY_ = scaleY;
    return action;
}

// The start scale is read here, not in create, so changes made to the node in between count.
void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (!target_) return;
    // std::lerp returns the end value exactly at t = 1.
    target_->setScale(std::lerp(startX_, endX_, t), std::lerp(startY_, endY_, t));
}

}  // namespace rv
