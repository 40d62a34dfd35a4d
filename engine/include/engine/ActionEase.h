// Base of the easing wrappers: runs a timed action with its progress reshaped by a curve that
// starts at 0 and ends exactly at 1, so the wrapped action still lands on its end values.
#pragma once

#include "engine/Action.h"

namespace rv {

class ActionEase : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ActionInterval* getInnerAction() const { return inner_.get(); }

protected:
    ActionEase() = default;
    void initWithAction(ActionInterval* action);
    // The eased progress for `t` in [0, 1]; ease(0) = 0 and ease(1) = 1 exactly.
    virtual float ease(float t) const = 0;

private:
    Ptr<ActionInterval> inner_;
};

}  // namespace rv
