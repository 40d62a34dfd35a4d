// The story interpreter as the level drives it: lines run one after another, jumps, the end of
// an event, the skip button, and scripts that are broken in every way we know of.
#include <gtest/gtest.h>

#include "LogCapture.h"
#include "OstClass.h"
#include "QNMenuItemScale.h"
#include "StoryFixture.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListener.h"

namespace {

// Plays scripts on the stage that StoryFixture sets up. play() takes an event's lines and runs
// them, while open() runs an event whose script is already written. The tests then move time on
// with run() and frames(), and read the layer, the log, the stage's finished layers and the
// profile's list of played events.
class EventLayerTest : public StoryFixture {
protected:
    // The skip button, if the layer shows one.
    QNMenuItemScale* skipButton() const {
        // The button sits one level down, inside a child of the layer, so the children's children
        // are searched and nothing deeper.
        for (const auto& child : event->getChildren())
            for (const auto& item : child->getChildren())
                if (auto* skip = dynamic_cast<QNMenuItemScale*>(item.get())) return skip;
        return nullptr;
    }
    // An event enters this list when it reaches its end, not when it is opened.
    bool played(int id) const { return OstClass::containsValueVector(profile()->totalEventVec, id); }
};

TEST_F(EventLayerTest, ABackgroundAWaitAndTheEnd) {
    LogCapture log;
    // The columns used here are the line number, the action, the line to jump to (0 for the next
    // one) and, in fifth place, the action's value: picture 3 for the background, 1.5 seconds for
    // the wait.
    EventLayer* layer = play(101, {"1,scene,0,,3,,,,", "2,wait,0,,1.5,,,,", "3,fin,0,,,,,,"});
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getLocalZOrder(), 10);
    EXPECT_TRUE(log.contains("EventID:101"));
    EXPECT_TRUE(log.contains(">>>>>>>>>action scene"));
    rv::Sprite* background = layer->getBackground();
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->getLocalZOrder(), 1);
    EXPECT_EQ(background->getPosition(), rv::Vec2(568, 320));
    EXPECT_EQ(background->getOpacity(), 0);

    run(0.5);
    // The fade-in lasts one second, so halfway the opacity is about 255 / 2. The tolerance allows
    // for whole frames.
    EXPECT_NEAR(background->getOpacity(), 127, 2);
    run(0.5);
    EXPECT_EQ(background->getOpacity(), 255);
    // The wait starts once the fade is over, at 1.0 s, and so runs until 2.5 s. The checks that
    // follow look at 2.45 s and at 2.55 s.
    EXPECT_TRUE(log.contains(">>>>>>>>>action wait"));
    run(1.45);
    EXPECT_TRUE(stage->finishedLayers.empty()) << "still waiting";
    run(0.1);
    ASSERT_EQ(stage->finishedLayers.size(), 1u);
    EXPECT_EQ(stage->finishedLayers[0], layer);
    EXPECT_EQ(layer->getParent(), nullptr);
    EXPECT_TRUE(played(101));
    EXPECT_TRUE(log.contains("event layer delete"));
    // Another second, to show that the end is reported once and not again.
    run(1);
    EXPECT_EQ(stage->finishedLayers.size(), 1u);
}

TEST_F(EventLayerTest, AnotherBackgroundFadesOutChangesAndFadesIn) {
    EventLayer* layer = play(101, {"1,scene,0,,3,,,,", "2,scene,0,,1,,,,", "3,wait,0,,9,,,,"});
    rv::Sprite* background = layer->getBackground();
    rv::Texture2D* first = background->getTexture();
    // One second for the first fade-in and half a second for the fade-out. The texture changes in
    // the frame after that, while the sprite is invisible, and the new picture then takes another
    // half second to appear.
    run(1.5);
    EXPECT_EQ(background->getOpacity(), 0);
    frames(1);
    EXPECT_NE(background->getTexture(), first);
    EXPECT_EQ(background->getTexture(), rv::TextureCache::getInstance()->getTextureForKey("bg/scene_1.jpg"));
    EXPECT_EQ(layer->getBackground(), background) << "one background sprite, reused";
    run(0.5);
    EXPECT_EQ(background->getOpacity(), 255);
}

TEST_F(EventLayerTest, ColumnTwoJumpsForwardsAndBackwards) {
    play(102, {"1,say,3,,0,one,,,", "2,say,0,,0,two,,,", "3,say,0,,0,three,,,", "4,fin,0,,,,,,"});
    EXPECT_EQ(text(), "one");
    turnPage();
    EXPECT_EQ(text(), "three") << "line 1 jumps to line 3";
    turnPage();
    run(0.1);
    EXPECT_TRUE(ended());

    play(103, {"1,say,0,,0,A,,,", "2,say,1,,0,B,,,", "3,fin,0,,,,,,"});
    // Five pages are enough to go round the loop twice and start it again.
    for (const char* expected : {"A", "B", "A", "B", "A"}) {
        EXPECT_EQ(text(), expected);
        turnPage();
    }
    EXPECT_FALSE(ended()) << "line 2 loops back to line 1";
}

