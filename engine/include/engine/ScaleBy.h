// Multiplies the target's scale, taken when the action starts, by a factor.
#pragma once

#include "engine/ScaleTo.h"

namespace rv {

class ScaleBy : public ScaleTo {
public:
    // Ends at the start scale times `factor` (per axis for the second form).
    static Ptr<ScaleBy> create(float duration, float factor);
    static Ptr<ScaleBy> create(float duration, float factorX, float factorY);

    void startWithTarget(Node* target) override;

private:
    ScaleBy() = default;

    float factorX_ = 1, factorY_ = 1;
};

}  // namespace rv
