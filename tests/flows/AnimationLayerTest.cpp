// The mini-game intro as the level driver starts it: the shutters' and the fight's time lines,
// the typed case captions of chapter 1, the mini-game made under a black fade, and a whole level
// of two mini-games played through their result screens.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../game/MiniGameFixture.h"
#include "LevelScene.h"
#include "LogCapture.h"
#include "OstClass.h"
#include "engine/EventDispatcher.h"
#include "engine/Layer.h"

namespace {

// Adds an intro's view of the level to the mini-game fixture: a touch counter beneath everything,
// a way to find the intro layer, and helpers for time and UTF-8 text.
class IntroTest : public MiniGameTest {
protected:
    void SetUp() override {
        MiniGameTest::SetUp();
        writeMiniGameData();
    }
    // A layer at the bottom of the level that counts the touches reaching it.
    void listenBelow(SectionListScene* level) {
        rv::Ptr<rv::Layer> below = rv::Layer::create();
        rv::Ptr<rv::EventListenerTouchOneByOne> listener = rv::EventListenerTouchOneByOne::create();
        // The comma expression counts the touch and then returns true to claim it. The lambda
        // captures the fixture, so the listener must not outlive the test.
        listener->onTouchBegan = [this](rv::Touch*, rv::Event*) { return ++touchesBelow, true; };
        rv::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                                  below);
        // Order 0 puts the layer beneath the game at 1 and the intro at 2, so a touch arrives here
        // when nothing above has swallowed it.
        level->addChild(below, 0);
    }
    // Returns null once the intro has left the level, which the tests use to check that it is
    // gone.
    static AnimationLayer* intro(SectionListScene* level) {
        std::vector<AnimationLayer*> intros = childrenOf<AnimationLayer>(level);
        return intros.empty() ? nullptr : intros.front();
    }
    // The first `count` characters of `text`.
    static std::string characters(const std::string& text, int count) {
        // Counts UTF-8 characters, not bytes. After the first byte of a character the inner loop
        // runs on over its continuation bytes, those of the form 10xxxxxx. For "7中é" and a count
        // of 2 the end moves to 1 and then to 4. A count beyond the text returns all of it.
        size_t end = 0;
        for (int i = 0; i < count && end < text.size(); ++i) {
            ++end;
            while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
        }
        return text.substr(0, end);
    }
    // Tests advance in frames of 1/60 s. Adding 0.5 rounds to the nearest frame, so a product just
    // under a whole number doesn't lose one.
    static int frames(float seconds) { return static_cast<int>(seconds * 60 + 0.5f); }

    int touchesBelow = 0;
};

}  // namespace

