// Runs a progress timer's percentage from one given value to another.
#pragma once

#include "engine/Action.h"

namespace rv {

class ProgressTimer;

class ProgressFromTo : public ActionInterval {
public:
    // Starts at `from` and reaches `to` (both 0 to 100) after `duration` seconds.
    static Ptr<ProgressFromTo> create(float duration, float from, float to);

    // On a target that is not a progress timer nothing changes (one log line).
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    ProgressFromTo() = default;

    ProgressTimer* timer_ = nullptr;  // the target, when it is a progress timer
    float from_ = 0;
    float to_ = 0;
};

}  // namespace rv
