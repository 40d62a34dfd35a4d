// The fight: ghosts show up one after another on a 4 x 4 grid on the right and shoot at the
// player's figure on the left unless tapped away first. Twelve ghosts tapped away win (result
// screen); losing the figure's five hit points loses (back to the chapter's level list, nothing
// recorded). The level's stars make it harder: with 2 or 3 the next ghost comes as soon as the
// current one shoots, with more than 3 about every half second.
//
// The layout of "stage.plist": fight id ("1", "2", ...) -> {"scene": background
// "bg/scene_<n>.jpg", "monster": ghost picture "attack/ghost_<n>.png"}.
#pragma once

#include <vector>

#include "EnemySpriteDelegate.h"
#include "PlayerSprite.h"
#include "SmallGameUILayer.h"
#include "engine/ProgressTimer.h"
#include "engine/Scene.h"

class FightScene : public SmallGameUILayer, public EnemySpriteDelegate {
public:
    static constexpr int kGhostsToWin = 12;

    // The fight `game` of level `level` of `chapter`, ready to be added to the level's scene;
    // null when the HUD cannot be built.
    static rv::Ptr<FightScene> createFightLayer(int chapter, int level, int game);
    // The same layer in a scene of its own.
    static rv::Ptr<rv::Scene> createScene(int chapter, int level, int game);

    // HUD, atlas, music 9, the level's stars, background and figure; the first ghost 2.5 s later.
    virtual bool initLayer(int chapter, int level, int game);
    // Logs "~FightScene" and drops the fight's atlas from the caches.
    ~FightScene() override;

    // Ghosts tapped away so far (0 to 12).
    virtual int getScore() const;
    virtual void setScore(int kills);
    // The figure's hit points.
    virtual int getPlayerHP() const;
    virtual void setPlayerHP(int points);

    // Reports of the ghosts; each gives the ghost's slot back unless it ends the fight. Reports
    // that arrive after the end are ignored.
    void EnemyClicked(int posID, bool spawnNext) override;
    void EnemyDisAppear(int posID, bool spawnNext) override;
    void createNewEnemy() override;

    // The kill ring (empty, then filled one twelfth per ghost), its frame and the figure.
    void initPlayer();
    // The timer that brings the first ghost.
    void attackStart(float elapsed);
    // A ghost on a free slot drawn with lrand48.
    void createEnemy();
    // Stops the clock and shields the grid; won: the result screen 0.5 s later; lost: the fail
    // picture crosses the screen and the chapter's level list replaces the running scene.
    void gameOver(bool won);

    // The centre of grid slot `slot` (column slot % 4, row slot / 4) on the visible area.
    static rv::Vec2 getSlotPosition(int slot);

    const std::vector<int>& getFreeSlots() const { return freeSlots; }
    int getLevelStars() const { return levelStars; }
    int getMonster() const { return monster; }
    PlayerSprite* getPlayer() const { return player; }
    rv::ProgressTimer* getKillRing() const { return killRing; }
    bool isOver() const { return over; }

    std::string getClassName() const override { return "FightScene"; }

private:
    FightScene() = default;

    void readStage(int game);
    void showResult();

    int monster = 1;
    int Score = 0;
    rv::ProgressTimer* killRing = nullptr;  // children of the layer
    PlayerSprite* player = nullptr;
    std::vector<int> freeSlots;
    int levelStars = 0;
    bool over = false;
    bool atlasLoaded = false;
};
