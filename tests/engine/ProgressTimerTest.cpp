/*
 * Draws progress timers on a software canvas and probes single pixels to see which part of a
 * two-coloured picture is shown, then runs progress actions frame by frame. The red and green
 * halves tell whether the right part of the picture is drawn, not just whether something is. The
 * drawing tests visit the timer directly and need no scene, while the action tests step the shared
 * Director and reset it before and after use.
 */
#include <gtest/gtest.h>

#include "LogCapture.h"
#include "PictureTestSupport.h"
#include "engine/Director.h"
#include "engine/ProgressFromTo.h"
#include "engine/ProgressTimer.h"
#include "engine/ProgressTo.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

using namespace rv;

namespace {

const Color4B RED(255, 0, 0, 255), GREEN(0, 255, 0, 255), BLACK(0, 0, 0, 255);

// A 40 × 20 picture, red on its left half and green on its right half, stored in a sheet either
// upright at (0, 0) or turned 90° clockwise at (0, 24) (then it covers 20 × 40 pixels, its left
// edge along the top).
Ptr<Texture2D> sheet() {
    SDL_Surface* s = picture::blank(48, 64);
    picture::fill(s, 0, 0, 20, 20, RED);
    picture::fill(s, 20, 0, 20, 20, GREEN);
    // Turned clockwise, the left half ends up on top: red in rows 24 to 43, green in rows 44 to
    // 63, the last of the sheet.
    picture::fill(s, 0, 24, 20, 20, RED);
    picture::fill(s, 0, 44, 20, 20, GREEN);
    return Texture2D::createWithSurface(s, "sheet");
}

// A timer of that picture with its lower-left corner at (10, 10) of a 60 × 40 canvas: the picture
// covers x 10 to 50 and y 10 to 30.
Ptr<ProgressTimer> timerOf(Texture2D* texture, bool turned) {
    // The turned frame is still given its upright size of 40 × 20, though it covers 20 × 40 in the
    // sheet; the flag tells the two apart. Both frames are untrimmed, with no offset and an
    // original size equal to their own.
    Ptr<SpriteFrame> frame =
        turned ? SpriteFrame::create(texture, Rect(0, 24, 40, 20), true, Vec2::ZERO, Size(40, 20))
               : SpriteFrame::create(texture, Rect(0, 0, 40, 20), false, Vec2::ZERO, Size(40, 20));
    Ptr<ProgressTimer> timer = ProgressTimer::create(Sprite::createWithSpriteFrame(frame));
    timer->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    timer->setPosition(10, 10);
    return timer;
}

// A point in canvas points, y up, and the colour that must be seen there.
struct Probe {
    Vec2 point;
    Color4B expected;
};

// One setting of the timer with the points to look at. The radial cases leave rate at zero, since
// it describes how a bar grows.
struct PartCase {
    const char* name;
    ProgressTimer::Type type;
    Vec2 midpoint;
    Vec2 rate;
    bool reverse;
    bool turned;
    float percentage;
    std::vector<Probe> probes;
};

}  // namespace

TEST(ProgressTimer, DrawsOnlyTheShownPart) {
    const auto BAR = ProgressTimer::Type::BAR, RADIAL = ProgressTimer::Type::RADIAL;
    // The midpoint is where a bar starts and the rate is the axis along which it grows. A
    // horizontal bar keeps its full height, which "left 50" checks with points near the top and
    // the bottom. At 25 from the left the edge is at 10 + 10 = 20, so x 12 is lit and 22 is not;
    // from the right it is at 50 - 10 = 40, so 47 is lit and 37 is not.
    const Vec2 LEFT(0, 1), RIGHT(1, 0), BOTTOM(0, 0), CENTRE(0.5f, 0.5f), HORIZONTAL(1, 0), VERTICAL(0, 1);
    // Points in canvas coordinates: the shown part ends 10 + 40 × p / 100 from the left for the
    // horizontal bars; the radial sweep turns around the picture's centre (30, 20).
    const PartCase cases[] = {
        {"left 25", BAR, LEFT, HORIZONTAL, false, false, 25, {{{12, 20}, RED}, {{22, 20}, BLACK}}},
        {"left 50", BAR, LEFT, HORIZONTAL, false, false, 50, {{{28, 28}, RED}, {{32, 12}, BLACK}}},
        {"left 75", BAR, LEFT, HORIZONTAL, false, false, 75, {{{38, 20}, GREEN}, {{42, 20}, BLACK}}},
        {"right 25", BAR, RIGHT, HORIZONTAL, false, false, 25, {{{47, 20}, GREEN}, {{37, 20}, BLACK}}},
        {"reversed left 25", BAR, LEFT, HORIZONTAL, true, false, 25, {{{47, 20}, GREEN}, {{37, 20}, BLACK}}},
        {"bottom 50", BAR, BOTTOM, VERTICAL, false, false, 50, {{{45, 12}, GREEN}, {{45, 22}, BLACK}}},
        {"turned frame 75",
         BAR,
         LEFT,
         HORIZONTAL,
         false,
         true,
         75,
         {{{12, 20}, RED}, {{38, 20}, GREEN}, {{42, 20}, BLACK}}},
        {"radial 25",
         RADIAL,
         CENTRE,
         {},
         false,
         false,
         25,
         {{{31, 29}, GREEN}, {{45, 21}, GREEN}, {{29, 29}, BLACK}, {{45, 19}, BLACK}}},
        {"radial 50", RADIAL, CENTRE, {}, false, false, 50, {{{45, 12}, GREEN}, {{15, 12}, BLACK}}},
        {"radial 75",
         RADIAL,
         CENTRE,
         {},
         false,
         false,
         75,
         {{{15, 12}, RED}, {{15, 19}, RED}, {{15, 21}, BLACK}, {{29, 29}, BLACK}}},
        {"radial reversed 25", RADIAL, CENTRE, {}, true, false, 25, {{{29, 29}, RED}, {{31, 29}, BLACK}}},
        {"radial turned frame 50",
         RADIAL,
         CENTRE,
         {},
         false,
         true,
         50,
         {{{45, 12}, GREEN}, {{15, 28}, BLACK}}},
        {"empty", BAR, LEFT, HORIZONTAL, false, false, 0, {{{12, 20}, BLACK}}},
    };
    // One texture serves all the cases, though each has a Canvas with a renderer of its own; the
    // Canvas makes Texture2D forget that renderer before destroying it.
    Ptr<Texture2D> texture = sheet();
    for (const PartCase& c : cases) {
        SCOPED_TRACE(c.name);
        Ptr<ProgressTimer> timer = timerOf(texture, c.turned);
        timer->setType(c.type);
        timer->setMidpoint(c.midpoint);
        timer->setBarChangeRate(c.rate);
        // Reversing a left bar makes it grow from the right. A radial sweep starts at the top and
        // runs clockwise, so 25 covers the upper right quarter, and the upper left one when
        // reversed.
        timer->setReverseDirection(c.reverse);
        timer->setPercentage(c.percentage);
        picture::Canvas canvas(60, 40);
        canvas.draw(timer);
        for (const Probe& probe : c.probes) {
            // at() flips y: on this canvas, 40 high, a point at y 20 is read from row 40 - 1 - 20
            // = 19.
            Color4B seen = canvas.at(probe.point.x, probe.point.y);
            EXPECT_TRUE(picture::near(seen, probe.expected))
                << "at (" << probe.point.x << "," << probe.point.y << ") saw " << picture::describe(seen);
        }
    }
}

