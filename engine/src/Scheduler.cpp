/*
 * Runs per-frame callbacks in priority order and then timers, both with time scaled by timeScale_.
 * Entries belong to a target pointer, which also serves as the key for pausing. While update is
 * looping, new entries wait in the pending lists and removed ones are only flagged; compact then
 * erases and merges them. This keeps the vectors from growing or shifting under the running loop,
 * so callbacks may schedule and unschedule freely.
 */
#include "engine/Scheduler.h"

#include <algorithm>

namespace rv {

namespace {
// Frame times add up in floating point; a timer due "now" must not slip a frame because
// sixty steps of 1/60 came to 0.99999994.
constexpr double kEpsilon = 1e-6;
}  // namespace

Scheduler::Timer* Scheduler::findTimer(const std::string& key, const void* target) {
    for (auto* list : {&timers_, &pendingTimers_})
        for (auto& timer : *list)
            if (!timer.removed && timer.target == target && timer.key == key) return &timer;
    return nullptr;
}

const Scheduler::Timer* Scheduler::findTimer(const std::string& key, const void* target) const {
    return const_cast<Scheduler*>(this)->findTimer(key, target);
}

// A target and key pair has one live timer. Scheduling it again changes only the interval; the
// callback, repeat count, delay and elapsed time stay as they were. Passing paused as true pauses
// the whole target, but false does not resume it.
void Scheduler::schedule(const Callback& callback, const void* target, float interval, unsigned repeat,
                         float delay, bool paused, const std::string& key) {
    if (paused) paused_.insert(target);
    if (Timer* existing = findTimer(key, target)) {
        existing->interval = std::max(0.0f, interval);
        return;
    }
    Timer timer{callback, target, key, std::max(0.0f, interval), std::max(0.0f, delay), repeat};
    (updating_ ? pendingTimers_ : timers_).push_back(std::move(timer));
}

void Scheduler::unschedule(const std::string& key, const void* target) {
    if (Timer* timer = findTimer(key, target)) timer->removed = true;
    if (!updating_) compact();
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    return findTimer(key, target) != nullptr;
}

// A target has one live update callback; a second request leaves the first callback and its
// priority in place.
void Scheduler::scheduleUpdate(const Callback& callback, const void* target, int priority, bool paused) {
    if (paused) paused_.insert(target);
    for (auto* list : {&updates_, &pendingUpdates_})
        for (auto& update : *list)
            if (!update.removed && update.target == target) return;
    Update update{callback, target, priority, nextOrder_++};
    if (updating_) {
        pendingUpdates_.push_back(std::move(update));
    } else {
        updates_.push_back(std::move(update));
        // Lower priorities run first. The new entry is at the back, so a stable sort puts it after
        // others of equal priority.
        std::stable_sort(updates_.begin(), updates_.end(),
                         [](const Update& a, const Update& b) { return a.priority < b.priority; });
    }
}

void Scheduler::unscheduleUpdate(const void* target) {
    for (auto* list : {&updates_, &pendingUpdates_})
        for (auto& update : *list)
            if (update.target == target) update.removed = true;
    if (!updating_) compact();
}

// Also forgets the paused state, so entries scheduled for this target later start running unless
// paused again.
void Scheduler::unscheduleAllForTarget(const void* target) {
    for (auto* list : {&timers_, &pendingTimers_})
        for (auto& timer : *list)
            if (timer.target == target) timer.removed = true;
    for (auto* list : {&updates_, &pendingUpdates_})
        for (auto& update : *list)
            if (update.target == target) update.removed = true;
    paused_.erase(target);
    if (!updating_) compact();
}

void Scheduler::unscheduleAll() {
    for (auto* list : {&timers_, &pendingTimers_})
        for (auto& timer : *list) timer.removed = true;
    for (auto* list : {&updates_, &pendingUpdates_})
        for (auto& update : *list) update.removed = true;
    paused_.clear();
    if (!updating_) compact();
}

// Pausing works even before anything is scheduled. Skipped timers gather no elapsed time, so a
// delay resumes where it stopped.
void Scheduler::pauseTarget(const void* target) { paused_.insert(target); }
void Scheduler::resumeTarget(const void* target) { paused_.erase(target); }
bool Scheduler::isTargetPaused(const void* target) const { return paused_.count(target) > 0; }

bool Scheduler::runTimer(Timer& timer, double dt) {
    timer.elapsed += dt;
    // The first call waits for the delay (or one interval when there is no delay); later calls
    // come every interval. An interval of 0 means every frame.
    double due = timer.firstDone ? timer.interval : (timer.delay > 0 ? timer.delay : timer.interval);
    if (timer.elapsed + kEpsilon < due) return true;
    // The surplus carries over to keep the average rate: an interval of 0.5 reached at 0.6 leaves
    // 0.1. At most one call is made per update, so a backlog is worked off over later frames.
    timer.elapsed = due > 0 ? timer.elapsed - due : 0;
    timer.firstDone = true;
    // Copy: the callback may unschedule its own timer, and the entry must survive the call.
    Callback callback = timer.callback;
    ++timer.timesRun;
    // The first call is not counted as a repeat: repeat 2 gives three calls.
    bool last = timer.repeat != REPEAT_FOREVER && timer.timesRun > timer.repeat;
    // Flagged before the call, so the callback can schedule the same key again as a new timer.
    if (last) timer.removed = true;
    // A timer with an interval receives that interval, not the time really passed; an every-frame
    // timer receives the scaled step.
    callback(static_cast<float>(timer.interval > 0 ? timer.interval : dt));
    return !last;
}

void Scheduler::update(float dt) {
    double step = static_cast<double>(dt) * timeScale_;
    updating_ = true;
    for (size_t i = 0; i < updates_.size(); ++i) {
        if (updates_[i].removed || paused_.count(updates_[i].target)) continue;
        // A copy keeps the callable alive for the whole call, whatever the callback does to its
        // entry.
        Callback callback = updates_[i].callback;
        callback(static_cast<float>(step));
    }
    for (size_t i = 0; i < timers_.size(); ++i) {
        if (timers_[i].removed || paused_.count(timers_[i].target)) continue;
        runTimer(timers_[i], step);
    }
    updating_ = false;
    compact();
}

// Must not run while update is looping, since it moves entries. Pending entries removed before the
// merge are dropped, and the rest first run in the next update.
void Scheduler::compact() {
    auto gone = [](const auto& entry) { return entry.removed; };
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), gone), timers_.end());
    updates_.erase(std::remove_if(updates_.begin(), updates_.end(), gone), updates_.end());
    for (auto& timer : pendingTimers_)
        if (!timer.removed) timers_.push_back(std::move(timer));
    pendingTimers_.clear();
    bool added = false;
    for (auto& update : pendingUpdates_)
        if (!update.removed) {
            updates_.push_back(std::move(update));
            added = true;
        }
    pendingUpdates_.clear();
    if (added)
        std::stable_sort(updates_.begin(), updates_.end(), [](const Update& a, const Update& b) {
            // The order number keeps entries of equal priority in the order they were scheduled.
            return a.priority < b.priority || (a.priority == b.priority && a.order < b.order);
        });
}

}  // namespace rv
