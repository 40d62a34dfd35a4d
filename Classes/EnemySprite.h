// One ghost of the fight, on one slot of the grid. From its creation it grows in for 0.5 s,
// waits 0.5, 1.0 or 1.5 s (drawn from lrand48) and then shoots at the player and fades; until it
// shoots a tap takes it away. Each outcome goes to its delegate, and, depending on the level's
// stars, it asks the delegate for its successor early:
//   more than 3 stars: as soon as it has grown in;   2 or 3 stars: the moment it shoots;
//   otherwise through the spawn-next flag of its final report.
// Sound effects: 30 hit, 25 miss (from every touchable ghost that was not hit), 27 shot fired,
// 28 shot landed.
#pragma once

#include "EnemySpriteDelegate.h"
#include "GameObject.h"
#include "engine/Event.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"

class EnemySprite : public rv::Sprite, public GameObject {
public:
    // The ghost picture "attack/ghost_<monster>.png" on slot `posID` for a level with `starNum`
    // stars; null when the picture cannot be loaded. Its life starts when it enters the scene.
    static rv::Ptr<EnemySprite> createEnemySprite(int monster, int posID, int starNum);
    // Stores slot and stars, makes it touchable, listens for taps and starts growing in.
    bool initEnemySprite(int monster, int posID, int starNum);

    // Claims a touch while the ghost is touchable.
    virtual bool onTouchBegan(rv::Touch* touch, rv::Event* event);
    // The tap test, while still touchable: a hit sounds 30 and takes the ghost away, a miss
    // sounds 25.
    virtual void onTouchEnded(rv::Touch* touch, rv::Event* event);
    // Where the shot goes, in the coordinates of the ghost's parent.
    virtual rv::Vec2 getPlayerPos() const;
    virtual void setPlayerPos(const rv::Vec2& position);
    // The grid slot, 0 to 15.
    virtual int getPosID() const;
    virtual void setPosID(int slot);
    // The level's stars.
    virtual int getStarNum() const;
    virtual void setStarNum(int stars);

    // The scene the reports go to; not owned (the scene is the ghost's parent and outlives it).
    void setDelegate(EnemySpriteDelegate* delegate);

    // The waiting time, then playAnimate2().
    void playAnimate1();
    // 0.01 s, then the ghost stops being touchable and shoots.
    void playAnimate2();
    // Fires the shot and shrinks to 0.8 while fading out over 0.5 s.
    void playAnimate3();
    // Sound 27 and a shot from the ghost to the player's position taking 0.4 s; on arrival sound
    // 28, EnemyDisAppear to the delegate, and the ghost is removed.
    void enemyAttack();
    // The ghost was hit: EnemyClicked to the delegate, the hit picture on it, and it fades to
    // 120 in 0.1 s and removes itself; it never shoots. Nothing once it is no longer touchable
    // (hit already, or shooting), so a ghost reports only once.
    void enemyClicked();

    bool isTouchable() const { return touchable; }

    std::string getClassName() const override { return "EnemySprite"; }

private:
    EnemySprite() = default;

    void grownIn();
    void startAttack();
    void shotLanded();

    bool spawnNext = true;  // true until the successor has been asked for or handed over
    rv::Vec2 playerPos;
    int posID = 0;
    int starNum = 0;
    bool touchable = false;
    EnemySpriteDelegate* delegate = nullptr;
};
