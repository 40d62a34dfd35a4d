/*
 * Keeps the registered listeners and delivers touch and custom events to them. Each dispatch takes
 * an ordered snapshot: negative fixed priorities, then listeners tied to nodes from the top-most
 * down, then positive priorities. Handlers may therefore add or remove listeners while an event is
 * under way; newcomers miss that event and removed ones are skipped by isActive. A touch is
 * offered to listeners when it begins, and its later phases go only to those that claimed it.
 */
#include "engine/EventDispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Scene.h"

namespace rv {

namespace {

// Numbers the nodes of the running scene in drawing order.
void numberInDrawingOrder(Node* node, std::unordered_map<const Node*, int>& order, int& next) {
    node->sortAllChildren();
    const auto& children = node->getChildren();
    size_t i = 0;
    // Children with negative z are drawn before their parent, the rest after it. A node with
    // children at z -1 and 2 gets number 1, between 0 and 2.
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) numberInDrawingOrder(children[i], order, next);
    order[node] = next++;
    for (; i < children.size(); ++i) numberInDrawingOrder(children[i], order, next);
}

void forSubtree(Node* node, bool recursive, const std::function<void(Node*)>& fn) {
    fn(node);
    if (!recursive) return;
    for (const auto& child : node->getChildren()) forSubtree(child, true, fn);
}

}  // namespace

void EventDispatcher::addListener(EventListener* listener) {
    if (!listener) return;
    if (listener->registered_) {
        log("Event: listener added twice");
        return;
    }
    listener->registered_ = true;
    // The running number records the order of adding and settles ties between listeners of equal
    // rank.
    listener->order_ = nextOrder_++;
    listeners_.emplace_back(listener);
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node) return;
    listener->node_ = node;
    listener->fixedPriority_ = 0;
    listener->paused_ = false;
    addListener(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority) {
    if (!listener) return;
    // Listeners tied to a node carry 0, so a fixed listener is moved to 1 and runs after them.
    if (fixedPriority == 0) {
        log("Event: fixed priority 0 is kept for scene-graph listeners; using 1");
        fixedPriority = 1;
    }
    listener->node_ = nullptr;
    listener->fixedPriority_ = fixedPriority;
    addListener(listener);
}

EventListenerCustom* EventDispatcher::addCustomEventListener(const std::string& name,
                                                              const std::function<void(EventCustom*)>& callback) {
    Ptr<EventListenerCustom> listener = EventListenerCustom::create(name, callback);
    addEventListenerWithFixedPriority(listener, 1);
    // The local Ptr ends here, but the entry in listeners_ keeps the listener alive, so the
    // pointer is good until the listener is removed.
    return listener.get();
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener) return;
    auto it = std::find_if(listeners_.begin(), listeners_.end(),
                           [&](const Ptr<EventListener>& l) { return l.get() == listener; });
    if (it == listeners_.end()) return;
    // A dispatch already under way still holds this listener in its snapshot; the cleared flag is
    // what makes isActive skip it there.
    listener->registered_ = false;
    listener->node_ = nullptr;
    if (listener->getKind() == EventListener::Kind::TouchOneByOne)
        static_cast<EventListenerTouchOneByOne*>(listener)->claimed_.clear();
    // Dropping the entry may destroy the listener (and the lambda that is calling us): keep it
    // alive until this call returns.
    Ptr<EventListener> keep = *it;
    listeners_.erase(it);
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
    if (!node) return;
    // Collected first and removed afterwards, because removeEventListener erases from listeners_
    // and would upset the loop over it.
    std::vector<EventListener*> doomed;
    forSubtree(node, recursive, [&](Node* n) {
        for (const auto& l : listeners_)
            if (l->node_ == n) doomed.push_back(l.get());
    });
    for (EventListener* l : doomed) removeEventListener(l);
}

void EventDispatcher::removeCustomEventListeners(const std::string& name) {
    std::vector<EventListener*> doomed;
    for (const auto& l : listeners_)
        if (l->getKind() == EventListener::Kind::Custom &&
            static_cast<EventListenerCustom*>(l.get())->getEventName() == name)
            doomed.push_back(l.get());
    for (EventListener* l : doomed) removeEventListener(l);
}

void EventDispatcher::removeAllEventListeners() {
    // The copy is walked while the real list shrinks, and it also keeps the listeners alive until
    // all are removed.
    auto all = listeners_;
    for (const auto& l : all) removeEventListener(l);
}

void EventDispatcher::pauseEventListenersForTarget(Node* node, bool recursive) {
    if (!node) return;
    forSubtree(node, recursive, [&](Node* n) {
        // The mark goes on listeners registered now; one added to the node later starts unpaused.
        for (const auto& l : listeners_)
            if (l->node_ == n) l->paused_ = true;
    });
}

void EventDispatcher::resumeEventListenersForTarget(Node* node, bool recursive) {
    if (!node) return;
    forSubtree(node, recursive, [&](Node* n) {
        for (const auto& l : listeners_)
            if (l->node_ == n) l->paused_ = false;
    });
}

// Asked when the snapshot is built and again before each call, since an earlier handler may have
// changed the answer. A listener with a node also needs that node to be running; one with fixed
// priority does not.
bool EventDispatcher::isActive(const EventListener* listener) const {
    if (!listener->registered_ || !listener->enabled_ || listener->paused_) return false;
    return !listener->node_ || listener->node_->isRunning();
}

