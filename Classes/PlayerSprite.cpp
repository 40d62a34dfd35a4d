/*
 * Holds the hit points, keeps a bar in step with them, and plays the swing. HP is what counts and
 * the bar only shows it: a hit lets the bar run to the new share, setHP() jumps there, and both
 * take the value from hpPercent(). The hit points work without the bar, whose picture may be
 * missing.
 */
#include "PlayerSprite.h"

#include <algorithm>
#include <string>

#include "engine/Actions.h"
#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"

namespace {

// Lets attack() stop its own running swing and no other action of the figure.
constexpr int kAttackActionTag = 1;
constexpr int kHPBarZ = 100;
const rv::Vec2 kHPBarPosition(252, 288);

}  // namespace

rv::Ptr<PlayerSprite> PlayerSprite::createPlayerSprite(int /*unused*/) {
    rv::Ptr<PlayerSprite> player(new PlayerSprite());
    if (!player->initWithSpriteFrameName("fight_3.png")) {
        rv::log("PlayerSprite: the figure is drawn empty");
        player->init();
    }
    if (!player->initPlayerSprite()) return nullptr;
    return player;
}

bool PlayerSprite::initPlayerSprite() {
    attackFrames.clear();
    level = 1;
    maxHP = level + 4;
    HP = maxHP;
    if (auto frame = rv::Sprite::create("attack/fight_blood_bar_1.png")) {
        frame->setPosition(kHPBarPosition);
        addChild(frame);
    }
    if (auto fill = rv::Sprite::create("attack/fight_blood_bar_2.png")) {
        rv::Ptr<rv::ProgressTimer> bar = rv::ProgressTimer::create(fill);
        bar->setType(rv::ProgressTimer::Type::BAR);
        // With the midpoint at the left edge and change along x only, the bar shrinks towards the
        // left.
        bar->setMidpoint(rv::Vec2(0, 1));
        bar->setBarChangeRate(rv::Vec2(1, 0));
        bar->setPercentage(100);
        bar->setPosition(kHPBarPosition);
        addChild(bar, kHPBarZ);
        hpBar = bar;
    }
    return true;
}

void PlayerSprite::attack() {
    // Collected at the first attack and kept. If none is found, the list stays empty and the next
    // attack searches again.
    if (attackFrames.empty()) {
        rv::SpriteFrameCache* cache = rv::SpriteFrameCache::getInstance();
        for (int i = 3;; ++i) {
            rv::SpriteFrame* frame = cache->getSpriteFrameByName("fight_" + std::to_string(i) + ".png");
            if (!frame) break;
            attackFrames.emplace_back(frame);
        }
    }
    if (attackFrames.empty()) return;
    // Stopping a running attack puts back the frame it started from, so the new one, too, ends
    // on the figure at rest and not on a frame from the middle of the old swing.
    stopActionByTag(kAttackActionTag);
    rv::Ptr<rv::Animation> animation = rv::Animation::create(attackFrames, 0.03f);
    animation->setRestoreOriginalFrame(true);
    rv::Ptr<rv::Animate> animate = rv::Animate::create(animation);
    animate->setTag(kAttackActionTag);
    runAction(animate);
}

void PlayerSprite::beAttacked() {
    if (isDead()) return;
    HP = std::max(HP - 1, 0);
    if (hpBar) hpBar->runAction(rv::ProgressTo::create(0.1f, hpPercent()));
}

bool PlayerSprite::isDead() const { return HP < 1; }

void PlayerSprite::setHP(int points) {
    HP = std::clamp(points, 0, maxHP);
    if (!hpBar) return;
    // A run started by beAttacked() would otherwise go on and overwrite the value set here.
    hpBar->stopAllActions();
    hpBar->setPercentage(hpPercent());
}

// Multiplied before the integer division: 3 of 5 gives 300 / 5 = 60, while dividing first would
// give 0.
float PlayerSprite::hpPercent() const { return maxHP > 0 ? static_cast<float>(HP * 100 / maxHP) : 0; }
