// Turns the target by an angle (degrees, clockwise positive) from its rotation at the start.
#pragma once

#include "engine/Action.h"

namespace rv {

class RotateBy : public ActionInterval {
public:
    // Turns by `degrees` (any size, negative anticlockwise) over `duration` seconds.
    static Ptr<RotateBy> create(float duration, float degrees);

    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    RotateBy() = default;

    float start_ = 0;
    float turn_ = 0;
};

}  // namespace rv
