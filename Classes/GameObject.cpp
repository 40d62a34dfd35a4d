/*
 * Fetches the three shared singletons for whatever embeds it, asks for the server clock while none
 * is known, and works out the curve that flying items follow.
 */
#include "GameObject.h"

#include <cmath>

#include "GameAudio.h"
#include "GameManager.h"
#include "PlayerInfo.h"

namespace {

constexpr double kStraightLimit = 5;

rv::Vec2 offset(const rv::Vec2& from, double x, double y) {
    return rv::Vec2(static_cast<float>(from.x + x), static_cast<float>(from.y + y));
}

}  // namespace

GameObject::GameObject()
    : gameManager(GameManager::getInstance()),
      playerInfo(PlayerInfo::getInstance()),
      gameAudio(GameAudio::getInstance()) {
    if (gameManager->serverTime == 0) gameManager->sendTimeRequest();
}

rv::BezierConfig GameObject::createBezierConfig(const rv::Vec2& from, const rv::Vec2& to) {
    const double dx = static_cast<double>(to.x) - from.x;
    const double dy = static_cast<double>(to.y) - from.y;
    rv::BezierConfig config;
    config.endPosition = to;
    // Tested first, so a move of under 5 both ways also ends up here. From (100, 100) to (300,
    // 102), dx is 200 and the controls are (180, 140) and (220, 140). Travelling left, dx is
    // negative and the curve dips instead.
    if (std::fabs(dy) < kStraightLimit) {
        config.controlPoint_1 = offset(from, 0.4 * dx, 0.2 * dx);
        config.controlPoint_2 = offset(from, 0.6 * dx, 0.2 * dx);
    } else if (std::fabs(dx) < kStraightLimit) {
        config.controlPoint_1 = offset(from, 0.3 * dy, 0.4 * dy);
        config.controlPoint_2 = offset(from, 0.3 * dy, 0.6 * dy);
    } else {
        config.controlPoint_1 = offset(from, 0.4 * dx, 0.8 * dy);
        config.controlPoint_2 = offset(from, 0.6 * dx, 0.8 * dy);
    }
    return config;
}
