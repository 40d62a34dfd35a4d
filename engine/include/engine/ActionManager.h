// Runs every node's actions once per frame, before any other update. A running action keeps its
// target alive; an action that finishes or is stopped is released. Actions may start or stop
// actions (their own included) while they run.
#pragma once

#include <list>
#include <unordered_map>
#include <vector>

#include "engine/Action.h"
#include "engine/Ref.h"

namespace rv {

class Node;

class ActionManager {
public:
    ~ActionManager();

    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    void update(float dt);

private:
    struct Running {
        Ptr<Action> action;  // null once removed; the slot is dropped after the frame
        bool fresh;          // added during this frame's update: first stepped next frame
    };
    struct Entry {
        Node* node;
        Ptr<Node> keepAlive;
        std::vector<Running> actions;
        bool paused = false;
    };
    using Entries = std::list<Entry>;

    Entry* find(const Node* target) const;
    void removeSlot(Running& slot);
    // Drops removed slots of one entry, and the entry itself when it has none left.
    void tidy(Entries::iterator entry);
    void tidyAll();

    // Kept in the order targets first got an action, so a frame is the same on every run. A list,
    // so that actions may add targets while it is walked and one target leaves in constant time.
    Entries entries_;
    // Every node asks once when it is destroyed; the index answers without a walk.
    std::unordered_map<const Node*, Entries::iterator> index_;
    bool updating_ = false;
};

}  // namespace rv
