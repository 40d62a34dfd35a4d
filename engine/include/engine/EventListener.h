// Listeners for touches and custom events. A listener registered with scene-graph priority
// belongs to a node: it hears events only while the node is in the running scene and not
// paused, in drawing order (top-most first), and goes away with the node. Fixed-priority
// listeners are ordered by their number (lower first; negative ones before the scene graph,
// positive ones after) and stay until removed.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Ref.h"

namespace rv {

class Node;
class Touch;
class Event;

class EventListener : public Ref {
public:
    enum class Kind { TouchOneByOne, Custom };

    Kind getKind() const { return kind_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    Node* getAssociatedNode() const { return node_; }
    int getFixedPriority() const { return fixedPriority_; }
    bool isRegistered() const { return registered_; }

protected:
    explicit EventListener(Kind kind) : kind_(kind) {}

private:
    friend class EventDispatcher;
    Kind kind_;
    bool enabled_ = true;
    bool registered_ = false;
    bool paused_ = false;
    Node* node_ = nullptr;
    int fixedPriority_ = 0;
    unsigned order_ = 0;
};

class EventListenerTouchOneByOne : public EventListener {
public:
    static Ptr<EventListenerTouchOneByOne> create();

    // Return true to claim the touch: then moves, the end or the cancel go to this listener.
    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    // A swallowing listener that claims a touch hides it from every listener after it.
    void setSwallowTouches(bool swallow) { swallow_ = swallow; }
    bool isSwallowTouches() const { return swallow_; }

    bool hasClaimed(const Touch* touch) const;

private:
    friend class EventDispatcher;
    EventListenerTouchOneByOne() : EventListener(Kind::TouchOneByOne) {}
    bool swallow_ = false;
    std::vector<const Touch*> claimed_;
};

class EventCustom;

class EventListenerCustom : public EventListener {
public:
    static Ptr<EventListenerCustom> create(const std::string& eventName,
                                           const std::function<void(EventCustom*)>& callback);
    const std::string& getEventName() const { return eventName_; }

private:
    friend class EventDispatcher;
    EventListenerCustom() : EventListener(Kind::Custom) {}
    std::string eventName_;
    std::function<void(EventCustom*)> callback_;
};

}  // namespace rv
