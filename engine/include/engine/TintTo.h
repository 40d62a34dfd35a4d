// Changes the target's colour to a given colour, from the colour it has when the action starts.
#pragma once

#include "engine/Action.h"
#include "engine/Color.h"

namespace rv {

class TintTo : public ActionInterval {
public:
    // Reaches `color` after `duration` seconds.
    static Ptr<TintTo> create(float duration, const Color3B& color);
    static Ptr<TintTo> create(float duration, uint8_t red, uint8_t green, uint8_t blue);

    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    TintTo() = default;

    Color3B start_;
    Color3B end_;
};

}  // namespace rv
