// Runs every node's actions once per frame, before any other update. A running action keeps its
// target alive; an action that finishes or is stopped is released. Actions may start or stop
// actions (their own included) while they run.
#pragma once

#include <memory>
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
    Entry* find(const Node* target) const;
    void removeSlot(Running& slot);
    void compact();

    // Kept in the order targets first got an action, so a frame is the same on every run.
    // Entries live behind pointers so actions may add targets while the list is walked.
    std::vector<std::unique_ptr<Entry>> entries_;
    bool updating_ = false;
};

}  // namespace rv
