/*
 * Tracks a touch's current, previous and starting positions across successive updates.
 */
#include "engine/Touch.h"

namespace rv {

void Touch::setTouchInfo(int id, const Vec2& location) {
    id_ = id;
    previous_ = started_ ? location_ : location;
    location_ = location;
    if (!started_) start_ = location;
    started_ = true;
}

}  // namespace rv
