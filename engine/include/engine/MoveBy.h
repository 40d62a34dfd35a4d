// Moves the target by an offset from where it stands when the action starts. Moves made by
// others while it runs (another move-by alongside, say) are kept, so offsets add up.
#pragma once

#include "engine/MoveTo.h"

namespace rv {

class MoveBy : public MoveTo {
public:
    // Moves by `delta` (parent coordinates) over `duration` seconds.
    static Ptr<MoveBy> create(float duration, const Vec2& delta);

    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    MoveBy() = default;

    Vec2 delta_;
    Vec2 previous_;  // where this action last put the target
};

}  // namespace rv
