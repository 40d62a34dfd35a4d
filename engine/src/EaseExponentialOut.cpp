/*
 * Eases out along a power of two: fast at first, with t = 0.5 giving 0.96875. One is special
 * because the formula stops at 1 - 2^-10.
 */
#include "engine/EaseExponentialOut.h"

#include <cmath>

#include "engine/Log.h"

namespace rv {

Ptr<EaseExponentialOut> EaseExponentialOut::create(ActionInterval* action) {
    if (!action) {
        log("Action: EaseExponentialOut of an empty action");
        return nullptr;
    }
    Ptr<EaseExponentialOut> ease(new EaseExponentialOut());
    ease->initWithAction(action);
    return ease;
}

float EaseExponentialOut::ease(float t) const { return t == 1.0f ? 1.0f : 1.0f - std::exp2(-10.0f * t); }

}  // namespace rv
