// The mini-game HUD: the clock, the score with its combo bonus, pause and resume through the
// toggle, the combo bar's drain, and the fight's reduced display.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LogCapture.h"
#include "MiniGameFixture.h"
#include "engine/Menu.h"
#include "engine/MenuItemToggle.h"

namespace {

// Each test puts a TestMiniGame on the scene and drives it as a game would, through addCombo(),
// updateGameScore(), GameOver() and taps on the toggle, then steps frames and reads back the
// labels, the combo count and the bar. Time passes only through step() and seconds(), at 60 frames
// a second, so the tests can look one frame either side of a change. The combo count and the bar
// are linked: a success raises both, and the bar's drain lowers the count again. Pausing has to
// hold the bar and the clock together.
class HudTest : public MiniGameTest {
protected:
    void SetUp() override {
        MiniGameTest::SetUp();
        writeMiniGameData();
        loadAtlas();
    }
    // Measured from the top of the 640-high screen. The toggle stays here in both states, so one
    // spot serves to pause and to resume.
    static rv::Vec2 toggleSpot() { return rv::Vec2(313, 640 - 32); }
    // Pictures of `frame` flying off the combo bar.
    static int flyingSegments(ComBoProgress* bar, const std::string& frame) {
        int count = 0;
        for (const auto& child : bar->getChildren()) count += child->getDescriptionDetail() == frame;
        return count;
    }
};

}  // namespace

TEST_F(HudTest, ClockStartsAfterTwoSecondsAndCountsMinutes) {
    rv::Ptr<TestMiniGame> hud = addMiniGame(PuzzleGame);
    struct Case {
        int frame;  // frames since the HUD was made
        const char* shown;
    };
    // The first second is counted only at frame 120, so the clock runs one behind: frame 3660 is
    // 61 s and shows 01:00, frame 6000 is 100 s and shows 01:39.
    const Case cases[] = {{1, "00:00"},   {119, "00:00"},  {120, "00:01"}, {179, "00:01"},
                          {180, "00:02"}, {3660, "01:00"}, {6000, "01:39"}};
    int frame = 0;
    for (const Case& c : cases) {
        // The frames in the table are counted from the start, so only the difference from the last
        // case is stepped.
        step(c.frame - frame);
        frame = c.frame;
        EXPECT_EQ(hud->getTimeLabel()->getString(), c.shown) << "frame " << c.frame;
    }
    EXPECT_EQ(hud->getGameTime(), 99);

    hud->GameOver();
    seconds(5);
    EXPECT_EQ(hud->getGameTime(), 99) << "the clock stops when the game ends";
    EXPECT_EQ(hud->getTimeLabel()->getString(), "01:39");
}

TEST_F(HudTest, ScoreAddsTheComboBonusOnlyWhenAskedAndRunning) {
    struct Case {
        const char* name;
        int successes;  // addCombo() calls before the score
        bool withCombo;
        int added;
    };
    // Each combo step is worth 100 here: combo 3 makes 100 + 300 = 400. Seven successes stop at
    // combo 5 and make 100 + 500 = 600.
    const Case cases[] = {
        {"no combo running", 0, true, 100},
        {"combo 3 running", 3, true, 400},
        {"combo 3, no bonus asked", 3, false, 100},
        {"combo 5 (the most)", 7, true, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rv::Ptr<TestMiniGame> hud = addMiniGame(PuzzleGame);
        // A score already on the board shows that the next one is added and does not replace it.
        hud->updateGameScore(50, false);
        // No frame runs between the successes and the score, so the bar has no time to drain and
        // lower the combo.
        for (int i = 0; i < c.successes; ++i) hud->addCombo();
        hud->updateGameScore(100, c.withCombo);
        EXPECT_EQ(hud->getGameScore(), 50 + c.added);
        EXPECT_EQ(hud->getScoreLabel()->getString(), std::to_string(50 + c.added));
        hud->removeFromParent();
    }
}

TEST_F(HudTest, SixQuickSuccessesFillTheBarAtComboFive) {
    rv::Ptr<TestMiniGame> hud = addMiniGame(HideAndSeekGame);
    ComBoProgress* bar = hud->getComboBar();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->getPosition(), rv::Vec2(400, 640 - 64));
    EXPECT_EQ(bar->getLocalZOrder(), 3);
    for (int i = 1; i <= 6; ++i) {
        hud->addCombo();
        EXPECT_EQ(hud->getComboCount(), std::min(i, 5));
        // Each success brings the bar back to a whole number of 20 % segments, making up for the
        // 10 frames drained since the last one.
        EXPECT_FLOAT_EQ(bar->getBar()->getPercentage(), 20.0f * std::min(i, 5));
        step(10);
    }
    EXPECT_TRUE(hud->isComboActive());
    // The last 10 frames took about 2.2 % off the full bar. The fifth segment is no longer whole,
    // so the bar's level is 4 while the combo is still 5.
    EXPECT_EQ(bar->getBarLevel(), 4);
}

