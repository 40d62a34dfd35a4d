// Characters on the five stage positions, story pictures, shakes and choices.
#include <gtest/gtest.h>

#include <cmath>

#include "OstClass.h"
#include "StoryFixture.h"
#include "engine/Menu.h"

namespace {

class StoryStageTest : public StoryFixture {
protected:
    // The answer button with index `i` of the choice panel on screen.
    rv::Node* answer(int i) const {
        // Tag 4 is the panel; its first child is the menu, whose buttons carry their index as tag.
        // The result is null when no panel is up.
        rv::Node* panel = event->getChildByTag(4);
        if (!panel || panel->getChildren().empty()) return nullptr;
        return panel->getChildren()[0]->getChildByTag(i);
    }
};

TEST_F(StoryStageTest, ACharacterWalksInFromTheRightOntoTheBaseLine) {
    play(401, {"1,in,0,,,101,right|0.5,4,0", "2,wait,0,,9,,,,"});
    NPCSprite* walker = at(4);
    ASSERT_NE(walker, nullptr);
    // The tag is 100 plus the position.
    EXPECT_EQ(walker->getTag(), 104);
    EXPECT_EQ(walker->getLocalZOrder(), 2);
    EXPECT_EQ(walker->getAnchorPoint(), rv::Vec2(0.5f, 0));
    EXPECT_EQ(walker->getPosition(), rv::Vec2(1.5f * 1136, -168))
        << "a 640-high view stands characters at 640 - 808";
    run(0.25);
    EXPECT_NEAR(walker->getPositionX(), (1704 + 788) / 2.0f, 1);
    EXPECT_EQ(event->getActionEventPoint(), 1) << "still entering";
    run(0.25);
    EXPECT_EQ(walker->getPosition(), rv::Vec2(788, -168));
    // One more frame lets the story see that the entrance has ended.
    frames(1);
    EXPECT_EQ(event->getActionEventPoint(), 2);
}

TEST_F(StoryStageTest, OnATallViewCharactersStandOnTheBottomEdge) {
    startScene(1136, 852);
    play(402, {"1,in,0,,,5,left|0.5,1,2", "2,in,0,,,7,fadein|0.4,5,0", "3,wait,0,,9,,,,"});
    NPCSprite* left = at(1);
    ASSERT_NE(left, nullptr);
    // 852 - 808 would put the feet at 44, above the bottom edge, so y is held at 0.
    EXPECT_EQ(left->getPosition(), rv::Vec2(-0.5f * 1136, 0));
    run(0.5);
    EXPECT_EQ(left->getPosition(), rv::Vec2(196, 0));
    NPCSprite* fading = at(5);
    ASSERT_NE(fading, nullptr);
    EXPECT_EQ(fading->getPosition(), rv::Vec2(940, 0));
    // A fade of 0.4 s is 24 frames, about 11 of opacity each, so this allows for two frames at
    // most.
    EXPECT_LT(fading->getOpacity(), 30);
    run(0.45);
    EXPECT_EQ(fading->getOpacity(), 255);
}

TEST_F(StoryStageTest, EnteringAnOccupiedPositionReplacesTheCharacterAtOnce) {
    // The newcomer needs a second to walk in, yet the first character must be gone after one
    // frame. Both would carry tag 102, which is what the count below looks for.
    play(403, {"1,in,0,,,5,left|0,2,0", "2,in,0,,,7,left|1,2,0", "3,wait,0,,9,,,,"});
    frames(1);
    NPCSprite* newcomer = at(2);
    ASSERT_NE(newcomer, nullptr);
    EXPECT_EQ(newcomer->getNPCID(), 7);
    int atTwo = 0;
    for (const auto& child : event->getChildren()) atTwo += child->getTag() == 102;
    EXPECT_EQ(atTwo, 1) << "the first character has left the stage";
}

TEST_F(StoryStageTest, AMovedCharacterIsFoundAtItsNewPosition) {
    play(404, {"1,in,0,,,101,left|0,2,0", "2,move,0,,2,4,0.5,,", "3,say,0,,101,here,,,",
               "4,out,0,,4,right|0.5,,", "5,wait,0,,9,,,,"});
    rv::Ptr<NPCSprite> mover = at(2);
    ASSERT_NE(mover, nullptr);
    frames(1);
    // The new position counts from the start of the move, while the walk still has most of its 0.5
    // s to go.
    EXPECT_EQ(at(2), nullptr);
    EXPECT_EQ(at(4), mover.get());
    run(0.5);
    EXPECT_EQ(mover->getPosition(), rv::Vec2(788, -168));
    frames(1);
    EXPECT_EQ(text(), "here");
    run(0.1);
    EXPECT_FLOAT_EQ(mover->getScale(), 1.02f) << "the speaker is found by number at position 4";
    turnPage();
    run(0.5);
    EXPECT_EQ(mover->getParent(), nullptr) << "out at 4 took it away";
    EXPECT_EQ(at(4), nullptr);
    frames(1);
    EXPECT_EQ(event->getActionEventPoint(), 5);
}

TEST_F(StoryStageTest, ExpressionsAndMirroringFromTheScript) {
    // emote names a character by number, here 5, while flip names a position, here 2.
    play(405, {"1,in,0,,,5,left|0,2,0", "2,emote,0,,5,4,,,", "3,flip,0,,2,,,,", "4,wait,0,,9,,,,"});
    frames(2);
    ASSERT_NE(at(2)->getFaceSprite(), nullptr);
    EXPECT_EQ(at(2)->getemote(), 4);
    run(0.5);
    EXPECT_TRUE(at(2)->isFlippedX());
    EXPECT_EQ(at(2)->getFaceSprite()->getPositionX(), 340);
    EXPECT_EQ(event->getActionEventPoint(), 3);
    run(1);
    EXPECT_EQ(event->getActionEventPoint(), 4);
}

TEST_F(StoryStageTest, APictureFlashesInIsUnlockedOnceAndChangesUnderTheWhite) {
    EventLayer* layer =
        play(406, {"1,cgin,0,,12,,,,", "2,cgin,0,,12,,,,", "3,cgin,0,,13,,,,", "4,wait,0,,9,,,,"});
    rv::Sprite* picture = layer->getPicture();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getLocalZOrder(), 3);
    ASSERT_NE(layer->getFlash(), nullptr);
    EXPECT_EQ(layer->getFlash()->getOpacity(), 255) << "the first picture comes in under white";
    run(1);
    frames(1);
    EXPECT_EQ(layer->getActionEventPoint(), 2);
    EXPECT_EQ(layer->getPicture(), picture);
    EXPECT_EQ(layer->getFlash()->getOpacity(), 0);
    run(2);
    EXPECT_EQ(layer->getActionEventPoint(), 3) << "a change of picture takes 2 s";
    // Halfway through the change the white is at its fullest. The texture is exchanged there, so
    // the switch isn't seen.
    run(1);
    EXPECT_EQ(layer->getFlash()->getOpacity(), 255);
    frames(1);
    EXPECT_EQ(picture->getTexture(), rv::TextureCache::getInstance()->getTextureForKey("cg/cg_13.jpg"));
    run(1);

