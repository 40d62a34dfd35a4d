// The intro of every mini-game section. Two half-screen shutters close over the story screen
// with the game's titles on them and open again (the fight has its own intro of sliding
// pictures); three hidden-object levels of the first chapter then type a case caption on a
// black screen. Finally the mini-game is made below the intro, under a black picture that fades
// away, and the intro removes itself a second later.
//
// Time line: puzzle and hidden objects start the game at 4 s (after the caption, where there is
// one); the fight starts at 3.5 s. Shields swallow every touch while the intro is up.
#pragma once

#include <functional>
#include <string>

#include "GameObject.h"
#include "ParentLayer.h"
#include "SmallGameType.h"
#include "SmallGameUILayer.h"
#include "engine/Label.h"

class AnimationLayer : public ParentLayer, public GameObject {
public:
    // Makes the mini-game of `type` for (chapter, level, game); null when it cannot be made.
    using GameFactory =
        std::function<rv::Ptr<SmallGameUILayer>(SmallGameType type, int chapter, int level, int game)>;

    // The intro of the mini-game `game` of `type` in the given level, already running its
    // shutters; null when the layer cannot be made. The level driver adds it at z 2.
    static rv::Ptr<AnimationLayer> createAnimationLayer(SmallGameType type, int chapter, int level, int game);
    // Logs "~AnimationLayer".
    ~AnimationLayer() override;

    // Loads "smallGameCommon/smallGameCommon.plist" (the HUD and the result screen draw from
    // it), keeps the arguments and starts the shutters.
    bool initLayer(SmallGameType type, int chapter, int level, int game);
    // The shutters and their time line; afterShowHalfLayer follows at 4 s (3.5 s for the fight).
    void showHalfLayer();
    // The fight's sliding pictures and titles; nothing for the other games.
    void animationWhileHalfLayer();
    // The case caption for levels 3, 4 and 5 of chapter 1's hidden-object games, else the game.
    void afterShowHalfLayer(float dt);
    // Types `caption` ("heading|date|place|what happened", each "|" a new line) on a black
    // screen, one character every 0.15 s from 1 s on; a tap shows it whole.
    void animationAction1(const std::string& caption);
    // One more character of the caption; when it is all shown, the caption ends.
    void typeText(float dt);
    // A tap on the caption: the typing stops and the whole caption shows. The caption ends once,
    // however often it is tapped.
    void onClickTextField(rv::Ref* sender);
    // The caption fades over 2 s, then the game starts.
    void sayOverFunc();
    // Makes the mini-game on the intro's parent at z 1 under a 1 s black fade, and removes the
    // intro 1 s later. A mini-game that cannot be made ends the section instead (logged).
    // Runs once.
    void inGame();

    virtual int getsentencePointer() const;
    virtual void setsentencePointer(int pointer);
    // Bytes of the caption shown so far.
    virtual int getcharPointer() const;
    virtual void setcharPointer(int pointer);

    // The caption of a level that has one, "" for the others.
    static std::string caseCaption(SmallGameType type, int chapter, int level);
    // Tests put their own mini-games here; an empty factory brings back the game's.
    static void setGameFactory(GameFactory factory);

    SmallGameType getGameType() const { return type; }
    int getChapter() const { return chapter; }
    int getLevel() const { return level; }
    int getGame() const { return game; }
    // Null until a caption starts.
    rv::Label* getCaptionLabel() const { return captionLabel.get(); }
    const std::string& getCaptionText() const { return captionText; }

    std::string getClassName() const override { return "AnimationLayer"; }

private:
    AnimationLayer() = default;
    // The puzzle's and the hidden-object search's titles on the shutters, and the shutters
    // opening at 4 s; the shield under them goes with them.
    void openShutters(rv::Sprite* upper, rv::Sprite* lower);

    SmallGameType type = PuzzleGame;
    int chapter = 0;
    int level = 0;
    int game = 0;
    rv::Ptr<rv::Label> captionLabel;
    std::string captionText;
    int sentencePointer = 0;
    int charPointer = 0;
    bool captionEnding = false;
    bool gameStarted = false;
};
