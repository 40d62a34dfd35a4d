// The swap puzzle. The level's puzzle picture "puzzle/pz_<game>.jpg" fills the screen; cells of a
// 165 × 100 grid, picked at random, are cut out of it as PuzzlePieces (tag cell + 100, z 1) over
// black covers (tag cell + 200, z 0). After a 2.5 s look the pieces are shuffled so that none is
// home; the player swaps them back. A piece home melts into the picture for 100 points (plus the
// combo bonus); hints (lamps tagged 321 + i) send one piece home each. The last piece home starts
// the closing sweep, perhaps a clue picture, a tap, and the result screen.
//
// Pieces by the level's stars: 0-1 → 6, 2 → 10, 3 → 12, 4 → 15, 5+ → 20, never more than the
// grid has cells. Music 3.
#pragma once

#include <string>

#include "SmallGameUILayer.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/RenderTexture.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

class PuzzleScene : public SmallGameUILayer {
public:
    // The puzzle layer of `game` for level `level` of `chapter`; null when it cannot be set up
    // or no piece can be cut (logged; the intro then ends the section).
    static rv::Ptr<PuzzleScene> createPuzzleLayer(int chapter, int level, int game);
    // The layer in a scene of its own (the game adds the layer to the level's scene instead).
    static rv::Ptr<rv::Scene> createScene(int chapter, int level, int game);
    // Logs "~PuzzleScene" and lets the puzzle's pictures go from the texture cache.
    ~PuzzleScene() override;

    // The HUD, music 3, picture, bottom banner and bar, hint lamps, then the pieces; false when
    // there is not a single piece.
    bool initLayer(int chapter, int level, int game);
    // Piece count, hints and counters from the level record.
    void initData();
    // The grid, the pieces cut from what the screen shows of the picture, their covers, and the
    // shuffle 2.5 s from now.
    void initPiecesData();
    // The piece of `cell`, whose lower-left corner is `corner`, cut from `texture`.
    void createPiece(rv::RenderTexture* texture, const rv::Vec2& corner, int cell);
    // The black cover of `cell` below its piece.
    void createPieceMask(const rv::Vec2& corner, int cell);
    // The shuffle.
    void updatePiecesPos(float dt);
    // The piece of `cell` is home: it and its cover go, 100 points, one fewer to find; the last
    // one ends the game. Nothing when that piece is gone already.
    void updateCorrectPieces(int cell);
    // The hint button: sound 22, one lamp and one hint spent, one piece sent home. Nothing
    // without hints, before the shuffle, or once every piece is home.
    void tipsCallBack(rv::Ref* sender);
    // Touches blocked, clock stopped, the screen dims and a sweep runs over it (sound 35).
    void playGameOverAnimation();
    // The clue picture of a first completion, then "点击继续.." and a tap to go on.
    void playGameOverAnimation2(float dt);
    using SmallGameUILayer::GameOver;
    // Character 101 walks in and the result screen opens with the result map.
    void GameOver(float dt);
    // The result screen's calls: the bottom bar slides away; the hint lamps go one by one.
    void hiddenBottomBar() override;
    void removeTipsLight() override;

    int getPieceCount() const { return pieceCount; }
    int getCorrectCount() const { return correctCount; }
    int getTipsNum() const { return tipsNum; }
    int getColumns() const { return columns; }
    int getRows() const { return rows; }
    // The lower-left corner of `cell` on the screen.
    rv::Vec2 cellCorner(int cell) const;

    std::string getClassName() const override { return "PuzzleScene"; }

    static constexpr int kPieceTagBase = 100;
    static constexpr int kCoverTagBase = 200;
    static constexpr int kLampTagBase = 320;

private:
    PuzzleScene() = default;
    // Shows the clue picture of this puzzle, if it has one, on `layer`; returns how long to
    // wait before the tap prompt.
    float showCluePicture(rv::Node* layer);
    // "点击继续.." on `layer`, whose tap opens the result screen.
    void waitForTap(rv::Node* layer);

    int tipsNum = 0;
    int pieceWidth = 165;
    int pieceHeight = 100;
    int columns = 0;
    int rows = 0;
    rv::Ptr<rv::Sprite> picture;
    rv::Ptr<rv::Node> bottomBar;
    rv::Ptr<rv::Label> remainingLabel;
    int pieceCount = 0;
    int correctCount = 0;
    // The lower-left corner of the grid.
    rv::Vec2 gridOrigin;
    // The pieces have been dealt out; before that every piece is home and a hint has nothing to do.
    bool shuffled = false;
    bool gameOver = false;
};