    const rv::VariantList& photos = profile()->photoEventVec;
    ASSERT_EQ(photos.size(), 2u);
    EXPECT_EQ(photos[0].asString(), "12");
    EXPECT_EQ(photos[1].asString(), "13");
}

TEST_F(StoryStageTest, APanCountsWholeSecondsAndSlidesTheExcessWidth) {
    EventLayer* layer = play(407, {"1,cgin,0,,8,,,,", "2,cgmove,0,,4.5,,,,", "3,wait,0,,9,,,,"});
    run(1);
    frames(1);
    // 4.5 s is cut to 4.
    EXPECT_EQ(layer->getCGMoveTime(), 4);
    EXPECT_EQ(layer->getActionEventPoint(), 3) << "the story goes on while the picture pans";
    run(5.6);
    EXPECT_NEAR(layer->getPicture()->getPositionX(), 568 - 568, 1e-3) << "slid left by 1704 - 1136";
    EXPECT_EQ(layer->getCGMoveTime(), 0);

    // Half a second holds no whole second, so the count is 0.
    EventLayer* quick = play(408, {"1,cgin,0,,8,,,,", "2,cgmove,0,,0.5,,,,", "3,wait,0,,9,,,,"});
    run(1);
    frames(1);
    EXPECT_EQ(quick->getCGMoveTime(), 0);
}

