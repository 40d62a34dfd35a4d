/*
 * Builds an action that carries a duration and no further settings.
 */
#include "engine/DelayTime.h"

namespace rv {

Ptr<DelayTime> DelayTime::create(float duration) {
    Ptr<DelayTime> action(new DelayTime());
    action->initWithDuration(duration);
    return action;
}

}  // namespace rv
