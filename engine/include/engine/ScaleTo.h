// Scales the target to a given x and y scale.
#pragma once

#include "engine/Action.h"

namespace rv {

class ScaleTo : public ActionInterval {
public:
    // Reaches `scale` on both axes after `duration` seconds.
    static Ptr<ScaleTo> create(float duration, float scale);
    static Ptr<ScaleTo> create(float duration, float scaleX, float scaleY);

    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    ScaleTo() = default;

    float startX_ = 1, startY_ = 1;
    float endX_ = 1, endY_ = 1;
};

}  // namespace rv
