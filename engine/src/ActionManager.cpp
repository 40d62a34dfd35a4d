/*
 * Steps the running actions of each target node and drops them once they are done. Each target has
 * one entry, found through an index, and the entry holds a reference that keeps its node alive.
 * During update() a removal only empties the action's slot, so the walk over entries and slots
 * stays valid, and tidyAll() erases empty slots and idle entries when the walk is over. Outside
 * update() the removing call tidies at once.
 */
#include "engine/ActionManager.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Node.h"

namespace rv {

ActionManager::~ActionManager() { removeAllActions(); }

ActionManager::Entry* ActionManager::find(const Node* target) const {
    auto it = index_.find(target);
    return it == index_.end() ? nullptr : &*it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    // An action keeps its progress in itself, so one object cannot run twice at once.
    if (action->getTarget()) {
        log("Action: this action is already running; run a new one instead");
        return;
    }
    Entry* entry = find(target);
    // `paused` counts only when the entry is new; a target that already has one keeps its present
    // state.
    if (!entry) {
        entries_.push_back(Entry{target, Ptr<Node>(target), {}, paused});
        index_[target] = std::prev(entries_.end());
        entry = &entries_.back();
    }
    // Keeps the action alive through startWithTarget(), even if that call removes it from its
    // slot.
    Ptr<Action> keep(action);
    entry->actions.push_back({keep, updating_});
    action->startWithTarget(target);
}

// Empties the slot before calling stop(), so code that stop() sets off no longer finds the action
// here. The slot itself stays until tidy().
void ActionManager::removeSlot(Running& slot) {
    Ptr<Action> action = std::move(slot.action);
    slot.action = nullptr;
    if (action) action->stop();
}

void ActionManager::tidy(Entries::iterator entry) {
    auto& actions = entry->actions;
    actions.erase(std::remove_if(actions.begin(), actions.end(), [](const Running& r) { return !r.action; }),
                  actions.end());
    for (auto& slot : actions) slot.fresh = false;
    if (!actions.empty()) return;
    // The target is let go last: a node dying here may stop actions of its own.
    Ptr<Node> released = std::move(entry->keepAlive);
    index_.erase(entry->node);
    entries_.erase(entry);
}

void ActionManager::tidyAll() {
    // The iterator moves on before tidy() can erase the entry it pointed to.
    for (auto it = entries_.begin(); it != entries_.end();) tidy(it++);
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
        for (auto& slot : it->actions)
            if (slot.action.get() == action) {
                removeSlot(slot);
                // tidy() may erase this entry, so the loops must not go on after it.
                if (!updating_) tidy(it);
                return;
            }
}

// Stops the first action with this tag; others with the same tag keep running.
void ActionManager::removeActionByTag(int tag, Node* target) {
    auto found = index_.find(target);
    if (found == index_.end()) return;
    auto entry = found->second;
    for (auto& slot : entry->actions)
        if (slot.action && slot.action->getTag() == tag) {
            removeSlot(slot);
            break;
        }
    if (!updating_) tidy(entry);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    auto found = index_.find(target);
    if (found == index_.end()) return;
    auto entry = found->second;
    for (auto& slot : entry->actions) removeSlot(slot);
    if (!updating_) tidy(entry);
}

void ActionManager::removeAllActions() {
    for (auto& entry : entries_)
        for (auto& slot : entry.actions) removeSlot(slot);
    if (!updating_) tidyAll();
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
    // Entries added while walking land at the end and are reached too; their actions are fresh.
    for (auto& entry : entries_) {
        if (entry.paused) continue;
        Ptr<Node> keepTarget = entry.keepAlive;
        // An index rather than an iterator, because a step may add actions to this same target.
        for (size_t j = 0; j < entry.actions.size(); ++j) {
            if (!entry.actions[j].action || entry.actions[j].fresh) continue;
            // This copy keeps the action alive while it steps, even if the step empties its slot.
            Ptr<Action> action = entry.actions[j].action;
            action->step(dt);
            // The step may have stopped this action or everything on the target.
            if (entry.actions[j].action == action && action->isDone()) removeSlot(entry.actions[j]);
        }
    }
    updating_ = false;
    tidyAll();
}

}  // namespace rv
