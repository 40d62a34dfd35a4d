/*
 * Turns combo successes into a bar that empties by itself. addPercent() fills the bar and keeps
 * the index of its highest segment in barLevel; the frame update then lowers the percentage and,
 * once that segment is spent, calls progressEnd() and steps barLevel down. progressEnd() picks its
 * picture and position from barLevel, so it has to run before the step.
 */
#include "ComBoProgress.h"

#include <cstdio>

#include "SmallGameUILayer.h"
#include "engine/Actions.h"
#include "engine/Log.h"
#include "engine/Sprite.h"

namespace {

constexpr float kSegmentPercent = 20;
constexpr float kEmpty = 0.0001f;
// Where a spent segment starts its flight: segment pictures are 82 points wide.
constexpr float kSegmentWidth = 82;
constexpr float kSegmentY = 22;

}  // namespace

rv::Ptr<ComBoProgress> ComBoProgress::create(const std::string& frameName, float duration) {
    rv::Ptr<ComBoProgress> progress(new ComBoProgress());
    if (!progress->init(frameName, duration)) return nullptr;
    return progress;
}

bool ComBoProgress::init(const std::string& frameName, float duration) {
    if (!rv::Node::init()) return false;
    barLevel = 0;
    // A segment is 20 % and lasts duration x 60 frames, so one frame takes 20 / (duration x 60) =
    // 1 / (duration x 3). A duration of 5 gives about 0.067 a frame, 300 frames a segment.
    drainStep = 1 / (duration * 3);
    rv::log(">>>%f", drainStep);
    rv::Ptr<rv::Sprite> picture = rv::Sprite::createWithSpriteFrameName(frameName);
    // The combo rules read the bar's percentage: a bar without its picture must still count.
    if (!picture) picture = rv::Sprite::create();
    bar = rv::ProgressTimer::create(picture);
    if (!bar) return false;
    bar->setType(rv::ProgressTimer::Type::BAR);
    bar->setMidpoint(rv::Vec2(0, 1));
    bar->setBarChangeRate(rv::Vec2(1, 0));
    bar->setAnchorPoint(rv::Vec2(0, 0));
    bar->setPosition(0, 0);
    bar->setPercentage(0);
    addChild(bar);
    scheduleUpdate();
    return true;
}

void ComBoProgress::addPercent(int level) {
    barLevel = level - 1;
    bar->setPercentage(static_cast<float>(level) * kSegmentPercent);
}

void ComBoProgress::update(float /*dt*/) {
    if (barPaused) return;
    float percent = bar->getPercentage();
    if (percent < kEmpty) return;
    percent -= drainStep;
    if (percent < 0) percent = 0;
    bar->setPercentage(percent);
    // After addPercent(3) barLevel is 2 and the bar holds 60, so the segment ends below 40. The
    // lowest segment starts at 0, which the clamped percentage cannot go below, so kEmpty ends it;
    // the early return above then keeps it from ending again on later frames.
    if (static_cast<float>(barLevel) * kSegmentPercent > percent || percent < kEmpty) {
        progressEnd();
        if (barLevel > 0) --barLevel;
    }
}

void ComBoProgress::progressEnd() {
    if (auto* hud = dynamic_cast<SmallGameUILayer*>(getParent())) hud->comboEndCallBack();
    char frame[32];
    // With barLevel 2 this is mark_speed_4.png, placed at x = 164. The HUD has been told by now,
    // so a missing picture costs only the flight.
    std::snprintf(frame, sizeof frame, "mark_speed_%d.png", barLevel + 2);
    rv::Ptr<rv::Sprite> segment = rv::Sprite::createWithSpriteFrameName(frame);
    if (!segment) return;
    segment->setAnchorPoint(rv::Vec2(0, 0));
    segment->setPosition(static_cast<float>(barLevel) * kSegmentWidth, kSegmentY);
    segment->setOpacity(150);
    segment->runAction(
        rv::Sequence::create(rv::Spawn::create(rv::FadeOut::create(0.2f), rv::RotateTo::create(0.2f, 30)),
                             rv::RemoveSelf::create()));
    addChild(segment);
}
