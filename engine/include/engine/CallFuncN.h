// Calls a function with the action's target once, at the moment the action is reached.
#pragma once

#include <functional>

#include "engine/Action.h"

namespace rv {

class Node;

class CallFuncN : public ActionInstant {
public:
    // `function` gets the target on the frame the action is reached (never after the target's
    // cleanup). It may remove the target or stop any action, this one included.
    static Ptr<CallFuncN> create(std::function<void(Node*)> function);

    void update(float t) override;

private:
    CallFuncN() = default;

    std::function<void(Node*)> function_;
};

}  // namespace rv
