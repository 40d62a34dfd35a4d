#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

#include "EnemySprite.h"
#include "FightTestSupport.h"
#include "engine/Director.h"

namespace {

// What a ghost told its delegate, and on which frame.
struct Report {
    std::string kind;  // "clicked", "shot", "next"
    int slot;
    bool spawnNext;
    int frame;
    bool operator==(const Report& other) const {
        return kind == other.kind && slot == other.slot && spawnNext == other.spawnNext;
    }
};

std::ostream& operator<<(std::ostream& out, const Report& r) {
    return out << r.kind << "(" << r.slot << ", " << r.spawnNext << ") at frame " << r.frame;
}

class Recorder : public EnemySpriteDelegate {
public:
    void EnemyClicked(int posID, bool spawnNext) override { add("clicked", posID, spawnNext); }
    void EnemyDisAppear(int posID, bool spawnNext) override { add("shot", posID, spawnNext); }
    void createNewEnemy() override { add("next", -1, false); }
    std::vector<Report> reports;

private:
    void add(const char* kind, int slot, bool spawnNext) {
        reports.push_back({kind, slot, spawnNext, static_cast<int>(rv::Director::getInstance()->getTotalFrames())});
    }
};

// The first seed whose first draws give waits of 0.5 + 0.5 x choice seconds, in order.
long seedForWaits(const std::vector<long>& choices) {
    for (long seed = 1;; ++seed) {
        srand48(seed);
        bool fits = true;
        for (long choice : choices) fits = fits && lrand48() % 3 == choice;
        if (fits) return seed;
    }
}
long seedForWait(long choice) { return seedForWaits({choice}); }

class EnemySpriteTest : public FightTest {
protected:
    void SetUp() override {
        FightTest::SetUp();
        writeFightData();
    }
    EnemySprite* addGhost(int slot, int stars, rv::Vec2 at = {576, 490}) {
        rv::Ptr<EnemySprite> ghost = EnemySprite::createEnemySprite(1, slot, stars);
        EXPECT_TRUE(ghost);
        if (!ghost) return nullptr;
        ghost->setPosition(at);
        ghost->setDelegate(&recorder);
        scene->addChild(ghost);
        ghost->setPlayerPos({200, 200});
        return ghost;
    }
    int frame() const { return static_cast<int>(rv::Director::getInstance()->getTotalFrames()); }

