/*
 * Runs several actions side by side on one target and lasts as long as the longest of them. Both
 * step() and update() turn their input into a time since the start and pass it to advanceTo(),
 * which gives each unfinished action the part it has not had yet. An action that ends is stopped
 * at once and counted, and the spawn is done when the count reaches the number of actions.
 */
#include "engine/Spawn.h"

#include <algorithm>

#include "engine/Log.h"

namespace rv {

Ptr<Spawn> Spawn::create(const std::vector<Ptr<FiniteTimeAction>>& actions) {
    Ptr<Spawn> spawn(new Spawn());
    float duration = 0;
    for (const auto& action : actions) {
        if (!action) {
            log("Action: Spawn leaves out an empty action");
            continue;
        }
        spawn->actions_.push_back({action});
        duration = std::max(duration, action->getDuration());
    }
    spawn->initWithDuration(duration);
    return spawn;
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    finished_ = 0;
    for (auto& running : actions_) {
        running.given = 0;
        running.done = false;
        running.action->startWithTarget(target);
    }
}

// Finished actions were already stopped in advanceTo(), so only the running ones are stopped here.
void Spawn::stop() {
    if (target_)
        for (auto& running : actions_)
            if (!running.done) running.action->stop();
    ActionInterval::stop();
}

// With no actions this is true from the start, as 0 >= 0.
bool Spawn::isDone() const { return finished_ >= actions_.size(); }

void Spawn::step(float dt) {
    elapsed_ += dt;
    advanceTo(elapsed_);
}

void Spawn::update(float t) { advanceTo(static_cast<double>(t) * duration_); }

void Spawn::advanceTo(double time) {
    for (auto& running : actions_) {
        if (running.done) continue;
        // With 0.5 s given and a time of 0.8 s, the action steps by 0.3 s. A time that runs
        // backwards gives a step of 0, since an action cannot be stepped back.
        float dt = static_cast<float>(std::max(0.0, time - running.given));
        running.given += dt;
        running.action->step(dt);
        // The step may have ended this spawn, for example by removing the target.
        if (!target_) return;
        if (running.action->isDone()) {
            running.action->stop();
            running.done = true;
            ++finished_;
        }
    }
}

}  // namespace rv
