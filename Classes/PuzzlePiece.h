// One piece of the swap puzzle: a 165 × 100 rectangle of the puzzle picture that knows the cell
// whose picture it shows (CorrectID) and the cell it stands on (PresentID). It takes its own
// touches: tap one piece and then another, or drag one onto another, and the two swap places
// (sound 26), flying along a curve. A piece that lands on its own cell stops taking touches and,
// 0.4 s later, tells its PuzzleScene (updateCorrectPieces), which melts it into the picture.
//
// The pieces still away from home form one list shared by the class, in the order they were
// made (the random order in which the scene picked their cells); the shuffle, the selection
// rules and the hint work on it. A piece leaves it when it lands home or is destroyed.
#pragma once

#include <vector>

#include "GameObject.h"
#include "engine/Event.h"
#include "engine/EventListener.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "engine/Touch.h"

class PuzzlePiece : public rv::Sprite, public GameObject {
public:
    // A piece showing `rect` (texture pixels, origin top left) of `texture`, resting at `position`
    // (its centre, in its parent's points), on cell `presentID`, belonging to cell `correctID`.
    // Joins the shared list. Null when there is no texture.
    static rv::Ptr<PuzzlePiece> createPuzzlePiece(rv::Texture2D* texture, const rv::Rect& rect,
                                                  const rv::Vec2& position, int presentID, int correctID);
    // Touch listener (swallowing what it claims), ids, rest position, z order 1, the frame
    // overlay "puzzle/puzzle_masks.png" and the hidden amber highlight, both the size of `rect`.
    bool initPiece(const rv::Rect& rect, const rv::Vec2& position, int presentID, int correctID);
    // Leaves the shared list, so that a puzzle torn down half-way leaves nothing behind.
    ~PuzzlePiece() override;

    // The pieces not yet home, in the order they were made.
    static const std::vector<PuzzlePiece*>& getAllPieces();
    // Deals the pieces of the shared list out over the cells they stand on so that none is on
    // its own cell (lrand48), and sends each to its new cell in 1.3 s with an elastic ease.
    // A single piece has nowhere else to go and stays.
    static void upsetAllPiecesPos();
    // Every piece of the shared list back at rest: deselected, not dragged, z order 1, moving
    // to its cell and to scale 1 in 0.1 s.
    static void restorePiecesState();

    // A touch inside the piece selects it (lifted when it is the only selected piece).
    virtual bool onTouchBegan(rv::Touch* touch, rv::Event* event);
    // Drags the selected piece (after 5 points) and picks the piece under it as the target; a
    // second piece's touch that wanders off it cancels the attempt.
    virtual void onTouchMoved(rv::Touch* touch, rv::Event* event);
    // Swaps with the target or the piece selected before, or puts the piece back.
    virtual void onTouchEnded(rv::Touch* touch, rv::Event* event);
    virtual void onTouchCancelled(rv::Touch* touch, rv::Event* event);

    virtual int getCorrectID() const;
    virtual void setCorrectID(int cell);
    virtual int getPresentID() const;
    virtual void setPresentID(int cell);
    // The centre of the cell the piece stands on, in its parent's points.
    virtual rv::Vec2 getPresentPos() const;
    virtual void setPresentPos(const rv::Vec2& position);
    // Being dragged.
    virtual bool getIsMoving() const;
    virtual void setIsMoving(bool moving);
    // Selected; selecting shows the highlight, deselecting hides it.
    virtual bool getIsChoosed() const;
    virtual void setIsChoosed(bool choosed);
    // The current touch is the one that selected the piece.
    virtual bool getIsChoosedThisTime() const;
    virtual void setIsChoosedThisTime(bool choosedThisTime);

    // The first piece of the shared list other than this one that is selected, or null.
    PuzzlePiece* getOtherChoosed() const;
    // Sound 26; `other` flies in 0.3 s to this piece's cell and this piece to the other's,
    // both put down at scale 1 and z order 1, deselected; then each is checked for being home.
    void exchangePosWithOtherPiece(PuzzlePiece* other);
    // When `piece` stands on its own cell: it leaves the shared list and takes no more touches,
    // and 0.4 s later its cell is reported to the scene.
    void checkMoveResult(PuzzlePiece* piece);
    // The hint, called on any piece of the puzzle: the selected piece other than this one, or
    // else the first of the shared list, swaps with the piece that stands on its cell.
    void tipsCallBack();

    // Reached its own cell (and no longer in the shared list).
    bool isHome() const { return home; }
    rv::Sprite* getFrameOverlay() const { return frameOverlay.get(); }
    rv::LayerColor* getHighlight() const { return highlight.get(); }

    std::string getClassName() const override { return "PuzzlePiece"; }

private:
    PuzzlePiece() = default;

    // Scale 1.05 in 0.1 s and z order 5, above the resting pieces.
    void lift();
    // Deselected, not dragged, z order 1, back to its cell at scale 1 in 0.1 s.
    void putBack();
    // Puts the piece down on `cell`: it flies to `position` along the curve that starts at `from`.
    void flyTo(const rv::Vec2& from, int cell, const rv::Vec2& position);
    // The touch point in the parent's points.
    rv::Vec2 touchPoint(const rv::Touch* touch) const;
    bool isUnderPoint(const rv::Vec2& point) const;

    int CorrectID = 0;
    int PresentID = 0;
    rv::Vec2 PresentPos;
    bool IsMoving = false;
    bool IsChoosed = false;
    bool IsChoosedThisTime = false;
    rv::Vec2 touchStart;
    rv::Vec2 dragOffset;
    rv::Ptr<rv::Sprite> frameOverlay;
    rv::Ptr<rv::LayerColor> highlight;
    rv::Ptr<rv::EventListenerTouchOneByOne> touchListener;
    bool home = false;
};
