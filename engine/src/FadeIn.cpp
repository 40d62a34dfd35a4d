/*
 * Fades to full opacity by giving initWithOpacity an end of 255.
 */
#include "engine/FadeIn.h"

namespace rv {

Ptr<FadeIn> FadeIn::create(float duration) {
    Ptr<FadeIn> action(new FadeIn());
    action->initWithOpacity(duration, 255);
    return action;
}

}  // namespace rv
