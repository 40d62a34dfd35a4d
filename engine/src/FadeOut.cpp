/*
 * Fades to full transparency by giving initWithOpacity an end of 0.
 */
#include "engine/FadeOut.h"

namespace rv {

Ptr<FadeOut> FadeOut::create(float duration) {
    Ptr<FadeOut> action(new FadeOut());
    action->initWithOpacity(duration, 0);
    return action;
}

}  // namespace rv
