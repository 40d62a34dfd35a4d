/*
 * Builds touch and custom-event listeners through factory functions that return them in a Ptr.
 */
#include "engine/EventListener.h"

#include <algorithm>

namespace rv {

Ptr<EventListenerTouchOneByOne> EventListenerTouchOneByOne::create() {
    return Ptr<EventListenerTouchOneByOne>(new EventListenerTouchOneByOne());
}

// Compares pointers, not touch contents, so a touch counts as claimed only while that same object
// is listed in claimed_.
bool EventListenerTouchOneByOne::hasClaimed(const Touch* touch) const {
    return std::find(claimed_.begin(), claimed_.end(), touch) != claimed_.end();
}

Ptr<EventListenerCustom> EventListenerCustom::create(const std::string& eventName,
                                                     const std::function<void(EventCustom*)>& callback) {
    Ptr<EventListenerCustom> listener(new EventListenerCustom());
    listener->eventName_ = eventName;
    listener->callback_ = callback;
    return listener;
}

}  // namespace rv
