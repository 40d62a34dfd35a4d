/*
 * Runs a picture puzzle in which two pieces trade places by two taps, by a drag or by a hint. The
 * pieces find each other through one shared list of those not home yet; choosing, targeting,
 * dealing and hints look only there. Each piece carries the cell and position it stands on
 * (PresentID, PresentPos), which must change together, and the cell it belongs to (CorrectID).
 * Every swap goes through exchangePosWithOtherPiece(), which checks both pieces; one that has
 * reached its cell leaves the list, stops taking touches and reports to the scene.
 */
#include "PuzzlePiece.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "GameAudio.h"
#include "PuzzleScene.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Log.h"

namespace {

constexpr const char* kFrameOverlay = "puzzle/puzzle_masks.png";
constexpr int kRestingZ = 1;
constexpr int kLiftedZ = 5;
constexpr float kLiftedScale = 1.05f;
constexpr float kSettleTime = 0.1f;
constexpr float kSwapTime = 0.3f;
constexpr float kShuffleTime = 1.3f;
// Longer than the flight of kSwapTime: the report comes 0.1 s after the piece has landed.
constexpr float kHomeDelay = 0.4f;
// A finger that travels no further than this is still a tap.
constexpr float kDragThreshold = 5;
// How near (in piece heights) a dragged piece must come to another to pick it as its target.
constexpr float kTargetReach = 0.8f;
constexpr int kSwapSound = 26;

// The pointers do not own the pieces, so each piece has to take itself out before it is gone.
std::vector<PuzzlePiece*>& sharedList() {
    static std::vector<PuzzlePiece*> pieces;
    return pieces;
}

// May run twice for one piece: one that came home has already left when its destructor calls
// again, and then nothing is erased.
void leaveSharedList(PuzzlePiece* piece) {
    std::vector<PuzzlePiece*>& pieces = sharedList();
    pieces.erase(std::remove(pieces.begin(), pieces.end(), piece), pieces.end());
}

}  // namespace

rv::Ptr<PuzzlePiece> PuzzlePiece::createPuzzlePiece(rv::Texture2D* texture, const rv::Rect& rect,
                                                    const rv::Vec2& position, int presentID, int correctID) {
    rv::Ptr<PuzzlePiece> piece(new PuzzlePiece());
    if (!piece->initWithTexture(texture, rect)) return nullptr;
    // Only after the texture has been accepted, so a piece that failed to build is never listed.
    sharedList().push_back(piece.get());
    piece->initPiece(rect, position, presentID, correctID);
    return piece;
}

bool PuzzlePiece::initPiece(const rv::Rect& rect, const rv::Vec2& position, int presentID, int correctID) {
    touchListener = rv::EventListenerTouchOneByOne::create();
    // A touch accepted by one piece is kept from the listeners behind it, so overlapping pieces do
    // not both react.
    touchListener->setSwallowTouches(true);
    touchListener->onTouchBegan = [this](rv::Touch* touch, rv::Event* event) {
        return onTouchBegan(touch, event);
    };
    touchListener->onTouchMoved = [this](rv::Touch* touch, rv::Event* event) { onTouchMoved(touch, event); };
    touchListener->onTouchEnded = [this](rv::Touch* touch, rv::Event* event) { onTouchEnded(touch, event); };
    touchListener->onTouchCancelled = [this](rv::Touch* touch, rv::Event* event) {
        onTouchCancelled(touch, event);
    };
    rv::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touchListener,
                                                                                              this);

    // The resting place. A drag moves only the node and leaves this field alone, which is how
    // putBack() knows where to return.
    PresentPos = position;
    setPosition(position);
    PresentID = presentID;
    CorrectID = correctID;
    setLocalZOrder(kRestingZ);
    IsMoving = false;
    IsChoosed = false;
    IsChoosedThisTime = false;

    frameOverlay = rv::Sprite::create(kFrameOverlay);
    if (frameOverlay) {
        const rv::Size& natural = frameOverlay->getContentSize();
        // Stretches the overlay to the piece on each axis: on a piece 120 wide, an overlay 240
        // wide gets the x scale 0.5.
        frameOverlay->setScale(rect.size.width / natural.width, rect.size.height / natural.height);
        frameOverlay->setAnchorPoint(rv::Vec2::ANCHOR_BOTTOM_LEFT);
        frameOverlay->setPosition(0, 0);
        addChild(frameOverlay);
    }
    highlight = rv::LayerColor::create(rv::Color4B(255, 195, 0, 150), rect.size.width, rect.size.height);
    highlight->setPosition(0, 0);
    highlight->setVisible(false);
    addChild(highlight);
    return true;
}

