#include "engine/MoveTo.h"

#include <cmath>

#include "engine/Node.h"

namespace rv {

Ptr<MoveTo> MoveTo::create(float duration, const Vec2& position) {
    Ptr<MoveTo> action(new MoveTo());
    action->initWithDuration(duration);
    action->end_ = position;
    return action;
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void MoveTo::update(float t) {
    if (!target_) return;
    // std::lerp is exact at t = 1 and keeps going past it for overshooting eases.
    target_->setPosition(std::lerp(start_.x, end_.x, t), std::lerp(start_.y, end_.y, t));
}

}  // namespace rv
