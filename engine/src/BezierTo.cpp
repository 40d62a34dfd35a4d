#include "engine/BezierTo.h"

#include "engine/Node.h"

namespace rv {

namespace {

float cubic(float p0, float c1, float c2, float p3, float t) {
    float u = 1 - t;
    return u * u * u * p0 + 3 * u * u * t * c1 + 3 * u * t * t * c2 + t * t * t * p3;
}

}  // namespace

Ptr<BezierTo> BezierTo::create(float duration, const BezierConfig& config) {
    Ptr<BezierTo> action(new BezierTo());
    action->initWithDuration(duration);
    action->config_ = config;
    return action;
}

void BezierTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void BezierTo::update(float t) {
    if (!target_) return;
    // The polynomial need not give the end point to the last bit at t = 1; the end is set as is.
    if (t == 1.0f) {
        target_->setPosition(config_.endPosition);
        return;
    }
    const BezierConfig& c = config_;
    target_->setPosition(cubic(start_.x, c.controlPoint_1.x, c.controlPoint_2.x, c.endPosition.x, t),
                         cubic(start_.y, c.controlPoint_1.y, c.controlPoint_2.y, c.endPosition.y, t));
}

}  // namespace rv
