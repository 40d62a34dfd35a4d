/*
 * Makes its target visible on every update, whatever the progress; without a target it does
 * nothing.
 */
#include "engine/Show.h"

#include "engine/Node.h"

namespace rv {

Ptr<Show> Show::create() { return Ptr<Show>(new Show()); }

void Show::update(float /*t*/) {
    if (target_) target_->setVisible(true);
}

}  // namespace rv