std::vector<Ptr<EventListener>> EventDispatcher::orderedListeners(EventListener::Kind kind,
                                                                  const std::string* customName) {
    // For fixed priorities -1, 2 and 1 and nodes numbered 5 and 9, the result is -1, node 9, node
    // 5, 1, 2.
    std::vector<Ptr<EventListener>> before, graph, after;
    for (const auto& l : listeners_) {
        if (l->getKind() != kind || !isActive(l)) continue;
        if (customName && static_cast<EventListenerCustom*>(l.get())->getEventName() != *customName) continue;
        if (l->node_)
            graph.push_back(l);
        else
            (l->fixedPriority_ < 0 ? before : after).push_back(l);
    }
    auto byPriority = [](const Ptr<EventListener>& a, const Ptr<EventListener>& b) {
        return a->fixedPriority_ < b->fixedPriority_ ||
               (a->fixedPriority_ == b->fixedPriority_ && a->order_ < b->order_);
    };
    std::stable_sort(before.begin(), before.end(), byPriority);
    std::stable_sort(after.begin(), after.end(), byPriority);
    if (!graph.empty()) {
        std::unordered_map<const Node*, int> order;
        int next = 0;
        // The numbers are worked out afresh for each event, so changes in z order or parents count
        // at once. Nodes not reached from the running scene get no number and their listeners are
        // dropped below.
        if (Scene* scene = Director::getInstance()->getRunningScene()) numberInDrawingOrder(scene, order, next);
        // Top-most first; listeners of one node keep the order they were added in, newest first.
        graph.erase(std::remove_if(graph.begin(), graph.end(),
                                   [&](const Ptr<EventListener>& l) { return !order.count(l->node_); }),
                    graph.end());
        std::stable_sort(graph.begin(), graph.end(), [&](const Ptr<EventListener>& a, const Ptr<EventListener>& b) {
            int oa = order[a->node_], ob = order[b->node_];
            return oa > ob || (oa == ob && a->order_ > b->order_);
        });
    }
    before.insert(before.end(), graph.begin(), graph.end());
    before.insert(before.end(), after.begin(), after.end());
    return before;
}

void EventDispatcher::dispatchTouch(EventTouch::Phase phase, Touch* touch) {
    if (!enabled_ || !touch) return;
    Ptr<Touch> keepTouch(touch);
    EventTouch event(phase, touch);
    for (const auto& listener : orderedListeners(EventListener::Kind::TouchOneByOne, nullptr)) {
        auto* l = static_cast<EventListenerTouchOneByOne*>(listener.get());
        if (!isActive(l)) continue;  // removed or stopped by an earlier handler of this event
        // The handler may remove the node from the scene, so a reference holds it until this round
        // of the loop ends.
        Ptr<Node> keepNode(l->node_);
        if (phase == EventTouch::Phase::Began) {
            if (!l->onTouchBegan) continue;
            if (l->onTouchBegan(touch, &event)) {
                // A listener that removed itself in its own handler must not get a claim, as
                // removal has just cleared its list.
                if (l->registered_) l->claimed_.push_back(touch);
                // Swallowing depends on the claim: a listener that returned false lets the touch
                // go on to those below it.
                if (l->swallow_) break;
            }
        } else {
            if (!l->hasClaimed(touch)) continue;
            bool finished = phase != EventTouch::Phase::Moved;
            // The claim is dropped before the handler runs, so it is gone even when the listener
            // has no handler for this phase.
            if (finished) l->claimed_.erase(std::remove(l->claimed_.begin(), l->claimed_.end(), touch), l->claimed_.end());
            const auto& handler = phase == EventTouch::Phase::Moved   ? l->onTouchMoved
                                  : phase == EventTouch::Phase::Ended ? l->onTouchEnded
                                                                       : l->onTouchCancelled;
            if (handler) {
                auto call = handler;  // the handler may remove its own listener
                call(touch, &event);
            }
            // In later phases too, a swallowing listener that holds the touch keeps it from the
            // rest of the order, with or without a handler.
            if (l->swallow_) break;
        }
        if (event.isStopped()) break;
    }
}

void EventDispatcher::dispatchCustomEvent(const std::string& name) {
    EventCustom event(name);
    dispatchEvent(&event);
}

void EventDispatcher::dispatchEvent(Event* event) {
    if (!enabled_ || !event) return;
    if (event->getType() == Event::Type::Touch) {
        auto* touchEvent = static_cast<EventTouch*>(event);
        dispatchTouch(touchEvent->getPhase(), touchEvent->getTouch());
        return;
    }
    // Every type other than Touch is treated as a custom event here, so a new event type needs its
    // own branch before this cast.
    auto* custom = static_cast<EventCustom*>(event);
    for (const auto& listener : orderedListeners(EventListener::Kind::Custom, &custom->getEventName())) {
        auto* l = static_cast<EventListenerCustom*>(listener.get());
        if (!isActive(l) || !l->callback_) continue;
        Ptr<Node> keepNode(l->node_);
        // Calling a copy keeps the function alive even if the handler replaces callback_ while it
        // runs.
        auto call = l->callback_;
        call(custom);
        if (event->isStopped()) break;
    }
}

size_t EventDispatcher::getListenerCount() const { return listeners_.size(); }

}  // namespace rv
