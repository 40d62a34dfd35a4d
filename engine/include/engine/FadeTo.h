// Changes the target's opacity to a given value, from the opacity it has when the action starts.
#pragma once

#include <cstdint>

#include "engine/Action.h"

namespace rv {

class FadeTo : public ActionInterval {
public:
    // Reaches `opacity` (0 transparent, 255 opaque) after `duration` seconds.
    static Ptr<FadeTo> create(float duration, uint8_t opacity);

    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    FadeTo() = default;
    void initWithOpacity(float duration, uint8_t opacity);

private:
    uint8_t start_ = 255;
    uint8_t end_ = 255;
};

}  // namespace rv
