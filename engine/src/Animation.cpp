/*
 * Holds an ordered list of sprite frames with one delay and a loop count, and keeps them in range:
 * null frames are left out, a negative delay becomes 0 and zero loops become 1.
 */
#include "engine/Animation.h"

#include <algorithm>

#include "engine/Log.h"

namespace rv {

Ptr<Animation> Animation::create(const std::vector<Ptr<SpriteFrame>>& frames, float delayPerUnit,
                                 unsigned loops) {
    Ptr<Animation> animation(new Animation());
    for (const auto& frame : frames) animation->addSpriteFrame(frame);
    animation->setDelayPerUnit(delayPerUnit);
    animation->setLoops(loops);
    return animation;
}

Ptr<Animation> Animation::create() { return Ptr<Animation>(new Animation()); }

void Animation::addSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        log("Animation: an empty sprite frame is left out");
        return;
    }
    frames_.push_back(frame);
}

void Animation::setDelayPerUnit(float seconds) { delayPerUnit_ = std::max(0.0f, seconds); }

void Animation::setLoops(unsigned loops) { loops_ = std::max(1u, loops); }

// The length of one pass; loops are not included.
float Animation::getDuration() const { return delayPerUnit_ * static_cast<float>(frames_.size()); }

}  // namespace rv
