// Runs actions one after another. Each action starts on the frame the one before it ends and is
// handed the time left over from that frame, so a long chain keeps to the sum of its durations;
// instant actions run on the frame their start time is reached.
#pragma once

#include <type_traits>
#include <vector>

#include "engine/Action.h"

namespace rv {

class Sequence : public ActionInterval {
public:
    // The actions in order; null entries are left out with a log line. An empty sequence is
    // done on its first step.
    static Ptr<Sequence> create(const std::vector<Ptr<FiniteTimeAction>>& actions);
    template <typename... Actions>
    requires(std::is_convertible_v<Actions, Ptr<FiniteTimeAction>>&&...) static Ptr<Sequence> create(
        Actions&&... actions) {
        return create(std::vector<Ptr<FiniteTimeAction>>{Ptr<FiniteTimeAction>(actions)...});
    }

    void startWithTarget(Node* target) override;
    void stop() override;
    bool isDone() const override;
    void step(float dt) override;
    // Runs the actions up to `t` of the whole length (used by eases); time only moves forward.
    void update(float t) override;

private:
    Sequence() = default;
    void advanceTo(double time);

    std::vector<Ptr<FiniteTimeAction>> actions_;
    size_t current_ = 0;
    double currentStart_ = 0;  // when the current action started, in the sequence's time
    double given_ = 0;         // time handed to the current action so far
};

}  // namespace rv
