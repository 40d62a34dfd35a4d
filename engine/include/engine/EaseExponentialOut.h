// Starts fast and slows down exponentially.
#pragma once

#include "engine/ActionEase.h"

namespace rv {

class EaseExponentialOut : public ActionEase {
public:
    // Null (with a log line) when `action` is null.
    static Ptr<EaseExponentialOut> create(ActionInterval* action);

protected:
    float ease(float t) const override;

private:
    EaseExponentialOut() = default;
};

}  // namespace rv
