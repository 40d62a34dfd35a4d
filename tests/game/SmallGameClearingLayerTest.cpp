// The result screen: the score with its time and hint bonuses, the level record, gold and stars
// saved at once, the timing of its stages, the star row, and the final tap that ends the section.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "GoldLayer.h"
#include "LogCapture.h"
#include "MiniGameFixture.h"
#include "QNChangingLabel.h"
#include "engine/ProgressTimer.h"

namespace {

// Each test wins a TestMiniGame with a chosen time, score and number of hints, then examines the
// result screen that win() returns. Money and level records are checked in the profile and the
// store file straight after win(), while the staged display is checked by stepping frames to just
// before and just after each due time. The profile lives through a whole test, so wins on one
// level add up and the loops either carry running totals or reset the record. The shared atlas
// leaves with a result screen, so tests that look at pictures load it again for each case.
class ResultTest : public MiniGameTest {
protected:
    void SetUp() override {
        MiniGameTest::SetUp();
        writeMiniGameData();
        loadAtlas();
        // The screen reports its end through this event, so counting it shows both that the
        // section ended and that it ended once.
        rv::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
            "passSection", [this](rv::EventCustom*) { ++sectionsPassed; });
    }
    void setRecord(int level, const char* key, int value) {
        // A copy of the level's record: the other fields are kept, and the change takes effect
        // only when changeChapter() writes the whole map back.
        rv::VariantMap levelRecord = record(level);
        levelRecord[key] = rv::Variant(value);
        profile()->changeChapter(rv::Variant(1), rv::Variant(level), levelRecord);
    }
    // The texts of the labels in the result screen's container `tag`.
    static std::vector<std::string> counters(SmallGameClearingLayer* screen, int tag) {
        std::vector<std::string> texts;
        rv::Node* container = screen->getChildByTag(tag);
        // A stage whose container is gone gives an empty list, so callers that use back() need the
        // stage to be on screen.
        if (!container) return texts;
        for (auto* label : childrenOf<rv::Label>(container)) texts.push_back(label->getString());
        return texts;
    }
    // Counts only direct children of the screen, recognised by their picture name.
    static int sparks(SmallGameClearingLayer* screen) {
        int count = 0;
        for (const auto& child : screen->getChildren())
            count += child->getDescriptionDetail() == "flash_48.png";
        return count;
    }

    int sectionsPassed = 0;
};

}  // namespace