PuzzlePiece::~PuzzlePiece() { leaveSharedList(this); }

const std::vector<PuzzlePiece*>& PuzzlePiece::getAllPieces() { return sharedList(); }

// Deals the places of the loose pieces out anew so that none gets its own cell; a single piece
// stays put. Take pieces of cells 1, 2 and 3, each at home: the first draws 2 from 2 and 3, and 1
// goes back in; the second draws 1 from 3 and 1; only 3 is left for the third, which trades with
// the second. The result is 2, 3, 1.
void PuzzlePiece::upsetAllPiecesPos() {
    struct Place {
        int cell;
        rv::Vec2 position;
    };
    const std::vector<PuzzlePiece*>& pieces = sharedList();
    std::vector<Place> freePlaces;
    for (PuzzlePiece* piece : pieces) freePlaces.push_back({piece->PresentID, piece->PresentPos});

    for (size_t i = 0; i < pieces.size(); ++i) {
        PuzzlePiece* piece = pieces[i];
        // A piece's own place is the cell it belongs to, not the one it stands on: a player who
        // swapped pieces during the first look must not have one dealt back home.
        std::optional<Place> ownPlace;
        auto own = std::find_if(freePlaces.begin(), freePlaces.end(),
                                [&](const Place& place) { return place.cell == piece->CorrectID; });
        if (own != freePlaces.end()) {
            ownPlace = *own;
            // Out of the list for this draw only; it goes back in afterwards so that a later piece
            // can get it.
            freePlaces.erase(own);
        }
        const bool last = i + 1 == pieces.size();
        if (!last) {
            // A piece that is not the last finds at least two places, of which one at most was set
            // aside as its own, so the size is not 0 here.
            const size_t drawn = static_cast<size_t>(lrand48()) % freePlaces.size();
            piece->PresentID = freePlaces[drawn].cell;
            piece->PresentPos = freePlaces[drawn].position;
            freePlaces.erase(freePlaces.begin() + static_cast<long>(drawn));
            if (ownPlace) freePlaces.push_back(*ownPlace);
        } else if (ownPlace) {
            // Only its own place is left: it trades with the piece dealt just before it.
            if (i == 0) break;
            // The trade suits both: the previous piece gets a cell that belongs to this one, and
            // this one gets a cell other than its own.
            PuzzlePiece* previous = pieces[i - 1];
            piece->PresentID = previous->PresentID;
            piece->PresentPos = previous->PresentPos;
            previous->PresentID = ownPlace->cell;
            previous->PresentPos = ownPlace->position;
        } else {
            piece->PresentID = freePlaces.front().cell;
            piece->PresentPos = freePlaces.front().position;
        }
    }
    // Started only when the deal is complete, because the last piece may still change the place of
    // the one before it.
    for (PuzzlePiece* piece : pieces)
        piece->runAction(rv::EaseElasticOut::create(rv::MoveTo::create(kShuffleTime, piece->PresentPos)));
}

void PuzzlePiece::restorePiecesState() {
    for (PuzzlePiece* piece : sharedList()) piece->putBack();
}

bool PuzzlePiece::onTouchBegan(rv::Touch* touch, rv::Event* /*event*/) {
    const rv::Vec2 point = touchPoint(touch);
    if (!isUnderPoint(point)) return false;
    touchStart = point;
    // A piece still chosen from an earlier tap is marked as not chosen this time, which makes
    // onTouchEnded() take the second tap as a cancel. Only the first piece of a pair is lifted.
    if (!IsChoosed) {
        setIsChoosed(true);
        IsChoosedThisTime = true;
        if (!getOtherChoosed()) lift();
    } else {
        IsChoosedThisTime = false;
    }
    dragOffset = rv::Vec2::ZERO;
    return true;
}

