/*
 * Plays keyframed tracks and frame events on a node tree. startWithTarget binds each track to a
 * node by name, gotoFrameAndPlay sets the starting point, and step turns elapsed seconds into a
 * frame position, applies the tracks there and then reports events and the last frame. A callback
 * may restart or stop the timeline from inside step; both raise play_, which tells the running
 * step to give up.
 */
#include "engine/AnimationTimeline.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"

namespace rv {

namespace {

// A step of 1/60 s is a hair over one 60 fps frame as a float; the tolerance lets a frame start
// on the step that reaches it, whichever way the rounding went.
constexpr double kFrameEpsilon = 1e-6;

using Ease = AnimationFile::Ease;

// Ease-in-out joins two parabolas at the middle: 0.25 gives 0.125 and 0.75 gives 0.875. Constant
// stays at 0, which holds a keyframe's value until the next one.
double eased(Ease ease, double t) {
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::EaseIn: return t * t;
        case Ease::EaseOut: return 1 - (1 - t) * (1 - t);
        case Ease::EaseInOut: return t < 0.5 ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case Ease::Constant: return 0;
    }
    return t;
}

float mix(float a, float b, double t) { return static_cast<float>(a + (b - a) * t); }
Vec2 mix(const Vec2& a, const Vec2& b, double t) { return Vec2(mix(a.x, b.x, t), mix(a.y, b.y, t)); }
// A flag cannot be blended, so the earlier keyframe's value holds up to the next one.
bool mix(bool a, bool /*b*/, double /*t*/) { return a; }

// The value of a channel at `position`: the keyframe's own value on and outside the keyframes,
// eased from one keyframe to the next between them.
template <typename T>
T sample(const std::vector<AnimationFile::Keyframe<T>>& keys, double position) {
    // The keys must be non-empty and sorted by frame. `next` is the first keyframe past the
    // position, so of several on one frame the last wins, and the span divided by below is never
    // zero. With keys at frames 0 and 10, position 4 gives t = 0.4.
    auto next = std::upper_bound(keys.begin(), keys.end(), position, [](double p, const AnimationFile::Keyframe<T>& key) {
        return p + kFrameEpsilon < key.frame;
    });
    if (next == keys.begin()) return keys.front().value;
    if (next == keys.end()) return keys.back().value;
    const auto& from = *std::prev(next);
    // The tolerance can pick a keyframe a hair ahead of the position, which would make t slightly
    // negative.
    double t = std::clamp((position - from.frame) / (next->frame - from.frame), 0.0, 1.0);
    return mix(from.value, next->value, eased(from.ease, t));
}

// Depth first, the root included: the first node of that name.
Node* findByName(Node* node, const std::string& name) {
    if (node->getName() == name) return node;
    for (const auto& child : node->getChildren())
        if (Node* found = findByName(child.get(), name)) return found;
    return nullptr;
}

}  // namespace

Ptr<AnimationTimeline> AnimationTimeline::create(const AnimationFile::Timeline& timeline) {
    Ptr<AnimationTimeline> action(new AnimationTimeline());
    action->frameRate_ = timeline.frameRate > 0 ? timeline.frameRate : 60;
    action->duration_ = std::max(0, timeline.duration);
    action->tracks_ = timeline.tracks;
    action->events_ = timeline.events;
    // reachFrame walks this list with one index and firstEventFrom does a binary search in it, so
    // it must be sorted. The stable sort keeps events on the same frame in their given order.
    std::stable_sort(action->events_.begin(), action->events_.end(),
                     [](const auto& a, const auto& b) { return a.frame < b.frame; });
    return action;
}

void AnimationTimeline::gotoFrameAndPlay(int startFrame, bool loop) {
    ++play_;
    startFrame_ = std::clamp(startFrame, 0, duration_);
    position_ = startFrame_;
    loop_ = loop;
    playing_ = true;
    paused_ = false;
    lastFrameReached_ = false;
    // An event on the start frame itself is still due and fires in the next step.
    nextEvent_ = firstEventFrom(startFrame_);
    if (target_) applyTracks(position_);
}

void AnimationTimeline::pause() { paused_ = true; }
void AnimationTimeline::resume() { paused_ = false; }

