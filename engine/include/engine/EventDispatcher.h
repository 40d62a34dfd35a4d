// Delivers touches and custom events to listeners. Handlers may add or remove listeners, remove
// nodes (their own included) or replace the scene while an event is being delivered: additions
// hear the next event, removals take effect at once.
#pragma once

#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/EventListener.h"

namespace rv {

class Node;

class EventDispatcher {
public:
    // The listener hears events while `node` is running, in drawing order, and is removed when
    // the node is destroyed or cleaned up.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // Priority 0 is reserved for scene-graph listeners.
    void addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority);
    // A fixed-priority (1) listener for a custom event; returns it for later removal.
    EventListenerCustom* addCustomEventListener(const std::string& name,
                                                const std::function<void(EventCustom*)>& callback);

    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    void removeCustomEventListeners(const std::string& name);
    void removeAllEventListeners();
    void pauseEventListenersForTarget(Node* node, bool recursive = false);
    void resumeEventListenersForTarget(Node* node, bool recursive = false);

    void dispatchEvent(Event* event);
    void dispatchCustomEvent(const std::string& name);
    // Delivers one phase of a single touch.
    void dispatchTouch(EventTouch::Phase phase, Touch* touch);

    // Turns all delivery off (the developer tools and background state use it).
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    size_t getListenerCount() const;

private:
    std::vector<Ptr<EventListener>> orderedListeners(EventListener::Kind kind, const std::string* customName);
    bool isActive(const EventListener* listener) const;
    void addListener(EventListener* listener);

    std::vector<Ptr<EventListener>> listeners_;
    unsigned nextOrder_ = 0;
    bool enabled_ = true;
};

}  // namespace rv
