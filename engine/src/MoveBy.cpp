#include "engine/MoveBy.h"

#include "engine/Node.h"

namespace rv {

Ptr<MoveBy> MoveBy::create(float duration, const Vec2& delta) {
    Ptr<MoveBy> action(new MoveBy());
    action->initWithDuration(duration);
    action->delta_ = delta;
    return action;
}

void MoveBy::startWithTarget(Node* target) {
    MoveTo::startWithTarget(target);
    previous_ = start_;
}

void MoveBy::update(float t) {
    if (!target_) return;
    // Whatever moved the target since our last step is carried along instead of undone.
    start_ += target_->getPosition() - previous_;
    end_ = start_ + delta_;
    MoveTo::update(t);
    previous_ = target_->getPosition();
}

}  // namespace rv
