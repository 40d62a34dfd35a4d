#include "engine/ActionManager.h"

#include <algorithm>

#include "engine/Node.h"

namespace rv {

ActionManager::~ActionManager() { removeAllActions(); }

ActionManager::Entry* ActionManager::find(const Node* target) const {
    for (const auto& entry : entries_)
        if (entry->node == target) return entry.get();
    return nullptr;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    Entry* entry = find(target);
    if (!entry) {
        entries_.push_back(std::make_unique<Entry>(Entry{target, Ptr<Node>(target), {}, paused}));
        entry = entries_.back().get();
    }
    Ptr<Action> keep(action);
    entry->actions.push_back({keep, updating_});
    action->startWithTarget(target);
}

void ActionManager::removeSlot(Running& slot) {
    Ptr<Action> action = std::move(slot.action);
    slot.action = nullptr;
    if (action) action->stop();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    for (auto& entry : entries_)
        for (auto& slot : entry->actions)
            if (slot.action.get() == action) {
                removeSlot(slot);
                if (!updating_) compact();
                return;
            }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Entry* entry = find(target);
    if (!entry) return;
    for (auto& slot : entry->actions)
        if (slot.action && slot.action->getTag() == tag) {
            removeSlot(slot);
            break;
        }
    if (!updating_) compact();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Entry* entry = find(target);
    if (!entry) return;
    for (auto& slot : entry->actions) removeSlot(slot);
    if (!updating_) compact();
}

void ActionManager::removeAllActions() {
    for (size_t i = 0; i < entries_.size(); ++i)
        for (auto& slot : entries_[i]->actions) removeSlot(slot);
    if (!updating_) compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    Entry* entry = find(target);
    if (!entry) return nullptr;
    for (const auto& slot : entry->actions)
        if (slot.action && slot.action->getTag() == tag) return slot.action.get();
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    Entry* entry = find(target);
    if (!entry) return 0;
    return static_cast<size_t>(
        std::count_if(entry->actions.begin(), entry->actions.end(), [](const Running& r) { return r.action; }));
}

void ActionManager::pauseTarget(Node* target) {
    if (Entry* entry = find(target)) entry->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Entry* entry = find(target)) entry->paused = false;
}

void ActionManager::update(float dt) {
    updating_ = true;
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry* entry = entries_[i].get();
        if (entry->paused) continue;
        Ptr<Node> keepTarget = entry->keepAlive;
        for (size_t j = 0; j < entry->actions.size(); ++j) {
            if (!entry->actions[j].action || entry->actions[j].fresh) continue;
            Ptr<Action> action = entry->actions[j].action;
            action->step(dt);
            // The step may have stopped this action or everything on the target.
            if (entry->actions[j].action == action && action->isDone()) removeSlot(entry->actions[j]);
        }
    }
    updating_ = false;
    compact();
}

void ActionManager::compact() {
    std::vector<Ptr<Node>> released;
    for (auto& entry : entries_) {
        auto& actions = entry->actions;
        actions.erase(std::remove_if(actions.begin(), actions.end(), [](const Running& r) { return !r.action; }),
                      actions.end());
        for (auto& slot : actions) slot.fresh = false;
        if (actions.empty()) released.push_back(std::move(entry->keepAlive));
    }
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [](const std::unique_ptr<Entry>& e) { return e->actions.empty(); }),
                   entries_.end());
    // Targets are let go last: a node dying here may stop actions of its own.
    released.clear();
}

}  // namespace rv
