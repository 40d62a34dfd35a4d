// Fades the target out to full transparency from the opacity it has when the action starts.
#pragma once

#include "engine/FadeTo.h"

namespace rv {

class FadeOut : public FadeTo {
public:
    // Fully transparent after `duration` seconds (0: at once, on the first step).
    static Ptr<FadeOut> create(float duration);

private:
    FadeOut() = default;
};

}  // namespace rv
