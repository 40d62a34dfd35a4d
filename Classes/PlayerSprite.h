// The player's figure in the fight (atlas frame "fight_3.png" of "attack/attack.plist", which
// the fight scene loads), with its hit-point bar and its attack animation. Five hit points.
#pragma once

#include <vector>

#include "GameObject.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"

class PlayerSprite : public rv::Sprite, public GameObject {
public:
    // The figure at full hit points; the argument is not used. Without its frame the figure is
    // an empty sprite (and a log line): it still carries the hit points the fight is lost by.
    static rv::Ptr<PlayerSprite> createPlayerSprite(int unused);
    // Level 1, 5 of 5 hit points, the bar's frame and the full bar at (252, 288) on the figure.
    bool initPlayerSprite();

    // Plays the frames "fight_3.png", "fight_4.png", ... (up to the first missing one) once at
    // 0.03 s each, then shows the frame the figure had before. A new attack cuts the running one
    // short.
    void attack();
    // One hit point less (never below 0); the bar runs to the new share in 0.1 s. Nothing once
    // the figure is dead.
    void beAttacked();
    // Fewer than one hit point left.
    bool isDead() const;

    int getHP() const { return HP; }
    // Sets the hit points (clamped to 0 ... max) and shows them on the bar at once.
    void setHP(int points);
    int getMaxHP() const { return maxHP; }
    int getLevel() const { return level; }
    // The hit-point bar (null when its picture is missing).
    rv::ProgressTimer* getHPBar() const { return hpBar; }

    std::string getClassName() const override { return "PlayerSprite"; }

private:
    PlayerSprite() = default;

    float hpPercent() const;

    int level = 1;
    int HP = 0;
    int maxHP = 0;
    rv::ProgressTimer* hpBar = nullptr;  // a child of the figure
    std::vector<rv::Ptr<rv::SpriteFrame>> attackFrames;
};
