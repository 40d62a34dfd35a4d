// Fades the target in to full opacity from the opacity it has when the action starts.
#pragma once

#include "engine/FadeTo.h"

namespace rv {

class FadeIn : public FadeTo {
public:
    // Fully opaque after `duration` seconds (0: at once, on the first step).
    static Ptr<FadeIn> create(float duration);

private:
    FadeIn() = default;
};

}  // namespace rv
