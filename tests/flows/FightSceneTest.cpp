#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "../game/FightTestSupport.h"
#include "FightScene.h"
#include "LevelScene.h"
#include "LogCapture.h"
#include "PlayerInfo.h"
#include "SectionListScene.h"
#include "SmallGameClearingLayer.h"
#include "engine/Director.h"
#include "engine/Event.h"
#include "engine/Layer.h"

namespace {

class FightSceneTest : public FightTest {
protected:
    void SetUp() override {
        FightTest::SetUp();
        profile()->openNewChapter(rv::Variant(1), 11);
    }

    static PlayerInfo* profile() { return PlayerInfo::getInstance(); }
    static rv::VariantMap record(int level) { return profile()->getLevelMessage(rv::Variant(1), rv::Variant(level)); }
    static void setStars(int level, int stars) {
        rv::VariantMap r = record(level);
        r["star"] = rv::Variant(stars);
        profile()->changeChapter(rv::Variant(1), rv::Variant(level), r);
    }

    // Fight `game` of level 1-`level` in a scene of its own, as the level's scene holds it, with
    // the generator seeded after the HUD has seeded it with the clock.
    FightScene* startFight(int level, int game, int stars, long seed = 1) {
        setStars(level, stars);
        rv::Ptr<FightScene> fight = FightScene::createFightLayer(1, level, game);
        EXPECT_TRUE(fight);
        if (!fight) return nullptr;
        rv::Ptr<rv::Scene> next = rv::Scene::create();
        next->addChild(fight);
        rv::Director::getInstance()->replaceScene(next);
        step();
        srand48(seed);
        return fight;
    }

    // Every new ghost of the frame (marked, so it is new only once) and the frame's checks that
    // hold all fight long: one ghost per slot, and a slot is either held or free. A ghost the
    // test has tapped ("tapped") gave its slot back when it reported, while it still fades.
    std::vector<EnemySprite*> newGhosts(FightScene* fight) {
        std::vector<EnemySprite*> fresh;
        std::set<int> held;
        for (EnemySprite* ghost : ghostsOn(fight)) {
            if (ghost->getName().empty()) {
                ghost->setName("seen");
                fresh.push_back(ghost);
                EXPECT_EQ(ghost->getPosition(), FightScene::getSlotPosition(ghost->getTag()));
                EXPECT_EQ(ghost->getPosID(), ghost->getTag());
                EXPECT_EQ(ghost->getPlayerPos(), rv::Vec2(200, 200));
            }
            if (fight->isOver() || ghost->getName() == "tapped") continue;
            EXPECT_TRUE(held.insert(ghost->getTag()).second) << "two ghosts on slot " << ghost->getTag();
            const std::vector<int>& free = fight->getFreeSlots();
            EXPECT_EQ(std::count(free.begin(), free.end(), ghost->getTag()), 0) << "slot " << ghost->getTag();
        }
        if (!fight->isOver()) {
            EXPECT_EQ(held.size() + fight->getFreeSlots().size(), 16u);
        }
        return fresh;
    }

