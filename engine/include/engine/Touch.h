// One finger (the mouse on the desktop). Locations are in design points, origin lower left.
#pragma once

#include "engine/Geometry.h"
#include "engine/Ref.h"

namespace rv {

class Touch : public Ref {
public:
    int getId() const { return id_; }
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    Vec2 getDelta() const { return location_ - previous_; }

    // Sets where the finger is now; the first call also sets the start location.
    void setTouchInfo(int id, const Vec2& location);

private:
    int id_ = 0;
    bool started_ = false;
    Vec2 location_, previous_, start_;
};

}  // namespace rv
