/*
 * Fades a node's colour to a given one over the action's duration. The start colour is read when
 * the action starts, and each update mixes the three channels separately from there.
 */
#include "engine/TintTo.h"

#include <algorithm>
#include <cmath>

#include "engine/Node.h"

namespace rv {

namespace {

// Clamped because eases may overshoot past either end.
uint8_t channel(uint8_t from, uint8_t to, float t) {
    // Rounded into a long so the clamp sees the true value: from 200 to 250 at t = 1.2 gives 260,
    // held at 255, where a direct cast to uint8_t could not represent it.
    long value = std::lround(std::lerp(static_cast<float>(from), static_cast<float>(to), t));
    return static_cast<uint8_t>(std::clamp(value, 0L, 255L));
}

}  // namespace

Ptr<TintTo> TintTo::create(float duration, const Color3B& color) {
    Ptr<TintTo> action(new TintTo());
    action->initWithDuration(duration);
    action->end_ = color;
    return action;
}

Ptr<TintTo> TintTo::create(float duration, uint8_t red, uint8_t green, uint8_t blue) {
    return create(duration, Color3B(red, green, blue));
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read at the start rather than in create(), so colour changes made in between are respected.
    start_ = target->getColor();
}

void TintTo::update(float t) {
    if (!target_) return;
    target_->setColor(
        Color3B(channel(start_.r, end_.r, t), channel(start_.g, end_.g, t), channel(start_.b, end_.b, t)));
}

}  // namespace rv
