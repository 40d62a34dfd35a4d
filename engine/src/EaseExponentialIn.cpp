/*
 * Eases in along a power of two: slow at first, with t = 0.5 giving 0.03125. Zero is special
 * because the formula gives 2^-10 there.
 */
#include "engine/EaseExponentialIn.h"

#include <cmath>

#include "engine/Log.h"

namespace rv {

Ptr<EaseExponentialIn> EaseExponentialIn::create(ActionInterval* action) {
    if (!action) {
        log("Action: EaseExponentialIn of an empty action");
        return nullptr;
    }
    Ptr<EaseExponentialIn> ease(new EaseExponentialIn());
    ease->initWithAction(action);
    return ease;
}

float EaseExponentialIn::ease(float t) const { return t == 0.0f ? 0.0f : std::exp2(10.0f * (t - 1.0f)); }

}  // namespace rv