TEST(ProgressTimer, TakesTheSpritesTintAndItsOwnOpacity) {
    Ptr<ProgressTimer> timer = timerOf(sheet(), false);
    timer->setType(ProgressTimer::Type::BAR);
    timer->setPercentage(130);
    // 130 is cut to 100, so the whole picture is shown for the colour checks below.
    EXPECT_EQ(timer->getPercentage(), 100);
    timer->getSprite()->setColor(Color3B(128, 128, 128));
    picture::Canvas canvas(60, 40);
    canvas.draw(timer);
    // Red times the tint: 255 × 128 / 255 = 128, and the other channels stay 0.
    EXPECT_TRUE(picture::near(canvas.at(12, 20), Color4B(128, 0, 0, 255)));
    timer->setOpacity(0);
    // draw() clears to black first, so a black pixel means that nothing was drawn this time, not
    // that the first picture was wiped by hand.
    canvas.draw(timer);
    EXPECT_TRUE(picture::near(canvas.at(12, 20), BLACK));
}

TEST(ProgressTimer, ProgressActionsEndExactlyOnTheirLastFrame) {
    struct ActionCase {
        const char* name;
        Ptr<ActionInterval> action;
        float start;
        int frames;
        float halfway;
        float end;
    };
    // Halfway values: "to" goes from 20 to 100 and passes 60. "from to" ignores the starting 40
    // and runs from 100 to 0, so it passes 50; from 40 it would be 20. 33.3 has no exact float, so
    // it shows up any rounding in the final value.
    ActionCase cases[] = {
        {"to", ProgressTo::create(0.5f, 100), 20, 30, 60, 100},
        {"from to", ProgressFromTo::create(1.0f, 100, 0), 40, 60, 50, 0},
        {"to 33.3", ProgressTo::create(1.0f, 33.3f), 0, 60, 16.65f, 33.3f},
    };
    Director* director = Director::getInstance();
    for (ActionCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without the scene and actions of the one before.
        director->reset();
        Ptr<Scene> scene = Scene::create();
        director->runWithScene(scene);
        Ptr<ProgressTimer> timer = timerOf(sheet(), false);
        timer->setPercentage(c.start);
        scene->addChild(timer);
        timer->runAction(c.action);
        for (int i = 0; i < c.frames / 2; ++i) director->stepFrame();
        EXPECT_NEAR(timer->getPercentage(), c.halfway, 0.01f);
        // Goes on from the half, so exactly c.frames steps are run in all.
        for (int i = c.frames / 2; i < c.frames; ++i) director->stepFrame();
        // An exact comparison on purpose: the last step must land on the target itself. The action
        // must also be gone by this frame, even if 60 steps of 1/60 s don't add up to exactly 1 in
        // floating point.
        EXPECT_EQ(timer->getPercentage(), c.end);
        EXPECT_EQ(timer->getNumberOfRunningActions(), 0u);
    }
    director->reset();
}

TEST(ProgressTimer, ProgressActionOnAnotherNodeOnlyLogs) {
    Director* director = Director::getInstance();
    director->reset();
    Ptr<Scene> scene = Scene::create();
    director->runWithScene(scene);
    LogCapture logs;
    // A Scene is no progress timer. The 0.1 s take 6 frames, so 10 frames carry the action past
    // its end as well.
    scene->runAction(ProgressTo::create(0.1f, 50));
    for (int i = 0; i < 10; ++i) director->stepFrame();
    EXPECT_TRUE(logs.contains("ProgressTo: the target is not a progress timer"));
    EXPECT_EQ(ProgressTimer::create(nullptr), nullptr);
    director->reset();
}
