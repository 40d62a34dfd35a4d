/*
 * Runs an inner action over the same duration and target, passing each progress value through
 * ease() before the inner action sees it.
 */
#include "engine/ActionEase.h"

namespace rv {

void ActionEase::initWithAction(ActionInterval* action) {
    inner_ = action;
    initWithDuration(action->getDuration());
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    if (target_) inner_->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) { inner_->update(ease(t)); }

}  // namespace rv
