// Moves the target in a straight line to a position in its parent's coordinates.
#pragma once

#include "engine/Action.h"
#include "engine/Geometry.h"

namespace rv {

class MoveTo : public ActionInterval {
public:
    // Arrives at `position` after `duration` seconds, starting from wherever the target is then.
    static Ptr<MoveTo> create(float duration, const Vec2& position);

    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    MoveTo() = default;

    Vec2 start_;
    Vec2 end_;
};

}  // namespace rv