TEST_F(EventLayerTest, TheSkipButtonComesAfterAFullPlayAndEndsTheEventAtOnce) {
    // The picture takes about a second to come in. The pan then runs for 10 seconds without
    // holding up the next line, so the text is already there at 1.1 s.
    const std::vector<std::string> lines = {"1,cgin,0,,8,,,,", "2,cgmove,0,,10,,,,", "3,say,0,,0,pan,,,",
                                            "4,fin,0,,,,,,"};
    play(104, lines);
    EXPECT_EQ(skipButton(), nullptr) << "never played";
    run(1.1);
    EXPECT_EQ(text(), "pan");
    turnPage();
    // The page is turned early in the pan, so "fin" has to wait for nearly all of its 10 seconds.
    run(10.1);
    ASSERT_TRUE(ended());
    EXPECT_TRUE(played(104));

    // The script is still in place from the first play. What differs now is that the event is in
    // the played list, and that brings the skip button.
    EventLayer* again = open(104);
    QNMenuItemScale* skip = skipButton();
    ASSERT_NE(skip, nullptr);
    EXPECT_EQ(skip->convertToWorldSpaceAR(rv::Vec2::ZERO), rv::Vec2(1136 - 110, 640 - 80));
    EXPECT_EQ(skip->getParent()->getLocalZOrder(), 100);
    run(1.1);
    // With more than 5 of the 10 seconds left, the end seen one frame after the tap can only come
    // from the button.
    EXPECT_GT(again->getCGMoveTime(), 5) << "the pan has just begun";
    tap(skip);
    frames(1);
    EXPECT_TRUE(again->isEventEnded());
    EXPECT_EQ(again->getParent(), nullptr);
    EXPECT_EQ(stage->finishedLayers.size(), 2u);
    // Two plays give two finished layers but one entry in the list: a replay is not recorded a
    // second time.
    EXPECT_EQ(profile()->totalEventVec.size(), 1u);
}

TEST_F(EventLayerTest, TheEndWaitsForThePanStillRunning) {
    EventLayer* layer =
        play(105, {"1,cgin,0,,8,,,,", "2,cgmove,0,,4.5,,,,", "3,wait,0,,1.2,,,,", "4,fin,0,,,,,,"});
    // The picture is in at 1.0 s and the pan starts. The wait of 1.2 s runs beside it, so "fin" is
    // reached at about 2.2 s.
    run(1.0);
    EXPECT_EQ(layer->getCGMoveTime(), 4) << "4.5 s counts as 4 whole seconds";
    run(1.25);
    EXPECT_EQ(layer->getCGMoveTime(), 3) << "fin is reached with 3 seconds of pan left";
    // "fin" waits the 3 seconds left on the counter from the moment it is reached, so the end is
    // due at about 2.2 + 3 = 5.2 s. This check falls at 5.15 s and the last one at 5.35 s.
    run(2.9);
    EXPECT_FALSE(ended());
    run(0.2);
    EXPECT_TRUE(ended());
}