void PuzzlePiece::onTouchMoved(rv::Touch* touch, rv::Event* /*event*/) {
    const rv::Vec2 point = touchPoint(touch);
    // During a drag the other chosen piece is the drag's target and not an earlier choice, hence
    // the test of IsMoving.
    if (getOtherChoosed() && !IsMoving) {
        // A second piece was touched: sliding off it calls the whole attempt off.
        if (!isUnderPoint(point)) restorePiecesState();
        return;
    }
    if (!IsChoosed) return;
    if (!IsMoving && point.distance(touchStart) > kDragThreshold) {
        IsMoving = true;
        // Keeps the piece from jumping to the finger. With the piece at (200, 300) and the finger
        // at (210, 306) the offset is (-10, -6); a finger at (250, 306) then puts the piece at
        // (240, 300).
        dragOffset = PresentPos - point;
    }
    if (!IsMoving) return;

    setPosition(dragOffset + point);
    // The bounding box includes the scale: a piece 100 high, lifted to 105, reaches 84.
    const float reach = kTargetReach * getBoundingBox().size.height;
    bool targetFound = false;
    // Each piece within reach takes the choice from the one found before it, so one target is
    // left: the last in list order, not necessarily the nearest.
    for (PuzzlePiece* piece : sharedList()) {
        if (piece == this || piece->getPosition().distance(getPosition()) >= reach) continue;
        targetFound = true;
        for (PuzzlePiece* chosen : sharedList())
            if (chosen != this && chosen != piece && chosen->IsChoosed &&
                chosen->CorrectID != piece->CorrectID)
                chosen->setIsChoosed(false);
        piece->setIsChoosed(true);
    }
    if (targetFound) return;
    // With nothing in reach the former target loses its mark, so letting go here returns the piece
    // instead of swapping it.
    for (PuzzlePiece* piece : sharedList())
        if (piece != this && piece->IsChoosed) piece->setIsChoosed(false);
}

// Decides what the touch meant. A drag swaps with its target or goes back; a second tap on a
// chosen piece cancels the choice; a tap made while another piece is chosen swaps the two. A lone
// first tap matches none of these, and the piece stays lifted, waiting for its partner.
void PuzzlePiece::onTouchEnded(rv::Touch* /*touch*/, rv::Event* /*event*/) {
    if (IsMoving) {
        if (PuzzlePiece* target = getOtherChoosed())
            exchangePosWithOtherPiece(target);
        else
            putBack();
    } else if (!IsChoosedThisTime) {
        putBack();
    } else if (PuzzlePiece* before = getOtherChoosed()) {
        exchangePosWithOtherPiece(before);
    }
}

void PuzzlePiece::onTouchCancelled(rv::Touch* /*touch*/, rv::Event* /*event*/) { IsMoving = false; }

int PuzzlePiece::getCorrectID() const { return CorrectID; }
void PuzzlePiece::setCorrectID(int cell) { CorrectID = cell; }
int PuzzlePiece::getPresentID() const { return PresentID; }
void PuzzlePiece::setPresentID(int cell) { PresentID = cell; }
rv::Vec2 PuzzlePiece::getPresentPos() const { return PresentPos; }
void PuzzlePiece::setPresentPos(const rv::Vec2& position) { PresentPos = position; }
bool PuzzlePiece::getIsMoving() const { return IsMoving; }
void PuzzlePiece::setIsMoving(bool moving) { IsMoving = moving; }
bool PuzzlePiece::getIsChoosed() const { return IsChoosed; }
// Flag and highlight change together here; once the highlight exists, writing the flag directly
// would leave the wrong mark on screen. The highlight is null until initPiece() has made it.
void PuzzlePiece::setIsChoosed(bool choosed) {
    IsChoosed = choosed;
    if (highlight) highlight->setVisible(choosed);
}
bool PuzzlePiece::getIsChoosedThisTime() const { return IsChoosedThisTime; }
void PuzzlePiece::setIsChoosedThisTime(bool choosedThisTime) { IsChoosedThisTime = choosedThisTime; }

PuzzlePiece* PuzzlePiece::getOtherChoosed() const {
    for (PuzzlePiece* piece : sharedList())
        if (piece != this && piece->IsChoosed) return piece;
    return nullptr;
}

