// The base of the three mini-game scenes: the heads-up display across the top of the screen
// (elapsed time, score, the pause/resume toggle and the combo bar), the one-second game clock,
// the running score with its combo bonus, and the hooks the result screen calls on a finished
// game. The fight shows only its time and score.
//
// Frames come from "smallGameCommon/smallGameCommon.plist", which the intro loads before any
// mini-game is made; the banner is "common/banner_1.png"; labels use "fonts/font_1.fnt".
// A missing picture leaves its element out (the banner and the toggle keep stand-ins, so the
// display keeps its layout and a paused game can always be resumed).
#pragma once

#include <optional>
#include <string>

#include "ComBoProgress.h"
#include "GameObject.h"
#include "ParentLayer.h"
#include "SmallGameType.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/Variant.h"

class SmallGameUILayer : public ParentLayer, public GameObject {
public:
    // Logs "~SmallGameUILayer".
    ~SmallGameUILayer() override;

    // First step of a mini-game's set-up: the plain layer, the random generator seeded with the
    // clock's seconds (or the fixed seed), time and score at 0, then the display. False only when
    // the layer fails.
    bool init(SmallGameType type);
    // Mini-games started from now on seed the 48-bit generator with `seed` instead of the clock,
    // so that they play the same way every time (tests, the host's --seed); nullopt goes back to
    // the clock.
    static void setRandomSeed(std::optional<long> seed);
    // Builds the display for the type and starts the clock (first tick 2 s from now, then one a
    // second).
    void initUI();
    // The clock: one more second unless paused.
    void updateGameTime(float dt);
    // Adds `points`; with `withCombo` and a combo running, comboCount x 100 more. Callers add a
    // success's points before addCombo(), so the bonus is that of the level reached before it.
    void updateGameScore(int points, bool withCombo);
    // The toggle: pausing puts a black shield (tag 1001, z 9, under the toggle) over the game
    // and holds the clock and the combo bar; resuming takes it away. Running actions go on.
    void pauseOrResumeGame(rv::Ref* sender);

    // The mini-game has ended: the clock stops; time and score stay as they are.
    virtual void GameOver();
    // Called by the result screen when it takes over (hide the game's bottom bar) and when it
    // counts the hints left (take their lamps away). Nothing here.
    virtual void hiddenBottomBar();
    virtual void removeTipsLight();

    // No combo, and the combo bar ("mark_speed2.png", 1.5 s a segment) at (400, h - 64), z 3.
    void initCombo();
    // A quick success: the combo runs, one level up (at most 5), the bar refilled to it.
    void addCombo();
    // The bar's highest segment ran out: one level down; the combo ends when level 1 runs out.
    void comboEndCallBack();

    int getGameTime() const { return gameTime; }
    int getGameScore() const { return score; }
    bool isPaused() const { return paused; }
    bool isComboActive() const { return comboActive; }
    int getComboCount() const { return comboCount; }
    SmallGameType getGameType() const { return gameType; }
    // Null for the fight.
    ComBoProgress* getComboBar() const { return comboBar.get(); }

    std::string getClassName() const override { return "SmallGameUILayer"; }

    // Tag of the pause shield.
    static constexpr int kPauseShieldTag = 1001;

protected:
    SmallGameUILayer() = default;

    bool paused = false;
    bool comboActive = false;
    int comboCount = 0;
    int gameTime = 0;
    rv::Ptr<rv::Label> timeLabel;
    int score = 0;
    rv::Ptr<rv::Label> scoreLabel;
    // Set by the mini-game in its own set-up; the fight leaves gameID empty.
    rv::Variant chapterID;
    rv::Variant levelID;
    rv::Variant gameID;
    SmallGameType gameType = PuzzleGame;
    rv::Ptr<ComBoProgress> comboBar;

private:
    // The toggle's two states; a state whose picture is missing gets a text button instead.
    void initPauseToggle();
};
