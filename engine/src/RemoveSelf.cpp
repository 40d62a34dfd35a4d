#include "engine/RemoveSelf.h"

#include "engine/Node.h"

namespace rv {

Ptr<RemoveSelf> RemoveSelf::create() { return Ptr<RemoveSelf>(new RemoveSelf()); }

void RemoveSelf::update(float /*t*/) {
    if (!target_) return;
    // The cleanup below stops this action and clears target_; the node must outlive the call.
    Ptr<Node> target(target_);
    target->removeFromParentAndCleanup(true);
}

}  // namespace rv
