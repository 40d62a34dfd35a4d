// Does nothing for a while; used to space the steps of a sequence.
#pragma once

#include "engine/Action.h"

namespace rv {

class DelayTime : public ActionInterval {
public:
    // Lasts `duration` seconds.
    static Ptr<DelayTime> create(float duration);

private:
    DelayTime() = default;
};

}  // namespace rv