    static rv::LayerColor* shieldOf(FightScene* fight) {
        for (const auto& child : fight->getChildren())
            if (child->getLocalZOrder() == 100) return dynamic_cast<rv::LayerColor*>(child.get());
        return nullptr;
    }
    template <typename T>
    static std::vector<T*> childrenOf(rv::Node* parent) {
        std::vector<T*> found;
        for (const auto& child : parent->getChildren())
            if (auto* typed = dynamic_cast<T*>(child.get())) found.push_back(typed);
        return found;
    }
    template <typename T>
    static T* runningLayer() {
        rv::Scene* running = rv::Director::getInstance()->getRunningScene();
        if (!running || running->getChildren().empty()) return nullptr;
        return dynamic_cast<T*>(running->getChildren().front().get());
    }
};

TEST_F(FightSceneTest, SetsUpFromItsStageEntryAndBringsTheFirstGhostAfterTwoAndAHalfSeconds) {
    writeFightData();
    struct Case {
        int game;
        const char* ghost;
        const char* background;  // "" for none
    };
    const Case cases[] = {
        {3, "attack/ghost_3.png", "bg/scene_10.jpg"},
        {1, "attack/ghost_1.png", "bg/scene_5.jpg"},
        // Not in "stage.plist": still playable with the first ghost.
        {9, "attack/ghost_1.png", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("fight " + std::to_string(c.game));
        LogCapture log;
        FightScene* fight = startFight(2, c.game, 1);
        ASSERT_TRUE(fight);
        EXPECT_EQ(fight->getGameType(), FightGame);
        EXPECT_EQ(fight->getLevelStars(), 1);
        EXPECT_EQ(rv::AudioEngine::getInstance()->getBackgroundMusicPath(), "music/bgm_9.mp3");
        EXPECT_EQ(log.contains("stage.plist has no fight 9"), c.game == 9);
        std::string background;
        for (const auto& child : fight->getChildren())
            if (child->getDescriptionDetail().starts_with("bg/")) background = child->getDescriptionDetail();
        EXPECT_EQ(background, c.background);

        ASSERT_TRUE(fight->getKillRing());
        EXPECT_EQ(fight->getKillRing()->getPercentage(), 0);
        EXPECT_EQ(fight->getKillRing()->getPosition(), rv::Vec2(224, 472));
        ASSERT_TRUE(fight->getPlayer());
        EXPECT_EQ(fight->getPlayer()->getPosition(), rv::Vec2(287, 151));
        EXPECT_EQ(fight->getPlayerHP(), 5);
        EXPECT_EQ(fight->getFreeSlots().size(), 16u);

        const int frames = stepUntil([&] { return !ghostsOn(fight).empty(); }, 300);
        EXPECT_NEAR(frames, 150, 1);
        std::vector<EnemySprite*> ghosts = newGhosts(fight);
        ASSERT_EQ(ghosts.size(), 1u);
        EXPECT_EQ(ghosts[0]->getDescriptionDetail(), c.ghost);
        EXPECT_EQ(ghosts[0]->getStarNum(), 1);
        EXPECT_EQ(fight->getFreeSlots().size(), 15u);
    }
}

TEST_F(FightSceneTest, GridSlotsFillTheRightOfTheScreen) {
    struct Case {
        int height, slot;
        rv::Vec2 centre;
    };
    const Case cases[] = {
        {640, 0, {576, 490}},  {640, 3, {1056, 490}}, {640, 5, {736, 346}},
        {640, 10, {896, 202}}, {640, 15, {1056, 58}}, {852, 0, {576, 702}},
        {852, 13, {736, 111}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.height) + " points high, slot " + std::to_string(c.slot));
        view = rv::HeadlessRenderView::create(1136, c.height);
        view->setDesignResolutionSize(1136, static_cast<float>(c.height), rv::ResolutionPolicy::FIXED_WIDTH);
        rv::Director::getInstance()->setRenderView(view);
        EXPECT_EQ(FightScene::getSlotPosition(c.slot), c.centre);
    }
}

TEST_F(FightSceneTest, TheLevelStarsDecideWhenTheNextGhostComes) {
    writeFightData();
    enum class Rule { OneAtATime, WhenTheLastShoots, EveryHalfSecond };
    struct Case {
        int stars;
        Rule rule;
    };
    const Case cases[] = {{0, Rule::OneAtATime},        {1, Rule::OneAtATime},
                          {2, Rule::WhenTheLastShoots}, {3, Rule::WhenTheLastShoots},
                          {4, Rule::EveryHalfSecond},   {6, Rule::EveryHalfSecond}};
    for (const Case& c : cases) {
        SCOPED_TRACE("stars " + std::to_string(c.stars));
        FightScene* fight = startFight(3, 1, c.stars, 7);
        ASSERT_TRUE(fight);
        std::vector<int> arrivals;
        for (int frame = 0; frame < 60 * 40 && !fight->isOver(); ++frame) {
            step();
            std::vector<EnemySprite*> fresh = newGhosts(fight);
            if (fresh.empty()) continue;
            ASSERT_EQ(fresh.size(), 1u);
            arrivals.push_back(frame);
            std::vector<EnemySprite*> others = ghostsOn(fight);
            std::erase(others, fresh[0]);
            if (arrivals.size() == 1) continue;
            if (c.rule == Rule::OneAtATime) {
                EXPECT_TRUE(others.empty()) << "frame " << frame;
            }
            if (c.rule == Rule::WhenTheLastShoots) {
                ASSERT_EQ(others.size(), 1u) << "frame " << frame;
                EXPECT_FALSE(others[0]->isTouchable()) << "the last ghost has just started to shoot";
            }
            if (c.rule == Rule::EveryHalfSecond) {
                EXPECT_NEAR(arrivals.back() - arrivals[arrivals.size() - 2], 30, 1) << "frame " << frame;
            }
        }
        // Nobody taps: five shots land and the fight is lost.
        EXPECT_TRUE(fight->isOver());
        EXPECT_EQ(fight->getPlayerHP(), 0);
        if (c.rule == Rule::OneAtATime) {
            EXPECT_EQ(arrivals.size(), 5u);
        }
    }
}

TEST_F(FightSceneTest, TwelveGhostsTappedAwayWinAndReachTheResultScreen) {
    writeFightData();
    struct Case {
        int level, stars;
        int tapAfter;   // frames a ghost stands before it is tapped
        size_t ghosts;  // made in the whole fight
    };
    const Case cases[] = {
        // The twelfth ghost's report asks for a successor; the fight ends instead.
        {4, 0, 1, 12},
        // Tapped once grown in: each ghost has already asked for the next, so the thirteenth
        // stands on the grid when the fight ends; it can no longer be tapped, and its shot does
        // not count.
        {5, 4, 31, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("stars " + std::to_string(c.stars));
        const int goldBefore = profile()->gold.asInt();
        FightScene* fight = startFight(c.level, 2, c.stars);
        ASSERT_TRUE(fight);
        std::vector<std::pair<rv::Ptr<EnemySprite>, int>> standing;  // every ghost made, frames it stood
        auto playFrame = [&] {
            step();
            for (EnemySprite* ghost : newGhosts(fight)) standing.emplace_back(ghost, 0);
        };
        for (int frame = 0; frame < 60 * 60 && !fight->isOver(); ++frame) {
            playFrame();
            for (auto& [ghost, age] : standing) {
                if (ghost->getParent() && ghost->isTouchable() && ++age == c.tapAfter) {
                    tapOn(ghost);
                    ghost->setName("tapped");
                }
            }
        }
        ASSERT_TRUE(fight->isOver());
        EXPECT_EQ(fight->getScore(), 12);
        EXPECT_EQ(fight->getGameScore(), 1200);
        EXPECT_EQ(fight->getPlayerHP(), 5);
        EXPECT_EQ(fight->getKillRing()->getPercentage(), 100);
        rv::LayerColor* shield = shieldOf(fight);
        ASSERT_TRUE(shield);
        EXPECT_EQ(shield->getOpacity(), 128);

        // The result screen half a second later, scored from the HUD's time and score.
        for (int frame = 0; frame < 29; ++frame) playFrame();
        EXPECT_TRUE(childrenOf<SmallGameClearingLayer>(fight).empty());
        playFrame();
        playFrame();
        std::vector<SmallGameClearingLayer*> result = childrenOf<SmallGameClearingLayer>(fight);
        ASSERT_EQ(result.size(), 1u);
        EXPECT_EQ(result[0]->getLocalZOrder(), 101);
        EXPECT_LE(fight->getGameTime(), 10);
        EXPECT_EQ(result[0]->getTimeBonus(), 500);
        EXPECT_EQ(result[0]->getHintsBonus(), 0);
        EXPECT_EQ(result[0]->getTotal(), 1700);
        EXPECT_EQ(record(c.level)["highestScore"].asInt(), 1700);
        EXPECT_EQ(record(c.level)["totalScore"].asInt(), 1700);
        EXPECT_EQ(profile()->gold.asInt(), goldBefore + 17);

        // Ghosts left on the grid: taps are shielded, shots are ignored, nobody new comes.
        for (EnemySprite* ghost : ghostsOn(fight)) tapOn(ghost);
        for (int frame = 0; frame < 3 * 60; ++frame) playFrame();
        EXPECT_EQ(standing.size(), c.ghosts);
        EXPECT_EQ(fight->getScore(), 12);
        EXPECT_EQ(fight->getPlayerHP(), 5);
        EXPECT_TRUE(ghostsOn(fight).empty());
    }
}

TEST_F(FightSceneTest, FiveShotsLoseAndTheLevelListReturnsWithNothingRecorded) {
    writeFightData();
    int passed = 0;
    rv::Director::getInstance()->getEventDispatcher()->addCustomEventListener("passSection",
                                                                              [&](rv::EventCustom*) { ++passed; });
    LogCapture log;
    FightScene* fight = startFight(5, 1, 0);
    ASSERT_TRUE(fight);
    ASSERT_GT(stepUntil([&] { return fight->getPlayerHP() == 1; }, 60 * 30), 0);
    EXPECT_FALSE(fight->isOver());
    ASSERT_GT(stepUntil([&] { return fight->getPlayerHP() == 0; }, 60 * 5), 0);
    EXPECT_TRUE(fight->isOver());

    // The fail picture comes in from the right on the shield, crosses and leaves on the left.
    rv::LayerColor* shield = shieldOf(fight);
    ASSERT_TRUE(shield);
    ASSERT_EQ(shield->getChildrenCount(), 1u);
    rv::Node* fail = shield->getChildren().front();
    EXPECT_EQ(fail->getDescriptionDetail(), "attack/fight_w_fail.png");
    EXPECT_EQ(fail->getLocalZOrder(), 3);
    EXPECT_EQ(fail->getPosition(), rv::Vec2(1704, 320));
    step(90);
    EXPECT_NEAR(fail->getPositionX(), 568, 2);

    const int back = stepUntil([] { return runningLayer<LevelScene>() != nullptr; }, 120);
    EXPECT_NEAR(back, 60, 2);
    EXPECT_EQ(runningLayer<LevelScene>()->getChapter(), 1);
    EXPECT_TRUE(log.contains("~FightScene"));
    EXPECT_EQ(passed, 0);
    EXPECT_EQ(record(5)["totalScore"].asInt(), 0);
    EXPECT_EQ(record(5)["star"].asInt(), 0);
}

// A level whose second section is fight 3, entered as the level list enters it: the intro, the
// fight, then either the result screen and the level's end or, lost, the level list at once.
class FightLevelTest : public FightSceneTest {
protected:
    void SetUp() override {
        FightSceneTest::SetUp();
        writeFightData();
        std::string levels;
        for (int level = 1; level <= 3; ++level)
            levels += "<key>" + std::to_string(level) + "</key><array><string>stage|3</string><string>end|0</string></array>";
        game.writeData("sectionList_1.plist",
                       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + levels +
                           "</dict></plist>\n");
        rv::VariantMap open = record(2);
        open["locked"] = rv::Variant(0);
        profile()->changeChapter(rv::Variant(1), rv::Variant(2), open);
        rv::Director::getInstance()->replaceScene(SectionListScene::createScene(1, 2));
        step();
    }
    // The fight once the intro has put it on the level's layer (null if it never comes).
    FightScene* waitForFight() {
        FightScene* fight = nullptr;
        stepUntil(
            [&] {
                SectionListScene* driver = runningLayer<SectionListScene>();
                std::vector<FightScene*> found = driver ? childrenOf<FightScene>(driver) : std::vector<FightScene*>{};
                fight = found.empty() ? nullptr : found.front();
                return fight != nullptr;
            },
            60 * 6);
        srand48(3);  // the HUD seeded it with the clock; the first ghost is drawn 2.5 s later
        return fight;
    }
};

TEST_F(FightLevelTest, AWonFightEndsTheLevelThroughTheResultScreen) {
    FightScene* fight = waitForFight();
    ASSERT_TRUE(fight);
    while (!fight->isOver() && rv::Director::getInstance()->getTotalFrames() < 60 * 60) {
        step();
        for (EnemySprite* ghost : ghostsOn(fight))
            if (ghost->isTouchable()) tapOn(ghost);
    }
    ASSERT_TRUE(fight->isOver());
    EXPECT_EQ(fight->getGameScore(), 1200);
    // The result screen saves at once; a tap once its stages have played ends the section.
    ASSERT_GT(stepUntil([&] { return !childrenOf<SmallGameClearingLayer>(fight).empty(); }, 60), 0);
    EXPECT_EQ(record(2)["totalScore"].asInt(), 1700);
    const int back = stepUntil(
        [&] {
            if (rv::Director::getInstance()->getTotalFrames() % 30 == 0) tap({568, 320});
            return runningLayer<LevelScene>() != nullptr;
        },
        60 * 30);
    EXPECT_GT(back, 0);
    EXPECT_EQ(record(2)["locked"].asInt(), -1);
    EXPECT_EQ(record(3)["locked"].asInt(), 0);
}

TEST_F(FightLevelTest, ALostFightGoesBackToTheLevelListWithTheLevelStillOpen) {
    FightScene* fight = waitForFight();
    ASSERT_TRUE(fight);
    ASSERT_GT(stepUntil([&] { return fight->isOver(); }, 60 * 30), 0);
    EXPECT_EQ(fight->getPlayerHP(), 0);
    EXPECT_GT(stepUntil([] { return runningLayer<LevelScene>() != nullptr; }, 60 * 5), 0);
    EXPECT_EQ(record(2)["locked"].asInt(), 0);
    EXPECT_EQ(record(2)["totalScore"].asInt(), 0);
    EXPECT_EQ(record(3)["locked"].asInt(), 1);
}

TEST_F(FightSceneTest, WithoutAnyPicturesTheFightEndsBackAtTheLevelList) {
    LogCapture log;
    FightScene* fight = startFight(2, 3, 0);
    ASSERT_TRUE(fight);
    EXPECT_TRUE(log.contains("stage.plist has no fight 3"));
    EXPECT_GT(stepUntil([] { return runningLayer<LevelScene>() != nullptr; }, 60 * 10), 0);
    EXPECT_TRUE(log.contains("ghost 1 cannot be shown"));
}

}  // namespace
