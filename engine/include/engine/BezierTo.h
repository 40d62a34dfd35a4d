// Moves the target along a cubic Bézier curve from where it stands to an end position.
#pragma once

#include "engine/Action.h"
#include "engine/Geometry.h"

namespace rv {

// A cubic curve's end and control points, all absolute positions in the parent's coordinates.
struct BezierConfig {
    Vec2 endPosition;
    Vec2 controlPoint_1;
    Vec2 controlPoint_2;
};

class BezierTo : public ActionInterval {
public:
    // Follows the curve from the target's position at the start; ends exactly on
    // `config.endPosition` after `duration` seconds.
    static Ptr<BezierTo> create(float duration, const BezierConfig& config);

    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    BezierTo() = default;

    Vec2 start_;
    BezierConfig config_;
};

}  // namespace rv