// Each segment lasts 1.5 s at 60 frames a second; each one that runs out drops the combo by one
// and flies off as its own picture, the highest first.
TEST_F(HudTest, TheBarDrainsOneSegmentEveryOneAndAHalfSeconds) {
    struct Case {
        int level;
        std::vector<std::string> flying;  // in the order the segments run out
    };
    // The segment for combo n flies off as picture n + 1, so combo 3 starts with mark_speed_4.png.
    const Case cases[] = {
        {1, {"mark_speed_2.png"}},
        {3, {"mark_speed_4.png", "mark_speed_3.png", "mark_speed_2.png"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("combo " + std::to_string(c.level));
        rv::Ptr<TestMiniGame> hud = addMiniGame(PuzzleGame);
        for (int i = 0; i < c.level; ++i) hud->addCombo();
        ComBoProgress* bar = hud->getComboBar();
        // Percent per frame: a 20 % segment spread over 90 frames.
        EXPECT_FLOAT_EQ(bar->getDrainStep(), 1 / 4.5f);
        int frame = 0;
        for (size_t segment = 0; segment < c.flying.size(); ++segment) {
            const int due = static_cast<int>(segment + 1) * 90;  // 1.5 s a segment
            // frame holds the position reached so far. The first segment steps 89 frames and then
            // 2, reaching 91; the second steps 88 to reach 179, one short of its due time at 180.
            step(due - 1 - frame);
            frame = due - 1;
            EXPECT_EQ(hud->getComboCount(), c.level - static_cast<int>(segment)) << "frame " << frame;
            step(2);
            frame += 2;
            EXPECT_EQ(hud->getComboCount(), c.level - static_cast<int>(segment) - 1) << "frame " << frame;
            // Checked right after the drop, because the picture is on the bar only for a short
            // flight.
            EXPECT_EQ(flyingSegments(bar, c.flying[segment]), 1);
        }
        EXPECT_FALSE(hud->isComboActive());
        // Many small float steps may leave a tiny remainder, so the bar is not compared with
        // exactly zero.
        EXPECT_LT(bar->getBar()->getPercentage(), 0.0001f);
        EXPECT_EQ(bar->getBarLevel(), 0);
        step(15);
        // The one child left is the bar itself.
        EXPECT_EQ(bar->getChildrenCount(), 1u) << "the flown segments have removed themselves";
        step(300);
        EXPECT_EQ(hud->getComboCount(), 0) << "an empty bar drops nothing more";
        hud->removeFromParent();
    }
}

TEST_F(HudTest, PauseHoldsTheClockAndTheBarUntilResumed) {
    rv::Ptr<TestMiniGame> hud = addMiniGame(PuzzleGame);
    seconds(3);
    ASSERT_EQ(hud->getGameTime(), 2);
    hud->addCombo();
    // Uses 30 of the segment's 90 frames, so the pause falls in the middle of a segment and 60
    // frames remain.
    step(30);
    const float percent = hud->getComboBar()->getBar()->getPercentage();

    tap(toggleSpot());
    ASSERT_TRUE(hud->isPaused());
    rv::Node* shield = hud->getChildByTag(SmallGameUILayer::kPauseShieldTag);
    ASSERT_TRUE(shield);
    // One below the toggle's menu, which stands at 10, and so the toggle can still be touched
    // while the shield covers the rest.
    EXPECT_EQ(shield->getLocalZOrder(), 9);
    EXPECT_EQ(shield->getOpacity(), 240);
    seconds(10);
    EXPECT_EQ(hud->getGameTime(), 2);
    EXPECT_EQ(hud->getTimeLabel()->getString(), "00:02");
    EXPECT_FLOAT_EQ(hud->getComboBar()->getBar()->getPercentage(), percent);
    EXPECT_EQ(hud->getComboCount(), 1);

    // The toggle stands above the shield, so the same spot resumes.
    tap(toggleSpot());
    EXPECT_FALSE(hud->isPaused());
    EXPECT_FALSE(hud->getChildByTag(SmallGameUILayer::kPauseShieldTag));
    // A single frame is enough to show that the bar drains again from where it stopped.
    step(1);
    EXPECT_LT(hud->getComboBar()->getBar()->getPercentage(), percent);
    seconds(1);
    // 3.5 s had run before the pause and about 1 s since, 4.5 s in all, which the clock shows as
    // 3. Had the 10 s of the pause counted, it would be far higher.
    EXPECT_EQ(hud->getGameTime(), 3);
    step(60);
    EXPECT_EQ(hud->getComboCount(), 0) << "the rest of the segment ran out after the pause";
}

TEST_F(HudTest, TheFightShowsOnlyItsTimeAndScore) {
    rv::Ptr<TestMiniGame> hud = addMiniGame(FightGame);
    EXPECT_FALSE(hud->getComboBar());
    EXPECT_TRUE(childrenOf<rv::Menu>(hud).empty()) << "no pause toggle";
    rv::Node* banner = hud->getTimeLabel()->getParent();
    // The banner is transparent but still carries the labels, so its opacity must not be passed on
    // to them.
    EXPECT_EQ(banner->getOpacity(), 0);
    EXPECT_EQ(hud->getTimeLabel()->getPosition(), rv::Vec2(1136 - 360, 28));
    std::vector<std::string> shown;
    // Labels are left out by the cast; among the sprites, only the fight's own plate may be
    // visible.
    for (const auto& child : banner->getChildren())
        if (child->isVisible() && dynamic_cast<rv::Sprite*>(child.get()))
            shown.push_back(child->getDescriptionDetail());
    EXPECT_EQ(shown, std::vector<std::string>{"fight_time.png"});
    seconds(2);
    EXPECT_EQ(hud->getTimeLabel()->getString(), "00:01");
    // The bonus is asked for, but a fight has no combo running, so just the 100 is added.
    hud->updateGameScore(100, true);
    EXPECT_EQ(hud->getScoreLabel()->getString(), "100");
}

TEST_F(HudTest, PuzzleHudHasItsToggleAndNoFightPlate) {
    rv::Ptr<TestMiniGame> hud = addMiniGame(PuzzleGame);
    std::vector<rv::Menu*> menus = childrenOf<rv::Menu>(hud);
    // Must stop the test on failure, since the lines below use the first menu.
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0]->getLocalZOrder(), 10);
    auto* toggle = dynamic_cast<rv::MenuItemToggle*>(menus[0]->getChildren().front().get());
    ASSERT_TRUE(toggle);
    EXPECT_EQ(toggle->getSubItems().size(), 2u);
    rv::Node* banner = hud->getTimeLabel()->getParent();
    EXPECT_EQ(banner->getOpacity(), 255);
    EXPECT_EQ(banner->getPosition(), rv::Vec2(568, 640));
    for (const auto& child : banner->getChildren()) {
        // Passes whether the plate is hidden or was never added to the banner.
        if (child->getDescriptionDetail() == "fight_time.png") {
            EXPECT_FALSE(child->isVisible());
        }
    }
    EXPECT_EQ(hud->getTimeLabel()->getPosition(), rv::Vec2(163, 28));
    EXPECT_EQ(hud->getScoreLabel()->getPosition(), rv::Vec2(1136 - 55, 28));
}

// Without the atlas the toggle shows text: a paused game must always be able to resume.
TEST_F(HudTest, WithoutPicturesAPausedGameStillResumes) {
    rv::SpriteFrameCache::getInstance()->removeSpriteFrames();
    // Started before the HUD is made, because the message is logged while the HUD is being built.
    LogCapture log;
    rv::Ptr<TestMiniGame> hud = addMiniGame(PuzzleGame);
    EXPECT_TRUE(log.contains("SmallGameUILayer: no picture btn_play.png; the toggle shows"));
    tap(toggleSpot());
    ASSERT_TRUE(hud->isPaused());
    tap(toggleSpot());
    EXPECT_FALSE(hud->isPaused());
    EXPECT_FALSE(hud->getChildByTag(SmallGameUILayer::kPauseShieldTag));

    hud->addCombo();
    // 1.6 s is just over the 1.5 s that a single segment lasts.
    seconds(1.6f);
    EXPECT_FALSE(hud->isComboActive()) << "the combo runs out without its bar's picture too";
}