TEST_F(StoryStageTest, ShakesEndWhereTheyBeganAndTheStoryGoesOnAfterASecond) {
    play(409, {"1,scene,0,,1,,,,", "2,in,0,,,5,left|0,2,0", "3,shake,0,,3,,,,", "4,shake,0,,2,,,,",
               "5,shake,0,,6,,,,", "6,wait,0,,9,,,,"});
    run(1);
    frames(2);
    EXPECT_EQ(event->getActionEventPoint(), 3) << "shake 3 with nobody there";
    run(0.9);
    EXPECT_EQ(event->getActionEventPoint(), 3);
    run(0.15);
    EXPECT_EQ(event->getActionEventPoint(), 4);
    run(0.2);
    EXPECT_GT(std::abs(at(2)->getPositionX() - 348), 1) << "shaking";
    run(0.35);
    EXPECT_NEAR(at(2)->getPositionX(), 348, 1e-3);
    run(0.5);
    EXPECT_EQ(event->getActionEventPoint(), 5);
    run(0.2);
    EXPECT_FLOAT_EQ(event->getBackground()->getScale(), 1.1f);
    run(0.4);
    EXPECT_FLOAT_EQ(event->getBackground()->getScale(), 1.0f);
    EXPECT_NEAR(event->getBackground()->getRotation(), 0, 1e-3);
}

TEST_F(StoryStageTest, AnAnswerDecidesTheNextLine) {
    std::vector<std::string> lines;
    for (int n = 1; n <= 30; ++n)
        lines.push_back(std::to_string(n) + ",say,0,,0,line " + std::to_string(n) + ",,,");
    lines[0] = "1,choose,0,,1||Yes||12,2||No||20,,";

    play(410, lines);
    ASSERT_NE(answer(0), nullptr);
    rv::Node* panel = event->getChildByTag(4);
    EXPECT_EQ(panel->getLocalZOrder(), 4);
    EXPECT_EQ(panel->getPosition(), OstClass::shared()->getOriginPoint() + rv::Vec2(370, 410));
    EXPECT_TRUE(answer(0)->isVisible());
    EXPECT_TRUE(answer(1)->isVisible());
    EXPECT_FALSE(answer(2)->isVisible()) << "an empty column shows no button";
    // Buttons are 96 apart going down from 374, so the second is at 278.
    EXPECT_EQ(answer(1)->getPosition(), rv::Vec2(290, 374 - 96));
    tap(rv::Vec2(568, 600));
    EXPECT_NE(event->getChildByTag(4), nullptr) << "taps beside the buttons do nothing";
    tap(answer(0));
    EXPECT_EQ(event->getChildByTag(4), nullptr);
    EXPECT_EQ(text(), "line 12");

    play(411, lines);
    tap(answer(1));
    EXPECT_EQ(text(), "line 20");

    lines[0] = "1,choose,0,,1||Yes||0,2||No||20,,";
    play(412, lines);
    tap(answer(0));
    EXPECT_EQ(text(), "line 2") << "jump 0 goes on with the next line";

    lines[0] = "1,choose,30,,1||Yes||12,2||No||20,,";
    play(413, lines);
    tap(answer(1));
    EXPECT_EQ(text(), "line 30") << "column 2 overrides every answer";
    // None of the four choices has added to the profile's event list.
    EXPECT_TRUE(profile()->totalEventVec.empty());
}

}  // namespace
