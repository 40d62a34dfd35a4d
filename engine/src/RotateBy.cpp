/*
 * Turns a node by an angle relative to its rotation at the start: from 30 with a turn of 90, t =
 * 0.5 gives 75.
 */
#include "engine/RotateBy.h"

#include <cmath>

#include "engine/Node.h"

namespace rv {

Ptr<RotateBy> RotateBy::create(float duration, float degrees) {
    Ptr<RotateBy> action(new RotateBy());
    action->initWithDuration(duration);
    action->turn_ = degrees;
    return action;
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}

void RotateBy::update(float t) {
    if (!target_) return;
    target_->setRotation(std::lerp(start_, start_ + turn_, t));
}

}  // namespace rv
