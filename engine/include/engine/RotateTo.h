// Turns the target to a given angle (degrees, clockwise positive) the shorter way round.
#pragma once

#include "engine/Action.h"

namespace rv {

class RotateTo : public ActionInterval {
public:
    // Ends with the rotation exactly `degrees` after `duration` seconds; on the way it turns
    // through at most 180 degrees from the angle it starts at.
    static Ptr<RotateTo> create(float duration, float degrees);

    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    RotateTo() = default;

    float start_ = 0;
    float turn_ = 0;
    float end_ = 0;
};

}  // namespace rv
