/*
 * Runs a stored function on each update, handing it the target node; without a target nothing is
 * called.
 */
#include "engine/CallFuncN.h"

#include <utility>

namespace rv {

Ptr<CallFuncN> CallFuncN::create(std::function<void(Node*)> function) {
    Ptr<CallFuncN> action(new CallFuncN());
    action->function_ = std::move(function);
    return action;
}

void CallFuncN::update(float /*t*/) {
    if (target_ && function_) function_(target_);
}

}  // namespace rv
