/*
 * Moves a progress timer's percentage in a straight line between two fixed values: from 20 to 80,
 * t = 0.25 gives 35.
 */
#include "engine/ProgressFromTo.h"

#include <cmath>

#include "engine/Log.h"
#include "engine/ProgressTimer.h"

namespace rv {

Ptr<ProgressFromTo> ProgressFromTo::create(float duration, float from, float to) {
    Ptr<ProgressFromTo> action(new ProgressFromTo());
    action->initWithDuration(duration);
    action->from_ = from;
    action->to_ = to;
    return action;
}

void ProgressFromTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    timer_ = dynamic_cast<ProgressTimer*>(target);
    if (!timer_) log("ProgressFromTo: the target is not a progress timer");
}

void ProgressFromTo::update(float t) {
    // With any other kind of target the action still starts, but its updates change nothing.
    if (!target_ || !timer_) return;
    timer_->setPercentage(std::lerp(from_, to_, t));
}

}  // namespace rv
