#include "engine/RotateTo.h"

#include <cmath>

#include "engine/Node.h"

namespace rv {

Ptr<RotateTo> RotateTo::create(float duration, float degrees) {
    Ptr<RotateTo> action(new RotateTo());
    action->initWithDuration(duration);
    action->end_ = degrees;
    return action;
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
    turn_ = std::remainder(end_ - start_, 360.0f);
}

void RotateTo::update(float t) {
    if (!target_) return;
    // The last step lands on the angle asked for, not on an equivalent one 360 degrees away.
    target_->setRotation(t == 1.0f ? end_ : start_ + turn_ * t);
}

}  // namespace rv
