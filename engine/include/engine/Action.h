// Actions change a node over time. An action is started on one target, stepped every frame with
// the frame time, and stopped when done. Timed actions reach their end value exactly on the frame
// on which their duration is used up.
#pragma once

#include "engine/Ref.h"

namespace rv {

class Node;

class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    // Binds the action to `target` and takes the start values from it.
    virtual void startWithTarget(Node* target);
    // Called once when the action leaves its target (done or stopped).
    virtual void stop();
    virtual bool isDone() const;
    // Advances the action by `dt` seconds.
    virtual void step(float dt);
    // Sets the state for progress `t` in [0, 1].
    virtual void update(float /*t*/) {}

    Node* getTarget() const { return target_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Node* target_ = nullptr;
    int tag_ = INVALID_TAG;
};

// An action with a known length; instant actions have length 0.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }

protected:
    float duration_ = 0;
};

// A timed action: progress is elapsed time over duration.
class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    bool isDone() const override;
    void step(float dt) override;
    double getElapsed() const { return elapsed_; }

protected:
    bool initWithDuration(float duration);

    double elapsed_ = 0;
};

// Happens at once, on the first step.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    bool isDone() const override { return done_; }
    void step(float dt) override;

private:
    bool done_ = false;
};

}  // namespace rv
