#include "engine/Action.h"

#include <algorithm>

namespace rv {

namespace {
// Sixty steps of 1/60 s must finish a one-second action on the sixtieth frame, not the 61st.
constexpr double kEpsilon = 1e-6;
}  // namespace

void Action::startWithTarget(Node* target) { target_ = target; }
void Action::stop() { target_ = nullptr; }
bool Action::isDone() const { return true; }
void Action::step(float /*dt*/) {}

bool ActionInterval::initWithDuration(float duration) {
    duration_ = std::max(0.0f, duration);
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
}

bool ActionInterval::isDone() const { return elapsed_ + kEpsilon >= duration_; }

void ActionInterval::step(float dt) {
    elapsed_ += dt;
    if (duration_ <= 0 || elapsed_ + kEpsilon >= duration_) {
        update(1.0f);
    } else {
        update(static_cast<float>(std::clamp(elapsed_ / duration_, 0.0, 1.0)));
    }
}

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float /*dt*/) {
    done_ = true;
    update(1.0f);
}

}  // namespace rv
