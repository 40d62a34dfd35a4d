/*
 * Plays an inner action a fixed number of times in a row. step and update both work out a time
 * since the start, and advanceTo brings the inner action up to it, restarting it for each new
 * round.
 */
#include "engine/Repeat.h"

#include <algorithm>

#include "engine/Log.h"

namespace rv {

Ptr<Repeat> Repeat::create(FiniteTimeAction* action, unsigned times) {
    if (!action) {
        log("Action: Repeat of an empty action");
        return nullptr;
    }
    Ptr<Repeat> repeat(new Repeat());
    repeat->inner_ = action;
    repeat->times_ = times;
    repeat->initWithDuration(action->getDuration() * static_cast<float>(times));
    return repeat;
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    round_ = 0;
    given_ = 0;
    if (times_ > 0) inner_->startWithTarget(target);
}

void Repeat::stop() {
    // Once the last round is over, advanceTo has already stopped the inner action.
    if (target_ && round_ < times_) inner_->stop();
    ActionInterval::stop();
}

bool Repeat::isDone() const { return round_ >= times_; }

void Repeat::step(float dt) {
    elapsed_ += dt;
    advanceTo(elapsed_);
}

void Repeat::update(float t) { advanceTo(static_cast<double>(t) * duration_); }

void Repeat::advanceTo(double time) {
    while (round_ < times_) {
        double roundStart = static_cast<double>(round_) * inner_->getDuration();
        // Time left over passes into the next round: with one-second rounds, given_ 0.8 and time
        // 1.5, round 0 gets 0.7 and round 1 gets 0.5.
        float dt = static_cast<float>(std::max(0.0, time - roundStart - given_));
        given_ += dt;
        inner_->step(dt);
        // The step may have ended this repeat, for example by removing the target.
        if (!target_ || !inner_->isDone()) return;
        inner_->stop();
        given_ = 0;
        if (++round_ < times_) inner_->startWithTarget(target_);
    }
}

}  // namespace rv
