// Runs actions together, all starting at once; done when the longest has ended.
#pragma once

#include <type_traits>
#include <vector>

#include "engine/Action.h"

namespace rv {

class Spawn : public ActionInterval {
public:
    // The actions to run together; null entries are left out with a log line.
    static Ptr<Spawn> create(const std::vector<Ptr<FiniteTimeAction>>& actions);
    template <typename... Actions>
    requires(std::is_convertible_v<Actions, Ptr<FiniteTimeAction>>&&...) static Ptr<Spawn> create(
        Actions&&... actions) {
        return create(std::vector<Ptr<FiniteTimeAction>>{Ptr<FiniteTimeAction>(actions)...});
    }

    void startWithTarget(Node* target) override;
    void stop() override;
    bool isDone() const override;
    void step(float dt) override;
    // Runs the actions up to `t` of the longest one's length (used by eases).
    void update(float t) override;

private:
    struct Running {
        Ptr<FiniteTimeAction> action;
        double given = 0;  // time handed to the action so far
        bool done = false;
    };

    Spawn() = default;
    void advanceTo(double time);

    std::vector<Running> actions_;
    size_t finished_ = 0;
};

}  // namespace rv
