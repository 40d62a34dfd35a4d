/*
 * Runs actions one after another on the same target. Both step and update turn their input into a
 * time since the start and pass it to advanceTo, which starts, steps and stops the children in
 * turn.
 */
#include "engine/Sequence.h"

#include <algorithm>

#include "engine/Log.h"

namespace rv {

Ptr<Sequence> Sequence::create(const std::vector<Ptr<FiniteTimeAction>>& actions) {
    Ptr<Sequence> sequence(new Sequence());
    float duration = 0;
    for (const auto& action : actions) {
        if (!action) {
            log("Action: Sequence leaves out an empty action");
            continue;
        }
        sequence->actions_.push_back(action);
        duration += action->getDuration();
    }
    sequence->initWithDuration(duration);
    return sequence;
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    currentStart_ = 0;
    given_ = 0;
    if (!actions_.empty()) actions_.front()->startWithTarget(target);
}

// Only the current child needs stopping; advanceTo has already stopped the finished ones.
void Sequence::stop() {
    if (target_ && current_ < actions_.size()) actions_[current_]->stop();
    ActionInterval::stop();
}

// The children decide the end, not the elapsed time; an empty sequence is done at once.
bool Sequence::isDone() const { return current_ >= actions_.size(); }

void Sequence::step(float dt) {
    elapsed_ += dt;
    advanceTo(elapsed_);
}

void Sequence::update(float t) { advanceTo(static_cast<double>(t) * duration_); }

void Sequence::advanceTo(double time) {
    // Loops so that time left over reaches the next child: with children of 0.3 and 0.5 seconds,
    // time 0.4 finishes the first and gives the second 0.1.
    while (current_ < actions_.size()) {
        FiniteTimeAction* action = actions_[current_].get();
        // The child is handed exactly what is added to given_, so its own clock and ours agree.
        float dt = static_cast<float>(std::max(0.0, time - currentStart_ - given_));
        given_ += dt;
        action->step(dt);
        // The step may have ended this sequence, for example by removing the target.
        if (!target_ || !action->isDone()) return;
        action->stop();
        currentStart_ += action->getDuration();
        given_ = 0;
        if (++current_ < actions_.size()) actions_[current_]->startWithTarget(target_);
    }
}

}  // namespace rv
