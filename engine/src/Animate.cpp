/*
 * Plays an Animation on a sprite by turning the progress of the action into a frame index. The
 * sprite and its first frame are remembered at the start, and stop() puts that frame back if the
 * animation asks for it.
 */
#include "engine/Animate.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Sprite.h"

namespace rv {

namespace {
// A frame whose start time falls on a frame boundary shows on that frame, not the next.
constexpr double kFrameEpsilon = 1e-6;
}  // namespace

Ptr<Animate> Animate::create(Animation* animation) {
    if (!animation) {
        log("Animate: no animation");
        return nullptr;
    }
    Ptr<Animate> action(new Animate());
    action->animation_ = animation;
    action->initWithDuration(animation->getDuration() * static_cast<float>(animation->getLoops()));
    return action;
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    sprite_ = dynamic_cast<Sprite*>(target);
    if (!sprite_) log("Animate: the target is not a sprite");
    original_ = sprite_ ? sprite_->getSpriteFrame() : nullptr;
    // Matches no index, so the first update() sets its frame.
    shown_ = -1;
}

void Animate::stop() {
    if (target_ && sprite_ && original_ && animation_->getRestoreOriginalFrame())
        sprite_->setSpriteFrame(original_);
    sprite_ = nullptr;
    original_ = nullptr;
    ActionInterval::stop();
}

void Animate::update(float t) {
    const auto& frames = animation_->getFrames();
    if (!target_ || !sprite_ || frames.empty()) return;
    // With 4 frames, 2 loops and 0.25 s per frame the action lasts 2 s. At t = 0.5 that is second
    // 1.0, so the index is 4 and frame 4 % 4 = 0 shows again.
    long count = static_cast<long>(frames.size() * animation_->getLoops());
    long index = count - 1;
    if (t < 1.0f && animation_->getDelayPerUnit() > 0) {
        double seconds = static_cast<double>(t) * duration_;
        long reached =
            static_cast<long>(std::floor((seconds + kFrameEpsilon) / animation_->getDelayPerUnit()));
        index = std::clamp(reached, 0L, index);
    }
    if (index == shown_) return;
    shown_ = index;
    sprite_->setSpriteFrame(frames[static_cast<size_t>(index) % frames.size()]);
}

}  // namespace rv