TEST_F(IntroTest, TheGameStartsUnderABlackFadeWhenTheShuttersOpen) {
    struct Case {
        const char* entry;
        int level;
        SmallGameType type;
        int game;
        float gameStarts;  // seconds after the section starts
    };
    // In a smallGamePlay entry the first number picks the kind of game, 2 for the puzzle and 1 for
    // hide and seek, and the second is the game's number. A stage entry is a fight and has just
    // the number. The fight's intro brings its game half a second earlier.
    const Case cases[] = {
        {"smallGamePlay|2|1", 1, PuzzleGame, 1, 4},
        {"smallGamePlay|1|2", 2, HideAndSeekGame, 2, 4},  // chapter 1 level 2: no caption
        {"stage|2", 3, FightGame, 2, 3.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        writeSectionList(c.level, {c.entry, "end|0"});
        // The cases share one fixture, so both counters have to start from zero each time.
        gamesMade = 0;
        touchesBelow = 0;
        LogCapture log;
        SectionListScene* level = startLevel(c.level);
        ASSERT_TRUE(level);
        listenBelow(level);
        AnimationLayer* started = intro(level);
        ASSERT_TRUE(started);
        EXPECT_EQ(started->getLocalZOrder(), 2);
        EXPECT_EQ(started->getGameType(), c.type);
        EXPECT_EQ(started->getChapter(), 1);
        EXPECT_EQ(started->getLevel(), c.level);
        EXPECT_EQ(started->getGame(), c.game);
        EXPECT_TRUE(rv::SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded(kAtlas));

        // Stops two frames short of the start, at frame 238 for 4 s and 208 for 3.5 s, so the
        // checks pin the moment down from both sides: no game yet, then exactly one after two more
        // frames.
        step(frames(c.gameStarts) - 2);
        tap(rv::Vec2(100, 100));
        EXPECT_EQ(touchesBelow, 0) << "the intro swallows every touch";
        EXPECT_EQ(gamesMade, 0);
        step(2);
        ASSERT_EQ(gamesMade, 1);
        EXPECT_EQ(lastGame->getParent(), level);
        EXPECT_EQ(lastGame->getLocalZOrder(), 1);
        EXPECT_EQ(lastGame->getGameType(), c.type);
        EXPECT_EQ(lastGame->getLevelID(), c.level);
        EXPECT_EQ(lastGame->getGameID(), c.game);
        // The black cover is recognised by its picture name and has the same order as the game, 1,
        // which leaves it beneath the intro. Each match adds 1, so the count also catches a cover
        // added twice.
        int blacks = 0;
        for (const auto& child : level->getChildren())
            blacks +=
                child->getDescriptionDetail() == "smallGameCommon/black.png" && child->getLocalZOrder() == 1;
        EXPECT_EQ(blacks, 1);
        EXPECT_TRUE(intro(level)) << "the intro stays a second over the game";

        // Two frames beyond the intro's last second, to leave room for its removal.
        step(frames(1) + 2);
        EXPECT_FALSE(intro(level));
        EXPECT_TRUE(log.contains("~AnimationLayer"));
        EXPECT_EQ(level->getChildrenCount(), 2u) << "the listener's layer and the game; the black has faded";
        tap(rv::Vec2(100, 100));
        EXPECT_EQ(touchesBelow, 1) << "nothing of the intro blocks the game";
        EXPECT_EQ(gamesMade, 1);
    }
}

// The caption is typed between the shutters and the game, so the game has to wait for it. A tap
// during typing shows the rest at once and starts the fade; a tap during the fade must change
// nothing.
TEST_F(IntroTest, ChapterOnesCaseCaptionIsTypedAndATapShowsItWhole) {
    for (int levelID : {3, 4, 5}) {
        SCOPED_TRACE("level " + std::to_string(levelID));
        writeSectionList(levelID, {"smallGamePlay|1|1", "end|0"});
        gamesMade = 0;
        SectionListScene* level = startLevel(levelID);
        ASSERT_TRUE(level);
        AnimationLayer* started = intro(level);
        ASSERT_TRUE(started);
        std::string expected = AnimationLayer::caseCaption(HideAndSeekGame, 1, levelID);
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(std::count(expected.begin(), expected.end(), '|'), 3)
            << "heading, date, place, what happened";
        // Bars separate the parts in the stored caption, but on screen each is a line break.
        OstClass::replace(expected, "|", "\n");

        step(frames(4) + 1);
        ASSERT_TRUE(started->getCaptionLabel());
        EXPECT_EQ(started->getCaptionText(), expected);
        // The label exists already but stays empty until typing begins.
        EXPECT_EQ(started->getCaptionLabel()->getString(), "");
        // The first character a second later, then one every 0.15 s.
        step(frames(1));
        for (int shown = 1; shown <= 6; ++shown) {
            EXPECT_EQ(started->getCaptionLabel()->getString(), characters(expected, shown)) << shown;
            // The pointer is a byte offset into the text, so it moves by more than one for a
            // character of several bytes.
            EXPECT_EQ(started->getcharPointer(), static_cast<int>(characters(expected, shown).size()));
            // Nine frames are 0.15 s, the time between two characters.
            step(9);
        }

        tap(rv::Vec2(568, 100));
        EXPECT_EQ(started->getCaptionLabel()->getString(), expected);
        step(frames(1));
        // About halfway through the 2 s fade. The opacity is kept so that the second tap can be
        // shown not to bring the caption back to full.
        const int fading = started->getCaptionLabel()->getOpacity();
        EXPECT_LT(fading, 200);
        tap(rv::Vec2(568, 100));
        step();
        EXPECT_LE(started->getCaptionLabel()->getOpacity(), fading) << "a second tap does not start over";
        EXPECT_EQ(gamesMade, 0);
        step(frames(1));
        EXPECT_EQ(gamesMade, 1) << "the game starts as the caption has faded (2 s)";
        // Three more seconds would reveal a second game started by the second tap.
        seconds(3);
        EXPECT_EQ(gamesMade, 1);
        EXPECT_FALSE(intro(level));
    }
}

// The last character shows one tick before the tick that ends the caption; a tap in between
// still ends it (the typing stops with the tap, and nothing else would).
TEST_F(IntroTest, ATapAfterTheLastCharacterStillStartsTheGame) {
    for (bool tapped : {false, true}) {
        SCOPED_TRACE(tapped ? "tapped" : "left to itself");
        writeSectionList(3, {"smallGamePlay|1|1", "end|0"});
        gamesMade = 0;
        SectionListScene* level = startLevel(3);
        ASSERT_TRUE(level);
        AnimationLayer* started = intro(level);
        step(frames(5));
        // Steps frame by frame to stop at the very frame the last character appears, before the
        // tick that would end the caption. The guard limits the wait to 2000 frames, about 33 s,
        // so typing that stalls fails the test instead of hanging it.
        int guard = 0;
        while (started->getCaptionLabel()->getString() != started->getCaptionText() && guard++ < 2000) step();
        ASSERT_LT(guard, 2000);
        if (tapped) tap(rv::Vec2(568, 100));
        // 2.2 s covers the untapped run, one remaining tick of 0.15 s plus the 2 s fade, and so
        // the shorter tapped run too.
        step(frames(2.2f));
        EXPECT_EQ(gamesMade, 1);
        // Both the tap and the pending tick could end the caption; the longer wait shows that the
        // game is still made just once.
        seconds(2);
        EXPECT_EQ(gamesMade, 1);
    }
}

// Whatever the caption holds, the label never shows part of a character.
TEST_F(IntroTest, TheTypingWalksWholeCharacters) {
    rv::Ptr<AnimationLayer> layer = AnimationLayer::createAnimationLayer(HideAndSeekGame, 1, 3, 1);
    scene->addChild(layer);
    // The characters take 1, 3, 2 and 4 bytes, followed by the bar, shown as a line break, and b.
    // The pointer should therefore stop at 1, 4, 6, 10, 11 and 12.
    layer->animationAction1("7中é𝄞|b");
    const std::vector<std::string> shown = {"7", "7中", "7中é", "7中é𝄞", "7中é𝄞\n", "7中é𝄞\nb"};
    for (const std::string& text : shown) {
        // Each call types one character whatever time it is given. No frames are stepped here, so
        // the label moves by these calls alone.
        layer->typeText(0);
        EXPECT_EQ(layer->getCaptionLabel()->getString(), text);
        EXPECT_EQ(layer->getcharPointer(), static_cast<int>(text.size()));
    }
    // The call after the last character adds nothing and starts the fade, the single action
    // expected on the label.
    layer->typeText(0);
    EXPECT_EQ(layer->getCaptionLabel()->getNumberOfRunningActions(), 1u) << "complete: the caption fades";
    EXPECT_EQ(layer->getsentencePointer(), 0);
}

TEST_F(IntroTest, AMiniGameThatCannotBeMadeEndsTheSection) {
    // Stands in for a game that can't be built by returning an empty pointer.
    AnimationLayer::setGameFactory([](SmallGameType, int, int, int) { return rv::Ptr<SmallGameUILayer>(); });
    writeSectionList(1, {"smallGamePlay|2|9", "end|0"});
    LogCapture log;
    SectionListScene* level = startLevel(1);
    ASSERT_TRUE(level);
    // Just past the 4 s mark at which this kind of intro asks for its game.
    seconds(4.1f);
    EXPECT_TRUE(
        log.contains("AnimationLayer: mini-game 9 of type 0 (chapter 1, level 1) cannot be made; the "
                     "section ends"));
    EXPECT_TRUE(log.contains(">>>>end|0"));
    // The same value as after a level played to its end: the missing game doesn't stop the level
    // from being recorded.
    EXPECT_EQ(record(1)["locked"].asInt(), -1);
    // The end entry has led back to the level selection, which is now the first child of the
    // running scene.
    EXPECT_TRUE(dynamic_cast<LevelScene*>(
        rv::Director::getInstance()->getRunningScene()->getChildren().front().get()));
}

// Two mini-games in a row: the first result screen drops the shared atlas as it goes, and the
// second intro loads it again before its game needs it.
TEST_F(IntroTest, ALevelOfTwoMiniGamesPlaysThroughBothResultScreens) {
    writeSectionList(1, {"smallGamePlay|2|1", "stage|2", "end|0"});
    LogCapture log;
    SectionListScene* level = startLevel(1);
    ASSERT_TRUE(level);
    auto* cache = rv::SpriteFrameCache::getInstance();

    for (SmallGameType type : {PuzzleGame, FightGame}) {
        SCOPED_TRACE(type == PuzzleGame ? "puzzle" : "fight");
        // Long enough for either intro to reach its game, at 4 s for the puzzle and 3.5 s for the
        // fight.
        seconds(5);
        ASSERT_TRUE(lastGame);
        EXPECT_EQ(lastGame->getGameType(), type);
        EXPECT_TRUE(cache->getSpriteFrameByName("mark_time.png")) << "the HUD finds its frames";
        lastGame->win(10, 12, 1200, 0);
        // The fixture's reference is dropped, so from here on the level alone keeps the game
        // alive. The raw pointer serves to recognise it among the level's children and must not be
        // used after the tap below.
        TestMiniGame* playing = lastGame;
        lastGame.reset();
        // Gives the result screen time to play out; the game must still be in the level until a
        // tap dismisses it.
        seconds(9);
        EXPECT_EQ(childrenOf<TestMiniGame>(level), std::vector<TestMiniGame*>{playing});
        tap(rv::Vec2(568, 320));
        EXPECT_TRUE(childrenOf<TestMiniGame>(level).empty()) << "the tap takes the mini-game away";
    }
    // Each entry is logged once, so dismissing a result screen moves the level on by a single
    // entry.
    EXPECT_EQ(log.count(">>>>stage|2"), 1);
    EXPECT_EQ(log.count(">>>>end|0"), 1);
    EXPECT_EQ(gamesMade, 2);
    // Both games add to one record: 1200 is the score handed to win in each round, and 2000 and
    // 500 come on top, 4900 in all.
    EXPECT_EQ(record(1)["totalScore"].asInt(), 1200 + 2000 + 1200 + 500);
    EXPECT_EQ(record(1)["locked"].asInt(), -1);
}
