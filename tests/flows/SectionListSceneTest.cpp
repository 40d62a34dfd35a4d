/*
 * Drives levels from small section lists written by the tests and checks which entry plays, when
 * the next one starts and how a level ends. A test writes the list, opens the chapter and starts a
 * level; the SectionListScene then logs each entry behind ">>>>" as it starts it. Entries end
 * either through the "passSection" broadcast or through onEventFin, and the tests trigger these by
 * hand or step frames until they happen. The log, the child layers and the stored lock values
 * together show the outcome.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "AnimationLayer.h"
#include "EventLayer.h"
#include "LevelFlow.h"
#include "LevelScene.h"
#include "LogCapture.h"
#include "RC4Base64.h"
#include "RivtanSettings.h"
#include "engine/Director.h"

namespace {

// Index of the first captured line containing `text`, or -1.
int lineOf(const LogCapture& log, const std::string& text) {
    const auto& lines = log.lines();
    auto found = std::find_if(lines.begin(), lines.end(),
                              [&](const std::string& line) { return line.find(text) != std::string::npos; });
    return found == lines.end() ? -1 : static_cast<int>(found - lines.begin());
}

}  // namespace

class SectionDriver : public LevelFlow {
protected:
    // The story script "csv/<event>.csv", enciphered as the game ships it.
    void writeScript(int event, const std::string& lines) {
        // The encrypted text comes back as a malloc'd C string, so it is released with free rather
        // than delete, and it stays alive until writeData has returned.
        std::unique_ptr<char, decltype(&std::free)> text(rc4_base64_encrypt(RIVTAN_CSV_KEY, lines.c_str()),
                                                         &std::free);
        game.writeData("csv/" + std::to_string(event) + ".csv", text.get());
    }
};

TEST_F(SectionDriver, PlaysTheEntriesOneAfterAnother) {
    // The script has two rows: a wait of one second, then the fin that ends the story.
    writeScript(101, "1,wait,0,,1,,,,\r\n2,fin,0,,,,,,\r\n");
    writeSectionList(2, {{"1", {"story|101", "stage|3", "end|0"}}, {"2", {"end|0"}}});
    openChapter(2, 2);
    LogCapture log;
    startLevel(2, 1);
    SectionListScene* level = driver();
    ASSERT_TRUE(level);
    std::vector<EventLayer*> stories = childrenOf<EventLayer>(level);
    ASSERT_EQ(stories.size(), 1u);
    EXPECT_EQ(stories[0]->getActionEventID(), 101);
    EXPECT_EQ(stories[0]->getLocalZOrder(), 10);
    // The counter is already 1 while entry 0 plays, so it holds the number of entries started,
    // which is also the index of the next one.
    EXPECT_EQ(level->getdealyCount(), 1);

    // The story waits a second, then ends and starts the stage's intro.
    int frames = 0;
    // The limit of 300 frames turns an intro that never comes into a failed check instead of an
    // endless loop.
    while (childrenOf<AnimationLayer>(level).empty() && frames < 300) {
        step();
        ++frames;
    }
    // One second is 60 frames; the margin of 2 allows for the frames spent on starting and ending
    // the story.
    EXPECT_NEAR(frames, 60, 2);
    ASSERT_EQ(childrenOf<AnimationLayer>(level).size(), 1u);
    EXPECT_EQ(childrenOf<AnimationLayer>(level)[0]->getGame(), 3);
    EXPECT_TRUE(childrenOf<EventLayer>(level).empty());
    EXPECT_EQ(level->getdealyCount(), 2);
    EXPECT_FALSE(log.contains(">>>>end|0"));

    // The fight's result screen ends the section with the broadcast.
    rv::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent("passSection");
    // Reaching "end|0" stores -1 for the finished level and 0 for the next one, which is now open.
    EXPECT_EQ(locked(2, 1), -1);
    EXPECT_EQ(locked(2, 2), 0);
    // The level list becomes the running scene only on the next frame, so a step is needed before
    // looking for it.
    step();
    EXPECT_TRUE(runningLayer<LevelScene>());

    // The story ran to its "fin" line, not into a fault, before the stage started.
    EXPECT_GE(lineOf(log, ">>>>>>>>>action fin"), 0);
    EXPECT_LT(lineOf(log, ">>>>>>>>>action fin"), lineOf(log, ">>>>stage|3"));
    EXPECT_FALSE(log.contains("EventLayer: event 101"));
}

TEST_F(SectionDriver, MiniGameEntriesStartTheIntroOfTheirKind) {
    struct Case {
        const char* entry;
        SmallGameType type;
        int game;
    };
    // A stage entry carries only the game number. A smallGamePlay entry has the type first and the
    // game second: "smallGamePlay|2|6" is game 6 of type 2, the puzzle.
    const Case cases[] = {
        {"stage|3", FightGame, 3},
        {"smallGamePlay|1|4", HideAndSeekGame, 4},
        {"smallGamePlay|2|6", PuzzleGame, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        writeSectionList(1, {{"1", {"end|0"}}, {"2", {c.entry, "end|0"}}});
        // The test starts at level 2, so the chapter is opened with that level's lock value
        // already at 0.
        openChapter(1, 2, {{2, 0}});
        LogCapture log;
        startLevel(1, 2);
        EXPECT_TRUE(log.contains(std::string(">>>>") + c.entry));
        SectionListScene* level = driver();
        ASSERT_TRUE(level);
        std::vector<AnimationLayer*> intros = childrenOf<AnimationLayer>(level);
        ASSERT_EQ(intros.size(), 1u);
        EXPECT_EQ(intros[0]->getLocalZOrder(), 2);
        EXPECT_EQ(intros[0]->getGameType(), c.type);
        EXPECT_EQ(intros[0]->getChapter(), 1);
        EXPECT_EQ(intros[0]->getLevel(), 2);
        EXPECT_EQ(intros[0]->getGame(), c.game);
        EXPECT_EQ(level->getdealyCount(), 1);
        // Two frames without a broadcast show that the driver waits for the mini-game instead of
        // running on to the end entry.
        step(2);
        EXPECT_FALSE(log.contains(">>>>end|0")) << "the mini-game's result screen ends the section";
    }
}

TEST_F(SectionDriver, EachFinishedSectionMovesTheCounterOnByOne) {
    writeSectionList(1, {{"1", {"story|11", "story|12", "story|13", "end|0"}}});
    openChapter(1, 1);
    LogCapture log;
    startLevel(1, 1);
    SectionListScene* level = driver();
    ASSERT_TRUE(level);
    EXPECT_EQ(level->getdealyCount(), 1);
    // One ">>>>" line is logged for each entry started, so this count must keep pace with the
    // counter. No frame is stepped in this test, so only the two explicit endings below can move
    // it.
    EXPECT_EQ(log.count(">>>>"), 1);

    // A movie or a result screen ends its section with the broadcast...
    rv::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent("passSection");
    EXPECT_EQ(level->getdealyCount(), 2);
    EXPECT_EQ(log.count(">>>>"), 2);
    EXPECT_TRUE(log.contains(">>>>story|12"));

    // ...a story layer by calling its parent back.
    level->onEventFin(nullptr);
    EXPECT_EQ(level->getdealyCount(), 3);
    EXPECT_EQ(log.count(">>>>"), 3);
    EXPECT_TRUE(log.contains(">>>>story|13"));
}

TEST_F(SectionDriver, UnplayableListsGoBackToTheLevelList) {
    struct Case {
        const char* name;
        const char* plist;  // the dictionary's body; null: no section list at all
        int level;
        std::vector<std::string> logged;
    };
    const std::string sevenEnd = "<key>7</key><array><string>end|0</string></array>";
    // The case with no list has to stay first, because later cases write sectionList_4.plist and
    // the file would then exist. The remaining cases break the list at a different level of detail
    // each, from a missing level down to a missing game number. In the list without an end,
    // "movie|0" is logged first and the fault appears only when item 1 is wanted.
    const Case cases[] = {
        {"no section list", nullptr, 1, {"sectionList_4.plist, level 1: the file is missing"}},
        {"level not in the list", "<key>1</key><array><string>end|0</string></array>", 2,
         {"sectionList_4.plist, level 2: the file has no such level"}},
        {"level that is not a list", "<key>3</key><string>story|101</string>", 3,
         {"sectionList_4.plist, level 3: the level's value is not a list"}},
        {"entry with one field", "<key>5</key><array><string>story</string></array>", 5,
         {"sectionList_4.plist, level 5: item 0 \"story\" has only one field"}},
        {"unknown kind (case matters)", "<key>5</key><array><string>Story|101</string></array>", 5,
         {"level 5: item 0 \"Story|101\" is of unknown kind \"Story\""}},
        {"game type 3", "<key>5</key><array><string>smallGamePlay|3|1</string></array>", 5,
         {"level 5: item 0 \"smallGamePlay|3|1\" has game type 3 (1 or 2 expected)"}},
        {"game without a number", "<key>5</key><array><string>smallGamePlay|1</string></array>", 5,
         {"level 5: item 0 \"smallGamePlay|1\" has no game number"}},
        {"list without end", "<key>6</key><array><string>movie|0</string></array>", 6,
         {">>>>movie|0", "sectionList_4.plist, level 6: no item 1: the list ends without \"end\" or \"over\""}},
        {"empty list", "<key>6</key><array/>", 6, {"level 6: no item 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.plist) writePlist("sectionList_4.plist", c.plist);
        // The level under test starts at 0, so the check after the run can tell an untouched level
        // from a finished one, which would be -1.
        openChapter(4, 7, {{c.level, 0}});
        LogCapture log;
        startLevel(4, c.level);
        // Gives the change back to the level list time to take effect before the running scene is
        // checked.
        step(2);
        for (const std::string& line : c.logged) EXPECT_TRUE(log.contains(line)) << line;
        EXPECT_TRUE(log.contains("; back to the level list"));
        EXPECT_TRUE(runningLayer<LevelScene>());
        EXPECT_EQ(locked(4, c.level), 0) << "an unplayable level is not finished";
        EXPECT_EQ(log.count(">>>>end"), 0);
    }
}

TEST_F(SectionDriver, ADriverListensOnlyWhileItLives) {
    writeSectionList(1, {{"1", {"movie|0", "end|0"}}});
    openChapter(1, 1);
    quietClock();
    rv::EventDispatcher* events = rv::Director::getInstance()->getEventDispatcher();
    int heard = 0;
    // The test's own listener proves that the later broadcast really was delivered, so silence
    // from the driver cannot be due to a lost event.
    events->addCustomEventListener("passSection", [&](rv::EventCustom*) { ++heard; });
    // Taken after the test's listener is added, so the driver's own listener is the only
    // difference expected below.
    const size_t before = events->getListenerCount();
    LogCapture log;
    {
        // Creating the scene is enough to start the first entry and register the listener; it is
        // never run by the director. The Ptr is the sole owner, so leaving the block destroys it.
        rv::Ptr<SectionListScene> level = SectionListScene::create(1, 1);
        ASSERT_TRUE(level);
        EXPECT_EQ(events->getListenerCount(), before + 1);
    }
    EXPECT_TRUE(log.contains("~SectionListScene"));
    EXPECT_EQ(events->getListenerCount(), before);
    events->dispatchCustomEvent("passSection");
    EXPECT_EQ(heard, 1);
    // The one line is "movie|0" from the creation. A driver still listening would have answered
    // the broadcast by starting "end|0", making it two.
    EXPECT_EQ(log.count(">>>>"), 1);
}
