/*
 * Covers two duties of the screens' base object: fetching the shared singletons, with a time
 * request while no server time is known, and computing the curve for flying items. Requests are
 * counted by how many the HTTP client has pending. Curves are checked twice, first by their
 * control points and then by flying a node along them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "FreshGame.h"
#include "GameAudio.h"
#include "GameManager.h"
#include "GameObject.h"
#include "PlayerInfo.h"
#include "engine/BezierTo.h"
#include "engine/Director.h"
#include "engine/HttpClient.h"
#include "engine/Node.h"

namespace {

// Distance of `p` from the segment a-b.
float distanceToSegment(rv::Vec2 p, rv::Vec2 a, rv::Vec2 b) {
    // Projects `p` onto the line and clamps to the ends. For a (0,0) and b (10,0), p (5,3) gives t
    // = 0.5 and distance 3, while p (12,0) gives t = 1 and distance 2. The two ends must differ,
    // or the division is by zero.
    float dx = b.x - a.x, dy = b.y - a.y;
    float t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

}  // namespace

TEST(GameObject, TakesTheSingletonsAndAsksForTimeUntilItHasSome) {
    FreshGame game;
    rv::Director::getInstance()->reset();
    rv::HttpClient* client = rv::HttpClient::getInstance();
    // Clears requests left by earlier tests, so the pending counts below start from 0.
    client->shutdown();

    GameObject first;
    EXPECT_EQ(first.gameManager, GameManager::getInstance());
    EXPECT_EQ(first.playerInfo, PlayerInfo::getInstance());
    EXPECT_EQ(first.gameAudio, GameAudio::getInstance());
    EXPECT_EQ(client->getPendingCount(), 1u);
    GameObject second;
    EXPECT_EQ(client->getPendingCount(), 2u) << "no time yet: every new screen asks";

    GameManager::getInstance()->serverTime = 1000000;
    GameObject third;
    EXPECT_EQ(client->getPendingCount(), 2u);
    client->shutdown();
    rv::Director::getInstance()->reset();
}

TEST(GameObject, BezierCurvesFlyFromStartToTarget) {
    struct Case {
        const char* name;
        rv::Vec2 from, to, control1, control2;
    };
    // Control points sit at 0.4 and 0.6 of the way in x, except on upright paths, where y is
    // divided so. Slanting paths put both at 0.8 of the rise: from (500,500) to (600,700) gives x
    // 540 and 560, y 660. Level paths shift y by 0.2 of the signed x distance, so flying 200 to
    // the left moves it from 50 to 10.
    const Case cases[] = {
        {"about level, from the origin", {0, 0}, {100, 2}, {40, 20}, {60, 20}},
        {"about level", {100, 100}, {200, 101}, {140, 120}, {160, 120}},
        {"about level, leftwards", {300, 50}, {100, 50}, {220, 10}, {180, 10}},
        {"about upright", {10, 10}, {12, 110}, {40, 50}, {40, 70}},
        {"slanting", {500, 500}, {600, 700}, {540, 660}, {560, 660}},
        {"slanting down-left", {756, 400}, {300, 100}, {573.6f, 160}, {482.4f, 160}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rv::BezierConfig config = GameObject::createBezierConfig(c.from, c.to);
        EXPECT_EQ(config.endPosition, c.to);
        EXPECT_NEAR(config.controlPoint_1.x, c.control1.x, 1e-3);
        EXPECT_NEAR(config.controlPoint_1.y, c.control1.y, 1e-3);
        EXPECT_NEAR(config.controlPoint_2.x, c.control2.x, 1e-3);
        EXPECT_NEAR(config.controlPoint_2.y, c.control2.y, 1e-3);

        // Flown with BezierTo the item leaves from `from`, lands on `to` and never strays far
        // from the straight way between them.
        auto item = rv::Node::create();
        // The flight takes its start from the node's position when it is attached, so this must
        // come before startWithTarget.
        item->setPosition(c.from);
        auto flight = rv::BezierTo::create(0.7f, config);
        flight->startWithTarget(item);
        float length = std::hypot(c.to.x - c.from.x, c.to.y - c.from.y);
        // Steps of 0.125 are exact in binary, so the loop reaches t = 1 without rounding and
        // samples nine points.
        for (float t = 0; t <= 1.0f; t += 0.125f) {
            flight->update(t);
            EXPECT_LE(distanceToSegment(item->getPosition(), c.from, c.to), 0.5f * length) << "t = " << t;
        }
        // Going back to 0 after the end shows that the position depends on t alone, not on earlier
        // updates.
        flight->update(0);
        EXPECT_EQ(item->getPosition(), c.from);
        flight->update(1);
        EXPECT_EQ(item->getPosition(), c.to);
    }
}
