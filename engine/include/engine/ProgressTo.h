// Changes a progress timer's percentage to a given value, from the percentage it has when the
// action starts.
#pragma once

#include "engine/Action.h"

namespace rv {

class ProgressTimer;

class ProgressTo : public ActionInterval {
public:
    // Reaches `percentage` (0 to 100) after `duration` seconds.
    static Ptr<ProgressTo> create(float duration, float percentage);

    // On a target that is not a progress timer nothing changes (one log line).
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    ProgressTo() = default;

    ProgressTimer* timer_ = nullptr;  // the target, when it is a progress timer
    float from_ = 0;
    float to_ = 0;
};

}  // namespace rv
