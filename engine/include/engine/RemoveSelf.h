// Removes the target from its parent with cleanup, which ends every action on it (this one and
// the sequence holding it included): nothing after it in a sequence runs. A target without a
// parent is left as it is.
#pragma once

#include "engine/Action.h"

namespace rv {

class RemoveSelf : public ActionInstant {
public:
    static Ptr<RemoveSelf> create();

    void update(float t) override;

private:
    RemoveSelf() = default;
};

}  // namespace rv
