/*
 * Moves a progress timer from the percentage it has when the action starts to a given one.
 */
#include "engine/ProgressTo.h"

#include <cmath>

#include "engine/Log.h"
#include "engine/ProgressTimer.h"

namespace rv {

Ptr<ProgressTo> ProgressTo::create(float duration, float percentage) {
    Ptr<ProgressTo> action(new ProgressTo());
    action->initWithDuration(duration);
    action->to_ = percentage;
    return action;
}

void ProgressTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    timer_ = dynamic_cast<ProgressTimer*>(target);
    if (!timer_) log("ProgressTo: the target is not a progress timer");
    // Read here and not in create, so earlier changes count: from 40 to 100, t = 0.5 gives 70.
    from_ = timer_ ? timer_->getPercentage() : 0;
}

void ProgressTo::update(float t) {
    if (!target_ || !timer_) return;
    timer_->setPercentage(std::lerp(from_, to_, t));
}

}  // namespace rv
