/*
 * Moves a node's opacity in a straight line from its value at the start of the action to a fixed
 * end value.
 */
#include "engine/FadeTo.h"

#include <algorithm>
#include <cmath>

#include "engine/Node.h"

namespace rv {

Ptr<FadeTo> FadeTo::create(float duration, uint8_t opacity) {
    Ptr<FadeTo> action(new FadeTo());
    action->initWithOpacity(duration, opacity);
    return action;
}

void FadeTo::initWithOpacity(float duration, uint8_t opacity) {
    initWithDuration(duration);
    end_ = opacity;
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read here rather than in create, so the fade begins from whatever opacity the node has when
    // the action starts.
    start_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (!target_) return;
    // Clamped because eases may overshoot past either end.
    long value = std::lround(std::lerp(static_cast<float>(start_), static_cast<float>(end_), t));
    // Clamping must precede the narrowing cast: from 0 to 255 at t = 1.2 the value is 306, which
    // would wrap to 50 instead of staying at 255.
    target_->setOpacity(static_cast<uint8_t>(std::clamp(value, 0L, 255L)));
}

}  // namespace rv
