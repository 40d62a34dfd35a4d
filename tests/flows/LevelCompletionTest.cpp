/*
 * Plays a level to its closing entry and checks what that leaves behind: the locked values of this
 * level and the next in memory and in the save, a newly opened chapter, and the scene that
 * follows. Tests first set up a chapter, then write its section list and start the level. In the
 * values checked here, -1 marks a finished level, 0 an open one and 1 one that is still locked.
 * After "end" the records are checked in the frame where the entry starts, and the next scene one
 * step later.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "GameManager.h"
#include "LevelFlow.h"
#include "LevelScene.h"
#include "LogCapture.h"
#include "MapScene.h"
#include "StartScene.h"
#include "engine/Label.h"
#include "engine/Layer.h"

// The level ends are played after a section that ends on the next frame (an animation that
// cannot be played), so that they start inside a running scene's frame as they do in the game.
class LevelCompletion : public LevelFlow {
protected:
    // Chapter 3 has levels 1 and 2 in its section list; chapter 4 has 5 levels in the table.
    void SetUp() override {
        LevelFlow::SetUp();
        writeChapterDetails({{3, 2}, {4, 5}, {11, 1}});
    }
    // Plays `closing` as the level's last entry and runs until it has started.
    void finishLevel(int chapter, int level, const std::string& closing, int levelsInList = 2) {
        // The other levels get a filler entry, since what matters is how many there are: with two
        // in the list, level 2 is the last and level 1 is not. The movie entry is the section that
        // ends on the next frame, so the single step() below reaches `closing`.
        Levels levels;
        for (int l = 1; l <= levelsInList; ++l) levels[std::to_string(l)] = {"end|0"};
        levels[std::to_string(level)] = {"movie|0", closing};
        writeSectionList(chapter, levels);
        startLevel(chapter, level);
        step();
    }
    // Reads the saved copy, not the profile in memory, under a key such as chapterMessageMap_3|1.
    // The two fallback texts tell a record without the field from a record that does not exist.
    std::string savedLocked(int chapter, int level) {
        auto saved = game.save().backup();
        std::string key = "chapterMessageMap_" + std::to_string(chapter) + "|" + std::to_string(level);
        return saved.contains(key) ? saved[key].value("locked", "<none>") : "<no record>";
    }
    // With `shown` false, any other running scene passes, even one that is none of these three.
    void expectScene(const char* name, bool shown) {
        bool isLevelList = runningLayer<LevelScene>(), isMap = runningLayer<MapScene>();
        bool isTitle = runningLayer<StartScene>();
        std::string running = isLevelList ? "LevelScene" : isMap ? "MapScene" : isTitle ? "StartScene" : "other";
        EXPECT_EQ(running == name, shown) << "running: " << running;
    }
};

TEST_F(LevelCompletion, FirstCompletionMarksTheLevelAndOpensTheNext) {
    openChapter(3, 2);
    finishLevel(3, 1, "end|0");
    EXPECT_EQ(locked(3, 1), -1);
    EXPECT_EQ(locked(3, 2), 0);
    EXPECT_EQ(savedLocked(3, 1), "-1");
    EXPECT_EQ(savedLocked(3, 2), "0");
    step();
    expectScene("LevelScene", true);
}

TEST_F(LevelCompletion, ReplayOfAFinishedLevelWritesNothing) {
    openChapter(3, 2, {{1, -1}});
    // Taken after the chapter is set up, so the comparison covers both starting and finishing the
    // level. Level 2 stays at 1, because a replay opens nothing.
    const std::string before = game.save().read("OUD_Default.bin");
    finishLevel(3, 1, "end|0");
    EXPECT_EQ(game.save().read("OUD_Default.bin"), before);
    EXPECT_EQ(locked(3, 2), 1);
    step();
    expectScene("LevelScene", true);
}

TEST_F(LevelCompletion, LastLevelOfAChapterOpensTheNextOne) {
    openChapter(3, 2, {{2, 0}});
    LogCapture log;
    finishLevel(3, 2, "end|0");
    EXPECT_EQ(locked(3, 2), -1);
    EXPECT_TRUE(log.contains(">>>>>>openNewChapter"));
    EXPECT_TRUE(GameManager::getInstance()->newChapterOpened);
    // Five records, as the table in SetUp gives chapter 4: the first is open, the fifth locked,
    // and there is no sixth.
    EXPECT_EQ(profile()->getChapterMessage(rv::Variant(4)).size(), 5u);
    EXPECT_EQ(locked(4, 1), 0);
    EXPECT_EQ(locked(4, 5), 1);
    EXPECT_EQ(savedLocked(4, 5), "1") << "the new chapter is saved";
    EXPECT_EQ(savedLocked(4, 6), "<no record>");
    step();
    expectScene("MapScene", true);
}

TEST_F(LevelCompletion, LastChapterOpensNothing) {
    openChapter(1, 11);
    openChapter(11, 1);
    LogCapture log;
    // A list of one level makes level 1 the last, yet no record for chapter 12 may appear.
    finishLevel(11, 1, "end|0", 1);
    EXPECT_EQ(locked(11, 1), -1);
    EXPECT_EQ(savedLocked(11, 1), "-1");
    EXPECT_FALSE(log.contains("openNewChapter"));
    EXPECT_FALSE(GameManager::getInstance()->newChapterOpened);
    EXPECT_EQ(profile()->chapterMessageMap.count("12"), 0u);
    step();
    expectScene("MapScene", true);
}

TEST_F(LevelCompletion, UnreadableListAtTheEndCountsAsNotTheLastLevel) {
    openChapter(3, 2, {{2, 0}});
    writeSectionList(3, {{"1", {"end|0"}}, {"2", {"movie|0", "end|0"}}});
    LogCapture log;
    startLevel(3, 2);
    // Removed only after startLevel, which still needs the list; the step below then reaches the
    // end of the level without it. The level is still marked finished, but no chapter opens.
    std::filesystem::remove(rv::FileUtils::getInstance()->fullPathForFilename("sectionList_3.plist"));
    step();
    EXPECT_TRUE(log.contains("sectionList_3.plist cannot be read at the end of level 2"));
    EXPECT_EQ(locked(3, 2), -1);
    EXPECT_FALSE(log.contains("openNewChapter"));
    // The chapter was opened with two levels, so level 3 must still have no record.
    EXPECT_EQ(profile()->getLevelMessage(rv::Variant(3), rv::Variant(3)).size(), 0u) << "no record made up";
    step();
    expectScene("LevelScene", true);
}

TEST_F(LevelCompletion, OverShowsTheCardThenTheTitle) {
    openChapter(3, 2);
    finishLevel(3, 1, "over|0");
    // The card began in this frame.
    EXPECT_EQ(locked(3, 1), -1);
    EXPECT_EQ(savedLocked(3, 1), "-1");
    EXPECT_EQ(locked(3, 2), 1) << "over opens nothing";
    EXPECT_FALSE(GameManager::getInstance()->newChapterOpened);

    // The card and its text are direct children of the level scene, which is still running, with
    // the text one step above the card in z-order.
    SectionListScene* level = driver();
    ASSERT_TRUE(level);
    auto cards = childrenOf<rv::LayerColor>(level);
    auto texts = childrenOf<rv::Label>(level);
    ASSERT_EQ(cards.size(), 1u);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(cards[0]->getLocalZOrder(), 100);
    EXPECT_EQ(cards[0]->getColor(), rv::Color3B(255, 255, 255));
    EXPECT_EQ(cards[0]->getOpacity(), 255);
    EXPECT_EQ(texts[0]->getString(), "未完待续");
    EXPECT_EQ(texts[0]->getLocalZOrder(), 101);
    EXPECT_EQ(texts[0]->getPosition(), rv::Vec2(568, 320));

    // Steps count as 1/60 s: 120 frames, then 126 more make 246 (4.1 s), 59 more make 305, and the
    // last one makes 306 (5.1 s), when the title takes over.
    step(2 * 60);  // 2.0 s: faded out, not back yet
    EXPECT_EQ(texts[0]->getOpacity(), 0);
    step(2 * 60 + 6);  // 4.1 s: faded in
    EXPECT_EQ(texts[0]->getOpacity(), 255);
    step(59);  // one frame short of 5.1 s
    expectScene("StartScene", false);
    step();
    expectScene("StartScene", true);
}
