/*
 * Checks how a character sprite combines its body with an optional face taken from a sheet of
 * expressions. The tests create characters by number and starting emote, change the emote or
 * mirror the body, and then look at the face child's frame and position. They also follow the
 * sheet's lifetime through the shared frame cache: it is available while a character of that
 * number exists and goes with the last one.
 */
#include <gtest/gtest.h>

#include "FreshGame.h"
#include "GameManager.h"
#include "LogCapture.h"
#include "NPCSprite.h"
#include "StoryPictures.h"
#include "engine/FileUtils.h"
#include "engine/SpriteFrameCache.h"

namespace {

class NPCSpriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Adds the picture folder behind the paths already set, so those are still searched first.
        std::vector<std::string> paths = rv::FileUtils::getInstance()->getSearchPaths();
        paths.push_back(storyPicturesDir());
        rv::FileUtils::getInstance()->setSearchPaths(paths);
        GameManager::getInstance()->serverTime = 1;  // no time request from the characters
    }

    // Gives null once the sheet has left the cache, which is how the lifetime test sees it go.
    static rv::SpriteFrame* frame(const std::string& name) {
        return rv::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    }

    FreshGame game;
};

TEST_F(NPCSpriteTest, OnlyCharactersWithASheetShowExpressions) {
    // Number 7 has a body but no sheet, so the requested emote 3 falls back to 0 and later
    // requests are ignored too.
    rv::Ptr<NPCSprite> plain = NPCSprite::newWithIDAgeEmoteNictation(7, 3, false);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->getemote(), 0);
    EXPECT_EQ(plain->getDefaultEmote(), 0);
    EXPECT_EQ(plain->getFaceSprite(), nullptr);
    plain->setEmoteAnimation(2);
    EXPECT_EQ(plain->getemote(), 0);
    EXPECT_EQ(plain->getFaceSprite(), nullptr);
    EXPECT_EQ(plain->getContentSize(), rv::Size(400, 600));

    rv::Ptr<NPCSprite> lady = NPCSprite::newWithIDAgeEmoteNictation(5, 0, false);
    ASSERT_TRUE(lady);
    EXPECT_EQ(lady->getFaceSprite(), nullptr);
    // Emote 0 means no face, even with a sheet. The face child is created by the first other
    // emote, changes its frame for the next one and is removed again by 0.
    lady->setEmoteAnimation(4);
    ASSERT_NE(lady->getFaceSprite(), nullptr);
    EXPECT_EQ(lady->getemote(), 4);
    EXPECT_EQ(lady->getFaceSprite()->getSpriteFrame(), frame("emote_5_4.png"));
    EXPECT_EQ(lady->getFaceSprite()->getPosition(), rv::Vec2(60, 300));
    EXPECT_EQ(lady->getFaceSprite()->getParent(), lady.get());
    lady->setEmoteAnimation(2);
    EXPECT_EQ(lady->getFaceSprite()->getSpriteFrame(), frame("emote_5_2.png"));
    lady->setEmoteAnimation(0);
    EXPECT_EQ(lady->getFaceSprite(), nullptr);
    EXPECT_EQ(lady->getChildrenCount(), 0u);

    rv::Ptr<NPCSprite> smiling = NPCSprite::newWithIDAgeEmoteNictation(5, 2, false);
    ASSERT_NE(smiling->getFaceSprite(), nullptr);
    // Changing the emote leaves the default alone, so restoring returns to 2, the emote given at
    // creation.
    smiling->setEmoteAnimation(6);
    smiling->restoreDefaultEmote();
    EXPECT_EQ(smiling->getemote(), 2);
    EXPECT_EQ(smiling->getFaceSprite()->getSpriteFrame(), frame("emote_5_2.png"));

    // Fades and tints of the body reach the face.
    smiling->setOpacity(0);
    smiling->setColor(rv::Color3B(100, 100, 100));
    EXPECT_EQ(smiling->getFaceSprite()->getDisplayedOpacity(), 0);
    EXPECT_EQ(smiling->getFaceSprite()->getDisplayedColor(), rv::Color3B(100, 100, 100));
}

TEST_F(NPCSpriteTest, AMirroredCharacterKeepsItsFaceOnTheSameSpotOfTheBody) {
    // Offset (60, 300) on a 400-wide body: mirrored, the face sits at 400 - 60.
    rv::Ptr<NPCSprite> faceFirst = NPCSprite::newWithIDAgeEmoteNictation(5, 1, false);
    faceFirst->setFlippedX(true);
    EXPECT_TRUE(faceFirst->isFlippedX());
    EXPECT_TRUE(faceFirst->getFaceSprite()->isFlippedX());
    EXPECT_EQ(faceFirst->getFaceSprite()->getPosition(), rv::Vec2(340, 300));
    // Mirroring back restores the exact offset, so repeated turns do not make the face drift.
    faceFirst->setFlippedX(false);
    EXPECT_FALSE(faceFirst->getFaceSprite()->isFlippedX());
    EXPECT_EQ(faceFirst->getFaceSprite()->getPosition(), rv::Vec2(60, 300));

    // A face that comes after the mirroring, on a speaker scaled to 1.02, lands on the same spot.
    rv::Ptr<NPCSprite> faceLater = NPCSprite::newWithIDAgeEmoteNictation(5, 0, false);
    faceLater->setFlippedX(true);
    faceLater->setScale(1.02f);
    // The face's position is in the body's own unscaled coordinates. Using the scaled width, 408,
    // would put it at 348 and not at 340.
    faceLater->setEmoteAnimation(3);
    ASSERT_NE(faceLater->getFaceSprite(), nullptr);
    EXPECT_TRUE(faceLater->getFaceSprite()->isFlippedX());
    EXPECT_EQ(faceLater->getFaceSprite()->getPosition(), rv::Vec2(340, 300));
}

TEST_F(NPCSpriteTest, AMissingBodyMakesNoCharacter) {
    LogCapture log;
    // The result is empty, the log names the picture that was not found, and the destructor's line
    // shows that the half-made character was destroyed.
    EXPECT_FALSE(NPCSprite::newWithIDAgeEmoteNictation(9, 1, false));
    EXPECT_TRUE(log.contains("npcEmote/npc_9.png"));
    EXPECT_TRUE(log.contains("~NPCSprite"));
}

TEST_F(NPCSpriteTest, TheSheetGoesWithTheLastCharacterOfItsNumber) {
    LogCapture log;
    rv::Ptr<NPCSprite> first = NPCSprite::newWithIDAgeEmoteNictation(5, 1, false);
    // Created without a face, yet it counts as a user of the sheet, so it can still show emote 4
    // after the first character has gone.
    rv::Ptr<NPCSprite> second = NPCSprite::newWithIDAgeEmoteNictation(5, 0, false);
    first.reset();
    EXPECT_EQ(log.count("~NPCSprite"), 1);
    ASSERT_NE(frame("emote_5_4.png"), nullptr) << "the second character still needs the sheet";
    second->setEmoteAnimation(4);
    EXPECT_NE(second->getFaceSprite(), nullptr);
    // The last character of number 5 goes here, and the frames leave the cache with it.
    second.reset();
    EXPECT_EQ(frame("emote_5_4.png"), nullptr);
}

}  // namespace