TEST_F(ResultTest, TheTotalIsTheScorePlusTimeAndHintBonuses) {
    struct Case {
        const char* name;
        SmallGameType type;
        int gameTime, basicTime, gameScore, tips;
        int timeBonus;
    };
    // In the puzzle rows the bonus is 2000 less 100 for each second over the basic time, and not
    // below 200: 15 s against 12 s is 3 s over and gives 1700, 17 s over gives 300, and 18 s and
    // 28 s over both give 200. The fight rows ignore the basic time and sit on both sides of the
    // steps at 10 s and 30 s.
    const Case cases[] = {
        {"puzzle of 6 pieces in 15 s", PuzzleGame, 15, 12, 600, 2, 1700},
        {"puzzle of 6 pieces in 40 s", PuzzleGame, 40, 12, 600, 0, 200},
        {"18 s over the basic time", PuzzleGame, 30, 12, 600, 0, 200},
        {"17 s over the basic time", PuzzleGame, 29, 12, 600, 0, 300},
        {"within the basic time", HideAndSeekGame, 8, 8, 800, 5, 2000},
        {"fight in exactly 10 s", FightGame, 10, 0, 1200, 0, 500},
        {"fight in 11 s", FightGame, 11, 0, 1200, 0, 300},
        {"fight in 30 s", FightGame, 30, 0, 1200, 0, 100},
        {"fight in 31 s", FightGame, 31, 0, 1200, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Read again for each case, because every win adds to the same gold.
        const int goldBefore = profile()->gold.asInt();
        rv::Ptr<TestMiniGame> miniGame = addMiniGame(c.type, 3);
        SmallGameClearingLayer* screen = miniGame->win(c.gameTime, c.basicTime, c.gameScore, c.tips);
        EXPECT_EQ(screen->getTimeBonus(), c.timeBonus);
        EXPECT_EQ(screen->getHintsBonus(), c.tips * 200);
        const int total = c.gameScore + c.timeBonus + c.tips * 200;
        EXPECT_EQ(screen->getTotal(), total);
        // Gold is a hundredth of the total, rounded down. The first case gives 600 + 1700 + 400 =
        // 2700, so 27 gold.
        EXPECT_EQ(profile()->gold.asInt(), goldBefore + total / 100);
        miniGame->removeFromParent();
    }
}

// Totals made with a puzzle won within its basic time: 2000 + score + 200 per hint left.
TEST_F(ResultTest, EachWinAddsToTheLevelAndIsSavedAtOnce) {
    struct Win {
        int gameScore, tips;
        int totalScore, highestScore, stars, starGain;
    };
    // The rows build on each other and must stay in this order. The plays are worth 5000, 2000,
    // 19000 and 2200, so the sums run 5000, 7000, 26000, 28200. The second and fourth plays are
    // below the best so far and leave highestScore alone. starGain is the rise in stars from the
    // row before: 1, 1, 4, 0.
    const Win wins[] = {
        {2600, 2, 5000, 5000, 1, 1},     // first win: one star
        {0, 0, 7000, 5000, 2, 1},        // the sum reaches 6000
        {16600, 2, 26000, 19000, 6, 4},  // past 25000: all six
        {0, 1, 28200, 19000, 6, 0},      // nothing more to earn
    };
    // Starting from values other than zero shows that a win adds to what the player has instead of
    // overwriting it.
    profile()->gold = rv::Variant(10);
    profile()->starNum = rv::Variant(3);
    int gold = 10, starNum = 3;
    for (const Win& win : wins) {
        SCOPED_TRACE("total score " + std::to_string(win.totalScore));
        rv::Ptr<TestMiniGame> miniGame = addMiniGame(PuzzleGame, 2);
        // 10 s is within the basic time of 12 s, which gives the 2000 in every row.
        SmallGameClearingLayer* screen = miniGame->win(10, 12, win.gameScore, win.tips);
        gold += screen->getTotal() / 100;
        starNum += win.starGain;

        // Before a single frame of the screen has run, the store file holds the result.
        const auto saved = game.save().backup();
        // The key joins chapter 1 and level 2. The fields of the level record are compared as
        // text, gold and starNum as numbers.
        const auto& levelRecord = saved["chapterMessageMap_1|2"];
        EXPECT_EQ(levelRecord["totalScore"], std::to_string(win.totalScore));
        EXPECT_EQ(levelRecord["highestScore"], std::to_string(win.highestScore));
        EXPECT_EQ(levelRecord["star"], std::to_string(win.stars));
        EXPECT_EQ(levelRecord["tipsNum"], std::to_string(win.tips)) << "hints left carry over";
        EXPECT_EQ(levelRecord["locked"], "1") << "the level's lock is the level end's business";
        EXPECT_EQ(saved["gold"], gold);
        EXPECT_EQ(saved["starNum"], starNum);
        // The profile in memory must agree with what was written to the file.
        EXPECT_EQ(record(2)["totalScore"].asInt(), win.totalScore);
        miniGame->removeFromParent();
    }
}

TEST_F(ResultTest, HintSparksComeOnlyForHintsLeftAndDelayTheSecondStage) {
    struct Case {
        const char* name;
        SmallGameType type;
        int tips;
        int sparks;
        float secondStage;  // seconds after the first
        int tipsLightsRemoved;
        std::vector<std::string> counted;  // the rows' numbers once the sparks have landed
    };
    // Two sparks appear even with no hints left, and each hint adds one: three hints give 5. The
    // fight has no hint row, so it counts two numbers instead of three, and its 10 s earn 500.
    const Case cases[] = {
        {"no hints left", PuzzleGame, 0, 2, 2.2f, 0, {"1,200", "2,000", "0"}},
        {"three hints left", HideAndSeekGame, 3, 5, 3.5f, 1, {"1,200", "2,000", "600"}},
        {"fight", FightGame, 0, 2, 2.2f, 0, {"1,200", "500"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        loadAtlas();  // each result screen takes it away as it goes
        rv::Ptr<TestMiniGame> miniGame = addMiniGame(c.type);
        SmallGameClearingLayer* screen = miniGame->win(10, 12, 1200, c.tips);
        EXPECT_EQ(sparks(screen), c.sparks);
        EXPECT_EQ(miniGame->tipsLightsRemoved, c.tipsLightsRemoved);
        // Rounded rather than cut off, since 2.2f * 60 may fall just short of 132 in floating
        // point and lose a frame.
        const int due = static_cast<int>(std::lround(c.secondStage * 60));
        // The stage may start only inside the two frames stepped next: nothing one frame before
        // the due time, started one frame after it.
        step(due - 1);
        EXPECT_EQ(miniGame->bottomBarHidden, 0);
        step(2);
        EXPECT_EQ(miniGame->bottomBarHidden, 1);
        EXPECT_EQ(childrenOf<GoldLayer>(screen).size(), c.type == FightGame ? 0u : 1u);
        // The rows fade out over 1.2 s; their counters have finished by then.
        seconds(1.1f);
        EXPECT_EQ(counters(screen, SmallGameClearingLayer::kFirstStageTag), c.counted);
        // Together with the 1.1 s above this makes 1.3 s, just past the fade, when the container
        // itself must be gone.
        seconds(0.2f);
        EXPECT_FALSE(screen->getChildByTag(SmallGameClearingLayer::kFirstStageTag));
        miniGame->removeFromParent();
    }
}

// Each slot spends its own table entry (2000, 6000, ...): the level's earlier total first, then
// this play's.
TEST_F(ResultTest, TheStarRowFillsFromTheEarlierTotalOn) {
    struct Slot {
        int index;
        bool full;  // shown full at once, else a bar filling from `from` to `to` percent
        float from, to;
    };
    struct Case {
        int previousTotal;
        int gameTime, gameScore;  // a fight: 10 s gives 500
        std::vector<Slot> slots;
        float rewardAfter;  // seconds after the star row starts
    };
    // First row: 1000 of 2000 is 50 %, and the 500 of this play bring it to 75 %. Second row: 5000
    // fills the first slot with 2000 and leaves 3000 of 6000, or 50 %, for the next. Third row:
    // 2500 fills the first slot and leaves 500 of 6000, then this play's 2000 makes it 2500 of
    // 6000. The reward times fit one second per full bar plus half a second: 0.25 + 0.5, 1.5 + 0.5
    // and 0.33 + 0.5.
    const Case cases[] = {
        {1000, 10, 0, {{0, false, 50, 75}}, 0.75f},
        {0, 10, 4500, {{0, false, 0, 100}, {1, false, 0, 50}}, 2.0f},
        {2500, 10, 1500, {{0, true, 0, 0}, {1, false, 500.0f / 60, 2500.0f / 60}}, 0.83f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("previous total " + std::to_string(c.previousTotal));
        // Set before win(), which reads the earlier total. It also undoes the sum left by the
        // previous case, as all cases play level 4.
        setRecord(4, "totalScore", c.previousTotal);
        loadAtlas();
        rv::Ptr<TestMiniGame> miniGame = addMiniGame(FightGame, 4);
        SmallGameClearingLayer* screen = miniGame->win(c.gameTime, 0, c.gameScore, 0);
        EXPECT_EQ(screen->getPreviousTotal(), c.previousTotal);
        // The second stage comes 2.2 s after the win when no hints are left, and the star row 4 s
        // after that.
        const float starRow = 2.2f + 4;
        step(static_cast<int>(std::lround(starRow * 60)) + 1);

        // The slots are told apart from the screen's other children by their z-order of 3 and come
        // in the order they were added.
        auto slotsNow = [&] {
            std::vector<rv::Node*> slots;
            for (const auto& child : screen->getChildren())
                if (child->getLocalZOrder() == 3) slots.push_back(child);
            return slots;
        };
        std::vector<rv::Node*> slots = slotsNow();
        // Only slots that the two totals reach are expected; 1500 points in all show one.
        ASSERT_EQ(slots.size(), c.slots.size());
        for (size_t i = 0; i < slots.size(); ++i) {
            const Slot& expected = c.slots[i];
            EXPECT_EQ(slots[i]->getPosition(), rv::Vec2(619 + 56 * expected.index, 300)) << "slot " << i;
            // A slot that was full from the start is not a ProgressTimer, so the failed cast is
            // itself the sign of a full slot.
            auto* bar = dynamic_cast<rv::ProgressTimer*>(slots[i]);
            EXPECT_EQ(bar == nullptr, expected.full) << "slot " << i;
            if (bar) {
                EXPECT_NEAR(bar->getPercentage(), expected.from, 0.01f) << "slot " << i;
            }
        }
        EXPECT_EQ(counters(screen, SmallGameClearingLayer::kSecondStageTag).size(), 1u)
            << "no reward yet, only the gross total";

        // The slots collected above are looked at again after this step, so they must stay on the
        // screen while the bars fill.
        step(static_cast<int>(std::lround(c.rewardAfter * 60)) + 1);
        for (size_t i = 0; i < slots.size(); ++i) {
            if (auto* bar = dynamic_cast<rv::ProgressTimer*>(slots[i])) {
                EXPECT_NEAR(bar->getPercentage(), c.slots[i].to, 0.01f) << "slot " << i;
            }
        }
        const std::string reward = "+" + std::to_string(screen->getTotal() / 100);
        // The reward is the last label added to the container; a total of 500 reads "+5".
        EXPECT_EQ(counters(screen, SmallGameClearingLayer::kSecondStageTag).back(), reward);
        miniGame->removeFromParent();
    }
}

TEST_F(ResultTest, TheLastTapEndsTheSectionOnceAndTakesTheMiniGameAway) {
    LogCapture log;
    rv::Ptr<TestMiniGame> held = addMiniGame(PuzzleGame);
    TestMiniGame* miniGame = held;
    // With the test's own reference gone, leaving the scene destroys the mini-game. The raw
    // pointer is good only until the tap that ends the section.
    held.reset();  // the scene owns it now, as the level's scene does
    miniGame->win(10, 12, 1200, 0);
    // Still before the second stage at 2.2 s, so this tap must be ignored.
    seconds(2);
    tap(rv::Vec2(568, 320));
    EXPECT_EQ(sectionsPassed, 0) << "no way out before the reward";
    seconds(7);
    // The mini-game is the scene's only child, which shows the early tap did not remove it.
    ASSERT_EQ(scene->getChildrenCount(), 1u);

    tap(rv::Vec2(100, 100));
    EXPECT_EQ(sectionsPassed, 1);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_TRUE(log.contains("~SmallGameUILayer"));
    EXPECT_FALSE(rv::SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded(kAtlas))
        << "the shared atlas leaves with the result screen";
    // Nothing is left to receive this tap, and the step gives any delayed event a chance to show
    // up as a second count.
    tap(rv::Vec2(100, 100));
    step();
    EXPECT_EQ(sectionsPassed, 1);
}

TEST_F(ResultTest, WithoutPicturesOrFontsTheScreenStillEnds) {
    // Frames and font files must be gone before the mini-game and its result screen are built.
    rv::SpriteFrameCache::getInstance()->removeSpriteFrames();
    std::filesystem::remove_all(dataPath() + "fonts");
    rv::Ptr<TestMiniGame> held = addMiniGame(HideAndSeekGame);
    TestMiniGame* miniGame = held;
    held.reset();
    SmallGameClearingLayer* screen = miniGame->win(10, 12, 1200, 2);
    seconds(4);
    EXPECT_EQ(miniGame->bottomBarHidden, 1) << "the stages keep their times without sparks";
    seconds(6);
    // 1200 + 2000 + 2 × 200 = 3600, which pays 36; the label keeps its text even though its font
    // file is gone.
    EXPECT_EQ(counters(screen, SmallGameClearingLayer::kSecondStageTag).back(), "+36");
    tap(rv::Vec2(568, 320));
    EXPECT_EQ(sectionsPassed, 1);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(ResultTest, ALevelWithoutARecordKeepsOnlyTheGold) {
    LogCapture log;
    profile()->gold = rv::Variant(10);
    // Created directly to choose chapter 7, so the test has to add it to the scene itself.
    rv::Ptr<TestMiniGame> miniGame = TestMiniGame::create(PuzzleGame, 7, 2);
    scene->addChild(miniGame);
    miniGame->win(10, 12, 1200, 0);
    EXPECT_TRUE(log.contains("SmallGameClearingLayer: chapter 7 has no level 2; only the gold is kept"));
    // 10 + (1200 + 2000) / 100 = 42.
    EXPECT_EQ(profile()->gold.asInt(), 42);
    EXPECT_TRUE(profile()->getChapterMessage(rv::Variant(7)).empty()) << "no chapter of one level";
    // The gold must reach the store file too, even though there is no level record to save with
    // it.
    EXPECT_EQ(game.save().backup()["gold"], 42);
}