// Every broken script either goes on with its next line (here always "fin", so the event is
// recorded as played) or ends at once without being recorded; either way it logs what is wrong
// and leaves nothing on screen that swallows touches.
TEST_F(EventLayerTest, BrokenScriptsNeverStrandThePlayer) {
    // The log text is matched as a part of the output. goesOn tells whether the event must be
    // recorded as played. pickFirstAnswer is for the script that would otherwise wait for the
    // player's choice.
    struct Case {
        const char* name;
        int event;
        std::vector<std::string> lines;  // nothing: no script file at all
        const char* logged;
        bool goesOn;
        bool pickFirstAnswer = false;
    };
    const Case cases[] = {
        {"event number 0", 0, {}, "EventID有误！！！！！", false},
        {"no script file", 201, {}, "Event 不能为空", false},
        {"unknown action",
         202,
         {"1,dance,0,,,,,,", "2,fin"},
         "event 202 line 1: unknown action \"dance\"",
         false},
        {"blank line", 203, {"1,wait,0,,0,,,,", "", "3,fin"}, "event 203 line 2: unknown action \"\"", false},
        {"jump past the end",
         204,
         {"1,wait,9,,0,,,,", "2,fin"},
         "event 204 line 1: the next line would be line 9",
         false},
        {"negative jump",
         205,
         {"1,wait,-2,,0,,,,", "2,fin"},
         "event 205 line 1: the next line would be line -2",
         false},
        {"no fin", 206, {"1,wait,0,,0.1,,,,"}, "event 206 line 1: the next line would be line 2", false},
        {"jump of a choice past the end",
         207,
         {"1,choose,0,,1||Go||40,,,,"},
         "event 207 line 1: the next line would be line 40",
         false,
         true},
        {"short line",
         208,
         {"1,wait", "2,fin"},
         "event 208 line 1: \"wait\" reads 5 columns but the line has 2",
         true},
        {"out at an empty position",
         209,
         {"1,out,0,,3,left|0.5,,,", "2,fin"},
         "event 209 line 1: nobody stands at position 3",
         true},
        {"character without a picture",
         210,
         {"1,in,0,,,99,left|0.5,2,0", "2,fin"},
         "event 210 line 1: character 99 has no picture",
         true},
        {"position off the stage",
         211,
         {"1,in,0,,,5,left|0.5,7,0", "2,fin"},
         "event 211 line 1: character 5 cannot enter at position 7",
         true},
        {"pan without a picture",
         212,
         {"1,cgmove,0,,3,,,,", "2,fin"},
         "event 212 line 1: \"cgmove\" has no picture",
         true},
        {"zoom without a picture",
         213,
         {"1,cgscale,0,,2,1,,,", "2,fin"},
         "event 213 line 1: \"cgscale\" has no picture",
         true},
        {"cgout without a picture",
         214,
         {"1,cgout,0,,,,,,", "2,fin"},
         "event 214 line 1: \"cgout\" has no picture",
         true},
        {"shaking no picture",
         215,
         {"1,shake,0,,7,,,,", "2,fin"},
         "event 215 line 1: \"shake\" 7 has no picture",
         true},
        {"shaking no background",
         216,
         {"1,shake,0,,6,,,,", "2,fin"},
         "event 216 line 1: \"shake\" 6 has no background",
         true},
        {"missing background picture",
         217,
         {"1,scene,0,,77,,,,", "2,fin"},
         "event 217 line 1: background bg/scene_77.jpg is missing",
         true},
        {"choice without answers",
         218,
         {"1,choose,0,,,x||y,,,", "2,fin"},
         "event 218 line 1: \"choose\" has no answer",
         true},
        {"move off the stage",
         219,
         {"1,in,0,,,5,left|0,2,0", "2,move,0,,2,8,0,,", "3,fin"},
         "event 219 line 2: cannot move to position 8",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new stage for each case, so that the count of finished layers below starts from zero.
        startScene(1136, 640);
        profile()->totalEventVec.clear();
        // Whatever lies beneath the story must get the player's touches back.
        int touchesBelow = 0;
        auto below = rv::EventListenerTouchOneByOne::create();
        // The counter is raised before the comparison, so the result is true and the listener
        // claims the touch.
        below->onTouchBegan = [&touchesBelow](rv::Touch*, rv::Event*) { return ++touchesBelow > 0; };
        // Bound to the stage in the scene graph, the listener gets a touch after the nodes drawn
        // above it. A story layer left behind could therefore swallow the tap at the end.
        rv::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(below,
                                                                                                  stage);

        LogCapture log;
        // Without lines no file is written, which is the very condition the first two cases need.
        if (!c.lines.empty()) writeScript(c.event, c.lines);
        EventLayer* layer = open(c.event);
        ASSERT_NE(layer, nullptr);
        if (c.pickFirstAnswer) {
            rv::Node* panel = layer->getChildByTag(4);
            ASSERT_NE(panel, nullptr);
            tap(panel->getChildren()[0]->getChildByTag(0));
        }
        run(1.5);
        EXPECT_TRUE(log.contains(c.logged)) << c.logged;
        EXPECT_TRUE(layer->isEventEnded());
        EXPECT_EQ(layer->getParent(), nullptr);
        EXPECT_EQ(stage->finishedLayers.size(), 1u);
        // Tells the two outcomes apart: both remove the layer and report it as finished, but the
        // event is recorded only if "fin" was reached.
        EXPECT_EQ(OstClass::containsValueVector(profile()->totalEventVec, c.event), c.goesOn)
            << (c.goesOn ? "went on to fin" : "ended early: not played");
        tap(rv::Vec2(568, 320));
        // Exactly one touch: the tap just made got through, and the earlier tap on an answer did
        // not reach what lies beneath.
        EXPECT_EQ(touchesBelow, 1);
    }
}

}  // namespace
