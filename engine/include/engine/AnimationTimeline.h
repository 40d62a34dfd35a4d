// Plays an animation file's timeline on the node tree built from the same file: run it on the
// tree's root, then gotoFrameAndPlay. Frame f of the file is reached f / frameRate seconds after
// the play starts (on game frame f for a 60 fps file, on game frame 2f for a 30 fps one); tracks
// are sampled between frames too, so slow files still move smoothly.
//
// The action never ends by itself: after the last frame of a single play it holds that frame
// (isPlaying() false) until played again, stopped, or cleaned up with its tree. Callbacks may
// remove or release the tree, stop this action or start another play; the rest of that step is
// then skipped.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Action.h"
#include "engine/AnimationFile.h"
#include "engine/Node.h"

namespace rv {

class AnimationTimeline : public Action {
public:
    using FrameEventCallback = std::function<void(int frame, const std::string& text)>;
    using LastFrameCallback = std::function<void()>;

    static Ptr<AnimationTimeline> create(const AnimationFile::Timeline& timeline);

    // Shows `startFrame` (clamped to 0..duration) at once and plays on from it. Event frames from
    // `startFrame` on fire as they are reached, those of `startFrame` itself on the next step, so
    // callbacks set just after this call see them. With `loop`, the frames after the last one
    // are startFrame, startFrame + 1, … again, and every pass fires its events and the
    // last-frame callback once more.
    void gotoFrameAndPlay(int startFrame, bool loop = false);
    // Holds the current frame; resume() goes on from it.
    void pause();
    void resume();
    // True while a play runs (not paused, last frame of a single play not yet reached).
    bool isPlaying() const { return playing_ && !paused_; }

    // The last frame (the play of frames 0..duration lasts duration / frameRate seconds).
    int getDuration() const { return duration_; }
    float getFrameRate() const { return frameRate_; }
    // The frame shown now.
    int getCurrentFrame() const;

    // Called for each event frame reached, in frame order (equal frames in file order), once
    // per play or pass.
    void setFrameEventCallback(FrameEventCallback callback) { frameEventCallback_ = std::move(callback); }
    // Called once per play (per pass when looping) when the last frame is reached, after that
    // frame's events.
    void setLastFrameCallback(LastFrameCallback callback) { lastFrameCallback_ = std::move(callback); }

    // Finds the animated nodes by name in the target's tree (a name not found is logged and its
    // track left out) and shows the current frame when a play was asked for before.
    void startWithTarget(Node* target) override;
    void stop() override;
    bool isDone() const override { return false; }
    void step(float dt) override;

private:
    AnimationTimeline() = default;
    // Sets every animated node to its value at `position` (in frames).
    void applyTracks(double position);
    // Fires the events up to `frame` and, at the last frame, the last-frame callback; false when
    // a callback stopped this action or started another play.
    bool reachFrame(int frame, unsigned play);
    size_t firstEventFrom(int frame) const;

    float frameRate_ = 60;
    int duration_ = 0;
    std::vector<AnimationFile::Track> tracks_;
    std::vector<AnimationFile::EventFrame> events_;  // in frame order
    std::vector<Ptr<Node>> nodes_;                   // per track; null where its node was not found

    FrameEventCallback frameEventCallback_;
    LastFrameCallback lastFrameCallback_;

    double position_ = 0;  // frames since frame 0, fractional between frames
    int startFrame_ = 0;
    bool loop_ = false;
    bool playing_ = false;
    bool paused_ = false;
    bool lastFrameReached_ = false;
    size_t nextEvent_ = 0;
    unsigned play_ = 0;  // changes with every new play and on stop, so a step can tell
};

}  // namespace rv
