// A flip-book: sprite frames shown one after another, each for the same time, for a number of
// loops. It is only data; an Animate action plays it on a sprite, and several may share it.
#pragma once

#include <vector>

#include "engine/Ref.h"
#include "engine/SpriteFrame.h"

namespace rv {

class Animation : public Ref {
public:
    // `delayPerUnit` seconds per frame; `loops` passes through the frames (at least 1). Null
    // frames are left out with a log line.
    static Ptr<Animation> create(const std::vector<Ptr<SpriteFrame>>& frames, float delayPerUnit,
                                 unsigned loops = 1);
    // An empty animation, to be filled with addSpriteFrame.
    static Ptr<Animation> create();

    // Appends a frame; null is ignored with a log line.
    void addSpriteFrame(SpriteFrame* frame);
    const std::vector<Ptr<SpriteFrame>>& getFrames() const { return frames_; }

    float getDelayPerUnit() const { return delayPerUnit_; }
    void setDelayPerUnit(float seconds);
    unsigned getLoops() const { return loops_; }
    void setLoops(unsigned loops);
    // Seconds of one pass through the frames.
    float getDuration() const;

    // When set, the sprite shows the frame it had before once the animation ends or is stopped.
    void setRestoreOriginalFrame(bool restore) { restoreOriginalFrame_ = restore; }
    bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }

private:
    Animation() = default;

    std::vector<Ptr<SpriteFrame>> frames_;
    float delayPerUnit_ = 0;
    unsigned loops_ = 1;
    bool restoreOriginalFrame_ = false;
};

}  // namespace rv
