/*
 * Runs one ghost as a chain of timed actions, each step starting the next: growing in, waiting,
 * attacking, and the landing of the shot, which removes the ghost. A tap can break the chain at
 * any point before the attack. Two flags keep this consistent: touchable is cleared by whichever
 * of tap and attack comes first, so only one of them reports, and spawnNext is cleared when a
 * successor is requested or handed over, so a ghost brings at most one.
 */
#include "EnemySprite.h"

#include <cmath>
#include <numbers>
#include <string>

#include "GameAudio.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/EventListener.h"
#include "engine/Log.h"

namespace {

constexpr float kGrowTime = 0.5f;
constexpr float kShotTime = 0.4f;

}  // namespace

rv::Ptr<EnemySprite> EnemySprite::createEnemySprite(int monster, int posID, int starNum) {
    rv::Ptr<EnemySprite> ghost(new EnemySprite());
    if (!ghost->initWithFile("attack/ghost_" + std::to_string(monster) + ".png")) return nullptr;
    if (!ghost->initEnemySprite(monster, posID, starNum)) return nullptr;
    return ghost;
}

// The monster number is not needed here, since createEnemySprite() has already loaded the picture
// it selects.
bool EnemySprite::initEnemySprite(int /*monster*/, int slot, int stars) {
    posID = slot;
    starNum = stars;
    spawnNext = true;
    touchable = true;

    // Not swallowing: every ghost on the grid judges every tap for itself.
    rv::Ptr<rv::EventListenerTouchOneByOne> listener = rv::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](rv::Touch* touch, rv::Event* event) { return onTouchBegan(touch, event); };
    listener->onTouchEnded = [this](rv::Touch* touch, rv::Event* event) { onTouchEnded(touch, event); };
    rv::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);

    runAction(rv::Sequence::create(rv::ScaleTo::create(kGrowTime, 1.1f),
                                   rv::CallFunc::create([this] { grownIn(); })));
    return true;
}

bool EnemySprite::onTouchBegan(rv::Touch* /*touch*/, rv::Event* /*event*/) { return touchable; }

void EnemySprite::onTouchEnded(rv::Touch* touch, rv::Event* /*event*/) {
    // touchable is tested again because the ghost may have started its attack between press and
    // release.
    if (!touchable || !getParent()) return;
    // The bounding box is in the parent's coordinates, so the touch is converted to the parent's
    // space and not to the ghost's own.
    if (getBoundingBox().containsPoint(getParent()->convertToNodeSpace(touch->getLocation()))) {
        gameAudio->playEffect(30);
        enemyClicked();
    } else {
        gameAudio->playEffect(25);
    }
}

rv::Vec2 EnemySprite::getPlayerPos() const { return playerPos; }
void EnemySprite::setPlayerPos(const rv::Vec2& position) { playerPos = position; }
int EnemySprite::getPosID() const { return posID; }
void EnemySprite::setPosID(int slot) { posID = slot; }
int EnemySprite::getStarNum() const { return starNum; }
void EnemySprite::setStarNum(int stars) { starNum = stars; }

void EnemySprite::setDelegate(EnemySpriteDelegate* newDelegate) { delegate = newDelegate; }

void EnemySprite::grownIn() {
    playAnimate1();
    if (starNum > 3 && spawnNext) {
        spawnNext = false;
        if (delegate) delegate->createNewEnemy();
    }
}

void EnemySprite::playAnimate1() {
    // lrand48() is never negative, so the remainder is 0, 1 or 2. With the growing in and the 0.01
    // s step, the shot comes about 1.01, 1.51 or 2.01 s after the start.
    const float wait = 0.5f + 0.5f * static_cast<float>(lrand48() % 3);
    runAction(rv::Sequence::create(rv::DelayTime::create(wait), rv::CallFunc::create([this] { playAnimate2(); })));
}

void EnemySprite::playAnimate2() {
    runAction(rv::Sequence::create(rv::DelayTime::create(0.01f), rv::CallFunc::create([this] { startAttack(); })));
}

void EnemySprite::startAttack() {
    // Cleared before the shot is fired, so a tap can no longer remove a ghost whose shot is on its
    // way.
    touchable = false;
    playAnimate3();
    if (starNum >= 2 && starNum <= 3 && spawnNext) {
        spawnNext = false;
        if (delegate) delegate->createNewEnemy();
    }
}

void EnemySprite::playAnimate3() {
    enemyAttack();
    // The shot needs 0.4 s and its landing removes the ghost, so this 0.5 s fade is cut off about
    // four fifths of the way through.
    runAction(rv::Spawn::create(rv::ScaleTo::create(0.5f, 0.8f), rv::FadeOut::create(0.5f)));
}

void EnemySprite::enemyAttack() {
    gameAudio->playEffect(27);
    rv::Node* parent = getParent();
    if (!parent) {
        rv::log("EnemySprite: the ghost on slot %d shoots from outside the grid", posID);
        return;
    }
    // The report rides on the shot, so a shot without its picture still has to fly.
    rv::Ptr<rv::Sprite> shot = rv::Sprite::create("attack/fight_7.png");
    if (!shot) shot = rv::Sprite::create();
    shot->setPosition(getPosition());
    // The picture points left; atan2 keeps it aimed at the player from any side of the grid.
    const float dy = playerPos.y - getPositionY();
    const float dx = getPositionX() - playerPos.x;
    // The x difference is taken from player to ghost because the picture points left: a player
    // straight to the left gives 0 degrees, one straight to the right 180, and one 200 to the left
    // and 200 up gives 45.
    shot->setRotation(static_cast<float>(std::atan2(dy, dx) * 180.0 / std::numbers::pi));
    parent->addChild(shot);
    // The shot's action holds this reference, so the ghost stays alive until the landing has been
    // reported, even if it has left the grid by then.
    rv::Ptr<EnemySprite> self(this);
    // The target is fixed here; a later setPlayerPos() does not redirect a shot in flight.
    shot->runAction(rv::Sequence::create(rv::MoveTo::create(kShotTime, playerPos),
                                         rv::CallFunc::create([self] { self->shotLanded(); }),
                                         rv::RemoveSelf::create()));
}

void EnemySprite::shotLanded() {
    gameAudio->playEffect(28);
    // True only if no successor was requested earlier, as with fewer than 2 stars. The flag is
    // cleared before the delegate is called, so that nothing reached from there can use it again.
    const bool handOver = spawnNext;
    spawnNext = false;
    if (delegate) delegate->EnemyDisAppear(posID, handOver);
    stopAllActions();
    removeFromParent();
}

void EnemySprite::enemyClicked() {
    if (!touchable) return;
    touchable = false;
    // A tap can come before the early request: a ghost of a 3-star level hit while waiting still
    // has spawnNext set, so its report passes true.
    const bool handOver = spawnNext;
    spawnNext = false;
    if (delegate) delegate->EnemyClicked(posID, handOver);
    if (auto hit = rv::Sprite::create("attack/fight_5.png")) {
        hit->setPosition(80, 80);
        addChild(hit);
    }
    // Ends the growing in or waiting, so startAttack() is never reached. It must come before the
    // fade is started, which it would otherwise stop as well.
    stopAllActions();
    runAction(rv::Sequence::create(rv::FadeTo::create(0.1f, 120), rv::RemoveSelf::create()));
}
