// Runs an action a number of times in a row, restarting it (and so taking fresh start values)
// each round; time left over at the end of a round goes into the next.
#pragma once

#include "engine/Action.h"

namespace rv {

class Repeat : public ActionInterval {
public:
    // `times` rounds of `action`; null (with a log line) when `action` is null.
    static Ptr<Repeat> create(FiniteTimeAction* action, unsigned times);

    void startWithTarget(Node* target) override;
    void stop() override;
    bool isDone() const override;
    void step(float dt) override;
    // Runs up to `t` of all the rounds (used by eases); time only moves forward.
    void update(float t) override;

private:
    Repeat() = default;
    void advanceTo(double time);

    Ptr<FiniteTimeAction> inner_;
    unsigned times_ = 1;
    unsigned round_ = 0;
    double given_ = 0;  // time handed to the inner action in this round
};

}  // namespace rv
