// Starts slowly and speeds up exponentially.
#pragma once

#include "engine/ActionEase.h"

namespace rv {

class EaseExponentialIn : public ActionEase {
public:
    // Null (with a log line) when `action` is null.
    static Ptr<EaseExponentialIn> create(ActionInterval* action);

protected:
    float ease(float t) const override;

private:
    EaseExponentialIn() = default;
};

}  // namespace rv
