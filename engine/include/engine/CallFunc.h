// Calls a function once, at the moment the action is reached.
#pragma once

#include <functional>

#include "engine/Action.h"

namespace rv {

class CallFunc : public ActionInstant {
public:
    // `function` runs on the frame the action is reached (never after its target's cleanup).
    // It may remove the target or stop any action, this one included.
    static Ptr<CallFunc> create(std::function<void()> function);

    void update(float t) override;

private:
    CallFunc() = default;

    std::function<void()> function_;
};

}  // namespace rv
