#include "engine/RepeatForever.h"

#include <algorithm>

#include "engine/Log.h"

namespace rv {

Ptr<RepeatForever> RepeatForever::create(FiniteTimeAction* action) {
    if (!action) {
        log("Action: RepeatForever of an empty action");
        return nullptr;
    }
    Ptr<RepeatForever> repeat(new RepeatForever());
    repeat->inner_ = action;
    return repeat;
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    roundStart_ = 0;
    given_ = 0;
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    if (target_) inner_->stop();
    ActionInterval::stop();
}

void RepeatForever::step(float dt) {
    elapsed_ += dt;
    for (;;) {
        float innerDt = static_cast<float>(std::max(0.0, elapsed_ - roundStart_ - given_));
        given_ += innerDt;
        inner_->step(innerDt);
        // The step may have ended this action, for example by removing the target.
        if (!target_ || !inner_->isDone()) return;
        inner_->stop();
        roundStart_ += inner_->getDuration();
        given_ = 0;
        inner_->startWithTarget(target_);
        // A round that took no time (an instant action, or one too short to measure) would
        // repeat without end within this frame: the next round waits for the next frame.
        if (innerDt <= 0 || inner_->getDuration() <= 0) return;
    }
}

}  // namespace rv