int AnimationTimeline::getCurrentFrame() const {
    // While looping, the position runs past the last frame, for example to 10.6 with a duration of
    // 10; that still counts as frame 10.
    return std::min(static_cast<int>(std::floor(position_ + kFrameEpsilon)), duration_);
}

void AnimationTimeline::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    nodes_.clear();
    for (const auto& track : tracks_) {
        Node* node = findByName(target, track.node);
        if (!node) log("Animation: the tree has no node \"%s\"; its track is left out", track.node.c_str());
        // Null entries are kept too, because applyTracks pairs nodes_ with tracks_ by index.
        nodes_.emplace_back(node);
    }
    if (playing_) applyTracks(position_);
}

void AnimationTimeline::stop() {
    ++play_;
    // The tree may be going away with this action; let go of its nodes now.
    nodes_.clear();
    Action::stop();
}

void AnimationTimeline::step(float dt) {
    if (!target_ || !playing_ || paused_) return;
    const unsigned play = play_;
    position_ += static_cast<double>(dt) * frameRate_;
    if (loop_) {
        // Frame `duration` keeps its full frame of time before the next pass starts.
        const double passEnd = duration_ + 1.0;
        // A long step may cross several passes; each shows its last frame and fires its remaining
        // events before wrapping.
        while (position_ + kFrameEpsilon >= passEnd) {
            applyTracks(duration_);
            if (!reachFrame(duration_, play)) return;
            // Keeps the overshoot: with start frame 4 and duration 10, position 11.5 becomes 11.5
            // - 7 = 4.5. The start never exceeds the duration, so at least one frame comes off
            // each time and the loop ends.
            position_ -= passEnd - startFrame_;
            nextEvent_ = firstEventFrom(startFrame_);
            lastFrameReached_ = false;
        }
    } else if (position_ + kFrameEpsilon >= duration_) {
        position_ = duration_;
    }
    applyTracks(std::min(position_, static_cast<double>(duration_)));
    reachFrame(getCurrentFrame(), play);
}

// Fires the events due up to `frame`, then the last-frame callback once per pass. False means a
// callback began a new play or stopped this one, and the caller must leave the position and event
// index alone.
bool AnimationTimeline::reachFrame(int frame, unsigned play) {
    while (nextEvent_ < events_.size() && events_[nextEvent_].frame <= frame) {
        const AnimationFile::EventFrame& event = events_[nextEvent_++];
        if (frameEventCallback_) {
            // A copy: the callback may set another callback, which would destroy the running one.
            FrameEventCallback callback = frameEventCallback_;
            callback(event.frame, event.text);
        }
        if (play != play_) return false;
    }
    if (frame < duration_ || lastFrameReached_) return true;
    lastFrameReached_ = true;
    // Cleared before the callback runs, so a gotoFrameAndPlay made there stays in force.
    if (!loop_) playing_ = false;
    if (lastFrameCallback_) {
        LastFrameCallback callback = lastFrameCallback_;
        callback();
    }
    return play == play_;
}

size_t AnimationTimeline::firstEventFrom(int frame) const {
    auto it = std::lower_bound(events_.begin(), events_.end(), frame,
                               [](const auto& event, int f) { return event.frame < f; });
    return static_cast<size_t>(it - events_.begin());
}

void AnimationTimeline::applyTracks(double position) {
    // After stop, nodes_ is empty and nothing is written. A channel without keyframes leaves the
    // node's own value as it is.
    for (size_t i = 0; i < tracks_.size() && i < nodes_.size(); ++i) {
        Node* node = nodes_[i].get();
        if (!node) continue;
        const AnimationFile::Track& track = tracks_[i];
        if (!track.position.empty()) node->setPosition(sample(track.position, position));
        if (!track.scale.empty()) {
            Vec2 scale = sample(track.scale, position);
            node->setScale(scale.x, scale.y);
        }
        if (!track.rotation.empty()) node->setRotation(sample(track.rotation, position));
        if (!track.opacity.empty()) {
            float opacity = std::clamp(sample(track.opacity, position), 0.0f, 255.0f);
            node->setOpacity(static_cast<uint8_t>(std::lround(opacity)));
        }
        if (!track.visible.empty()) node->setVisible(sample(track.visible, position));
    }
}

}  // namespace rv
