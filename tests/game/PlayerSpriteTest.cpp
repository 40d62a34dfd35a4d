/*
 * Steps a fight scene frame by frame and checks a PlayerSprite's hit points, its bar and the
 * picture it shows. The fixture loads the attack frames into the shared cache before a test
 * creates the figure; one test removes them again to see the figure work without pictures. Hits
 * change the hit points at once, while the bar and the attack need further frames to run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "FightTestSupport.h"
#include "PlayerSprite.h"
#include "engine/SpriteFrameCache.h"

namespace {

class PlayerSpriteTest : public FightTest {
protected:
    void SetUp() override {
        FightTest::SetUp();
        writeFightData();
        rv::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("attack/attack.plist");
    }
    PlayerSprite* addPlayer() {
        // This Ptr ends with the function, so the returned raw pointer relies on the scene keeping
        // the figure.
        rv::Ptr<PlayerSprite> player = PlayerSprite::createPlayerSprite(1);
        // ASSERT_TRUE cannot be used in a function that returns a value, so failure is passed on
        // as a null pointer and the callers assert on it.
        EXPECT_TRUE(player);
        if (!player) return nullptr;
        player->setPosition(287, 151);
        scene->addChild(player);
        return player;
    }
    static std::string frameOf(PlayerSprite* player) { return player->getSpriteFrame()->getName(); }
};

TEST_F(PlayerSpriteTest, EachHitCostsOneOfFiveHitPoints) {
    PlayerSprite* player = addPlayer();
    ASSERT_TRUE(player);
    EXPECT_EQ(player->getLevel(), 1);
    EXPECT_EQ(player->getMaxHP(), 5);
    ASSERT_TRUE(player->getHPBar());
    EXPECT_EQ(player->getHPBar()->getPercentage(), 100);
    EXPECT_EQ(player->getHPBar()->getPosition(), rv::Vec2(252, 288));
    EXPECT_EQ(player->getHPBar()->getLocalZOrder(), 100);

    struct After {
        int hp;
        bool dead;
        float bar;
    };
    // One hit of five takes 20 percent off the bar. The sixth hit checks that the count stays at 0
    // and does not go negative.
    const After expected[] = {{4, false, 80}, {3, false, 60}, {2, false, 40}, {1, false, 20}, {0, true, 0}, {0, true, 0}};
    for (int hit = 0; hit < 6; ++hit) {
        SCOPED_TRACE("hit " + std::to_string(hit + 1));
        player->beAttacked();
        EXPECT_EQ(player->getHP(), expected[hit].hp);
        EXPECT_EQ(player->isDead(), expected[hit].dead);
        step(7);  // the bar runs to its share in 0.1 s
        EXPECT_FLOAT_EQ(player->getHPBar()->getPercentage(), expected[hit].bar);
    }
}

TEST_F(PlayerSpriteTest, AnAttackPlaysTheFramesOnceAndComesBackToRest) {
    PlayerSprite* player = addPlayer();
    ASSERT_TRUE(player);
    EXPECT_EQ(frameOf(player), "fight_3.png");

    player->attack();
    // Two frames at 60 per second last about 0.033 s, just past the first picture change; four
    // last about 0.067 s, past the second.
    step(2);  // 0.03 s a frame
    EXPECT_EQ(frameOf(player), "fight_4.png");
    step(2);
    EXPECT_EQ(frameOf(player), "fight_5.png");
    step(10);
    EXPECT_EQ(frameOf(player), "fight_3.png");
    EXPECT_EQ(player->getNumberOfRunningActions(), 0u);

    // An attack that cuts one short still ends at rest, not on the frame it interrupted.
    player->attack();
    step(4);
    // Makes sure the first attack is still under way, since otherwise the second one would
    // interrupt nothing.
    ASSERT_NE(frameOf(player), "fight_3.png");
    player->attack();
    step(20);
    EXPECT_EQ(frameOf(player), "fight_3.png");
}

TEST_F(PlayerSpriteTest, WithoutItsFrameTheFigureStillCountsHitPoints) {
    // Done before the figure is created, so neither its resting picture nor the attack pictures
    // can be found.
    rv::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile("attack/attack.plist");
    PlayerSprite* player = addPlayer();
    ASSERT_TRUE(player);
    player->attack();
    for (int hit = 0; hit < 5; ++hit) player->beAttacked();
    step(10);
    EXPECT_TRUE(player->isDead());
}

}  // namespace
