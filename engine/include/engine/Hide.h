// Makes the target invisible (it and its children are not drawn).
#pragma once

#include "engine/Action.h"

namespace rv {

class Hide : public ActionInstant {
public:
    static Ptr<Hide> create();

    void update(float t) override;

private:
    Hide() = default;
};

}  // namespace rv
