/*
 * Makes the target invisible on update, whatever the progress value.
 */
#include "engine/Hide.h"

#include "engine/Node.h"

namespace rv {

Ptr<Hide> Hide::create() { return Ptr<Hide>(new Hide()); }

void Hide::update(float /*t*/) {
    if (target_) target_->setVisible(false);
}

}  // namespace rv
