// Makes the target visible.
#pragma once

#include "engine/Action.h"

namespace rv {

class Show : public ActionInstant {
public:
    static Ptr<Show> create();

    void update(float t) override;

private:
    Show() = default;
};

}  // namespace rv
