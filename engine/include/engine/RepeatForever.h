// Runs an action again and again until stopped, restarting it each round; time left over at
// the end of a round goes into the next. It is never done.
#pragma once

#include "engine/Action.h"

namespace rv {

class RepeatForever : public ActionInterval {
public:
    // Null (with a log line) when `action` is null. An instant action runs once a frame.
    static Ptr<RepeatForever> create(FiniteTimeAction* action);

    void startWithTarget(Node* target) override;
    void stop() override;
    bool isDone() const override { return false; }
    void step(float dt) override;

private:
    RepeatForever() = default;

    Ptr<FiniteTimeAction> inner_;
    double roundStart_ = 0;  // when the current round started, in this action's time
    double given_ = 0;       // time handed to the inner action in this round
};

}  // namespace rv
