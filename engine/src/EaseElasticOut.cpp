/*
 * Eases out with a fading sine wave that overshoots the end and settles on it.
 */
#include "engine/EaseElasticOut.h"

#include <cmath>
#include <numbers>

#include "engine/Log.h"

namespace rv {

Ptr<EaseElasticOut> EaseElasticOut::create(ActionInterval* action, float period) {
    if (!action) {
        log("Action: EaseElasticOut of an empty action");
        return nullptr;
    }
    Ptr<EaseElasticOut> ease(new EaseElasticOut());
    ease->initWithAction(action);
    if (period > 0) {
        ease->period_ = period;
    } else {
        log("Action: EaseElasticOut period %g is not positive, 0.3 is used", period);
    }
    return ease;
}

float EaseElasticOut::ease(float t) const {
    if (t == 0.0f || t == 1.0f) return t;
    // A quarter period of shift starts the wave at -1, so the curve starts at 0. With period 0.3,
    // t = 0.15 gives about 1.35.
    float shift = period_ / 4;
    return std::exp2(-10.0f * t) * std::sin((t - shift) * 2 * std::numbers::pi_v<float> / period_) + 1.0f;
}

}  // namespace rv