void PuzzlePiece::exchangePosWithOtherPiece(PuzzlePiece* other) {
    if (!other || other == this) return;
    gameAudio->playEffect(kSwapSound);
    // Kept aside because the first flight overwrites them. With this piece on cell 2 and the other
    // on 5, the other gets 2 at once, and 5 could no longer be read from it.
    const int otherCell = other->PresentID;
    const rv::Vec2 otherPos = other->PresentPos;
    other->flyTo(other->PresentPos, PresentID, PresentPos);
    checkMoveResult(other);
    // Starts from where the node is and not from PresentPos, because after a drag the two differ.
    flyTo(getPosition(), otherCell, otherPos);
    checkMoveResult(this);
}

void PuzzlePiece::checkMoveResult(PuzzlePiece* piece) {
    // One swap can bring both pieces home, so each is checked by itself; the home flag keeps a
    // piece from being reported twice.
    if (!piece || piece->home || piece->PresentID != piece->CorrectID) return;
    // Home at once, reported after the landing: until then a tap, a drag or a hint could still
    // move it away, and the scene would melt a piece that is no longer on its cell. The report
    // rides on the piece itself, which the scene removes only for its own cell.
    piece->home = true;
    // From here on no swap, deal or hint can pick the piece.
    leaveSharedList(piece);
    piece->touchListener->setEnabled(false);
    piece->runAction(rv::Sequence::create(
        rv::DelayTime::create(kHomeDelay), rv::CallFunc::create([piece] {
            if (auto* scene = dynamic_cast<PuzzleScene*>(piece->getParent()))
                scene->updateCorrectPieces(piece->CorrectID);
            else
                rv::log("PuzzlePiece: piece of cell %d is home but not on a puzzle", piece->CorrectID);
        })));
}

// Brings one piece home: the chosen one or, with none chosen, the first in the list. If that piece
// belongs to cell 7, it swaps with the loose piece standing on 7, so its PresentID becomes 7 and
// checkMoveResult() finds it home.
void PuzzlePiece::tipsCallBack() {
    PuzzlePiece* helped = getOtherChoosed();
    if (!helped) {
        if (sharedList().empty()) return;
        helped = sharedList().front();
        helped->lift();
    }
    auto occupant = std::find_if(sharedList().begin(), sharedList().end(),
                                 [&](PuzzlePiece* piece) { return piece->PresentID == helped->CorrectID; });
    if (occupant == sharedList().end() || *occupant == helped) {
        rv::log("PuzzlePiece: no piece stands on cell %d", helped->CorrectID);
        return;
    }
    (*occupant)->lift();
    // The iterator must not be used after this call, which erases the helped piece from the list
    // it points into.
    helped->exchangePosWithOtherPiece(*occupant);
}

void PuzzlePiece::lift() {
    runAction(rv::ScaleTo::create(kSettleTime, kLiftedScale));
    setLocalZOrder(kLiftedZ);
}

// Undoes choice, drag and lift in one go, whichever of them apply; the cell is untouched, so no
// check for home is needed.
void PuzzlePiece::putBack() {
    setIsChoosed(false);
    IsMoving = false;
    setLocalZOrder(kRestingZ);
    runAction(
        rv::Spawn::create(rv::MoveTo::create(kSettleTime, PresentPos), rv::ScaleTo::create(kSettleTime, 1)));
}

void PuzzlePiece::flyTo(const rv::Vec2& from, int cell, const rv::Vec2& position) {
    // Built before PresentPos is overwritten, since the start point may be a reference to that
    // very field, as in the first flight of a swap.
    runAction(
        rv::Spawn::create(rv::ScaleTo::create(kSwapTime, 1),
                          rv::BezierTo::create(kSwapTime, GameObject::createBezierConfig(from, position))));
    // The new cell counts from the start of the flight and the node only catches up, so a swap
    // begun meanwhile works with the right places.
    PresentPos = position;
    PresentID = cell;
    setIsChoosed(false);
    // A piece that was dragged into the swap is at rest now: its next touch starts afresh.
    IsMoving = false;
    setLocalZOrder(kRestingZ);
}

// Piece positions and bounding boxes are in the parent's coordinates, so a touch has to be
// converted before it is compared with them or used to place a piece.
rv::Vec2 PuzzlePiece::touchPoint(const rv::Touch* touch) const {
    return getParent() ? getParent()->convertToNodeSpace(touch->getLocation()) : touch->getLocation();
}

bool PuzzlePiece::isUnderPoint(const rv::Vec2& point) const { return getBoundingBox().containsPoint(point); }