    Recorder recorder;
};

TEST_F(EnemySpriteTest, ReportsAndSuccessorsFollowTheLevelStars) {
    constexpr double kNever = -1;
    struct Case {
        int stars;
        double tapAt;  // seconds after creation, or never
        std::vector<Report> expected;
    };
    const Case cases[] = {
        // Tapped while growing: the successor is still owed, and the ghost never shoots.
        {0, 0.2, {{"clicked", 7, true, 0}}},
        {3, 0.2, {{"clicked", 7, true, 0}}},
        // More than three stars: the successor is asked for as soon as the ghost has grown in.
        {4, 0.2, {{"clicked", 7, true, 0}}},
        {4, 0.7, {{"next", -1, false, 0}, {"clicked", 7, false, 0}}},
        {6, kNever, {{"next", -1, false, 0}, {"shot", 7, false, 0}}},
        // Two or three stars: asked for the moment it shoots.
        {2, kNever, {{"next", -1, false, 0}, {"shot", 7, false, 0}}},
        {3, kNever, {{"next", -1, false, 0}, {"shot", 7, false, 0}}},
        {0, kNever, {{"shot", 7, true, 0}}},
        {1, kNever, {{"shot", 7, true, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("stars " + std::to_string(c.stars) + ", tap at " + std::to_string(c.tapAt));
        recorder.reports.clear();
        srand48(seedForWait(2));  // the longest wait, 1.5 s, so a tap at 0.7 s still finds it
        const int start = frame();
        EnemySprite* ghost = addGhost(7, c.stars);
        ASSERT_TRUE(ghost);
        const unsigned before = effects();
        if (c.tapAt != kNever) {
            step(static_cast<int>(c.tapAt * 60));
            tapOn(ghost);
        }
        step(4 * 60);
        EXPECT_EQ(recorder.reports, c.expected);
        EXPECT_TRUE(ghostsOn(scene).empty()) << "the ghost removes itself";
        if (c.tapAt != kNever) {
            EXPECT_EQ(lastEffect(), effect(30));
            EXPECT_EQ(effects() - before, 1u) << "a tapped ghost never shoots";
        } else {
            EXPECT_EQ(lastEffect(), effect(28));
            EXPECT_EQ(effects() - before, 2u);
        }
        if (c.stars > 3 && !recorder.reports.empty() && recorder.reports[0].kind == "next") {
            EXPECT_NEAR(recorder.reports[0].frame - start, 30, 1) << "asked for when grown in";
        }
        if (c.stars >= 2 && c.stars <= 3 && c.tapAt == kNever && recorder.reports.size() == 2) {
            EXPECT_NEAR(recorder.reports[1].frame - recorder.reports[0].frame, 24, 1)
                << "asked for when the 0.4 s shot leaves";
        }
    }
}

TEST_F(EnemySpriteTest, ShootsAtThePlayerAfterItsRandomWait) {
    for (long choice : {0L, 1L, 2L}) {
        const double wait = 0.5 + 0.5 * static_cast<double>(choice);
        SCOPED_TRACE("wait " + std::to_string(wait));
        recorder.reports.clear();
        srand48(seedForWait(choice));
        EnemySprite* ghost = addGhost(3, 0, {1056, 490});
        ASSERT_TRUE(ghost);
        const unsigned before = effects();

        const int shootsAfter = stepUntil([&] { return !ghost->isTouchable(); }, 200);
        EXPECT_NEAR(shootsAfter, (0.5 + wait + 0.01) * 60, 1.5);
        EXPECT_EQ(effects() - before, 1u);
        EXPECT_EQ(lastEffect(), effect(27));

        // The shot leaves from the ghost, aimed at the player: the picture points left, so
        // turning it by its rotation (clockwise) must point it at (200, 200).
        rv::Sprite* shot = nullptr;
        for (const auto& child : scene->getChildren())
            if (child->getDescriptionDetail() == "attack/fight_7.png") shot = static_cast<rv::Sprite*>(child.get());
        ASSERT_TRUE(shot);
        const double radians = shot->getRotation() * std::numbers::pi / 180;
        const double dirX = -std::cos(radians), dirY = std::sin(radians);
        const double toX = 200 - 1056, toY = 200 - 490;
        EXPECT_NEAR(dirX * toY - dirY * toX, 0, 1e-3 * std::hypot(toX, toY)) << "shot not aimed at the player";
        EXPECT_GT(dirX * toX + dirY * toY, 0);

        step(23);
        EXPECT_TRUE(recorder.reports.empty()) << "the shot takes 0.4 s";
        step(2);
        EXPECT_EQ(recorder.reports, (std::vector<Report>{{"shot", 3, true, 0}}));
        EXPECT_EQ(lastEffect(), effect(28));
        EXPECT_TRUE(ghostsOn(scene).empty());
        EXPECT_EQ(scene->getChildrenCount(), 0u) << "the shot goes with its ghost";
    }
}

TEST_F(EnemySpriteTest, EachTouchableGhostJudgesEveryTap) {
    // Ghosts grown in on the same frame draw their waits in the order they were made.
    srand48(seedForWaits({2, 2, 0}));
    EnemySprite* left = addGhost(0, 0, {576, 490});
    EnemySprite* right = addGhost(3, 0, {1056, 490});
    EnemySprite* shooting = addGhost(12, 0, {576, 58});
    ASSERT_TRUE(left && right && shooting);
    ASSERT_GT(stepUntil([&] { return !shooting->isTouchable(); }, 200), 0);
    ASSERT_TRUE(left->isTouchable() && right->isTouchable());

    // A miss sounds 25 from each touchable ghost, not from the shooting one.
    unsigned before = effects();
    tap({300, 600});
    EXPECT_EQ(effects() - before, 2u);
    EXPECT_EQ(lastEffect(), effect(25));

    // A hit: 30 from the ghost hit, 25 from the other; a second tap within the 0.1 s fade
    // counts no second hit.
    before = effects();
    tapOn(left);
    EXPECT_EQ(effects() - before, 2u);
    step(2);
    tapOn(left);
    EXPECT_EQ(effects() - before, 3u) << "only the other ghost judges the second tap";
    EXPECT_EQ(recorder.reports, (std::vector<Report>{{"clicked", 0, true, 0}}));

    // The hit ghost shows the hit mark, fades to 120 in 0.1 s and goes.
    ASSERT_EQ(left->getChildrenCount(), 1u);
    EXPECT_EQ(left->getChildren().front()->getDescriptionDetail(), "attack/fight_5.png");
    EXPECT_EQ(left->getChildren().front()->getPosition(), rv::Vec2(80, 80));
    step(1);
    EXPECT_LT(left->getOpacity(), 255);
    EXPECT_GT(left->getOpacity(), 120);
    step(4);
    const std::vector<EnemySprite*> standing = ghostsOn(scene);
    EXPECT_EQ(std::count(standing.begin(), standing.end(), right), 1);
    EXPECT_EQ(std::count(standing.begin(), standing.end(), left), 0);
}

TEST_F(EnemySpriteTest, AMissingGhostPictureGivesNoGhost) {
    EXPECT_FALSE(EnemySprite::createEnemySprite(9, 0, 0));
    EXPECT_TRUE(EnemySprite::createEnemySprite(2, 0, 0));
}

TEST_F(EnemySpriteTest, AShotWithoutItsPictureStillLands) {
    std::filesystem::remove(dataPath() + "attack/fight_7.png");
    srand48(seedForWait(0));
    ASSERT_TRUE(addGhost(5, 0));
    step(3 * 60);
    EXPECT_EQ(recorder.reports, (std::vector<Report>{{"shot", 5, true, 0}}));
}

}  // namespace
