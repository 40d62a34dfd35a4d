// Shoots past the end, swings back and settles on it, like a plucked spring.
#pragma once

#include "engine/ActionEase.h"

namespace rv {

class EaseElasticOut : public ActionEase {
public:
    // `period` is the length of one swing as a fraction of the duration; null (with a log
    // line) when `action` is null.
    static Ptr<EaseElasticOut> create(ActionInterval* action, float period = 0.3f);

protected:
    float ease(float t) const override;

private:
    EaseElasticOut() = default;

    float period_ = 0.3f;
};

}  // namespace rv
