/*
 * Runs a stored function on each update, provided there is a target and the function is not empty.
 */
#include "engine/CallFunc.h"

#include <utility>

namespace rv {

Ptr<CallFunc> CallFunc::create(std::function<void()> function) {
    Ptr<CallFunc> action(new CallFunc());
    action->function_ = std::move(function);
    return action;
}

void CallFunc::update(float /*t*/) {
    if (target_ && function_) function_();
}

}  // namespace rv
