// Timers and per-frame updates, stepped once per frame by the director with the fixed frame time.
//
// Each frame runs, in order: the per-frame updates (by priority, then in the order they were
// added), then the timers (in the order they were added). A callback may schedule or unschedule
// anything, its own entry included; entries added during a frame first run in the next one.
// Targets are plain pointers: whoever schedules for a target unschedules it before the target
// dies (nodes do so themselves).
#pragma once

#include <functional>
#include <limits>
#include <string>
#include <unordered_set>
#include <vector>

namespace rv {

class Scheduler {
public:
    using Callback = std::function<void(float dt)>;
    static constexpr unsigned REPEAT_FOREVER = 0xfffffffe;
    // Runs before every other update: the action manager uses it.
    static constexpr int PRIORITY_SYSTEM = std::numeric_limits<int>::min();

    // A timer for (target, key); scheduling an existing (target, key) again only changes its
    // interval, keeping its progress. `repeat` counts the calls after the first.
    void schedule(const Callback& callback, const void* target, float interval, unsigned repeat, float delay,
                  bool paused, const std::string& key);
    void schedule(const Callback& callback, const void* target, float interval, bool paused,
                  const std::string& key) {
        schedule(callback, target, interval, REPEAT_FOREVER, 0.0f, paused, key);
    }
    void unschedule(const std::string& key, const void* target);
    bool isScheduled(const std::string& key, const void* target) const;

    // One per-frame update per target.
    void scheduleUpdate(const Callback& callback, const void* target, int priority, bool paused);
    void unscheduleUpdate(const void* target);

    void unscheduleAllForTarget(const void* target);
    void unscheduleAll();

    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    bool isTargetPaused(const void* target) const;

    // Scales every dt handed to callbacks (1 = real speed); the developer tools use it.
    void setTimeScale(float scale) { timeScale_ = scale; }
    float getTimeScale() const { return timeScale_; }

    // Advances every entry by `dt` seconds.
    void update(float dt);

private:
    struct Timer {
        Callback callback;
        const void* target;
        std::string key;
        double interval;
        double delay;
        unsigned repeat;
        unsigned timesRun = 0;
        double elapsed = 0;
        bool firstDone = false;
        bool removed = false;
    };
    struct Update {
        Callback callback;
        const void* target;
        int priority;
        unsigned order;
        bool removed = false;
    };

    Timer* findTimer(const std::string& key, const void* target);
    const Timer* findTimer(const std::string& key, const void* target) const;
    bool runTimer(Timer& timer, double dt);
    void compact();

    std::vector<Timer> timers_;
    std::vector<Update> updates_;
    std::vector<Timer> pendingTimers_;
    std::vector<Update> pendingUpdates_;
    std::unordered_set<const void*> paused_;
    unsigned nextOrder_ = 0;
    bool updating_ = false;
    float timeScale_ = 1.0f;
};

}  // namespace rv
