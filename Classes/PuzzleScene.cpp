/*
 * Runs one round of the swap puzzle, from cutting the level's picture into pieces to showing the
 * result. initLayer loads the level record, builds the bar and lays every piece on its own cell
 * over a black cover; 2.5 s later updatePiecesPos deals the pieces out. From then on the pieces
 * handle their own touches, and each one that gets home comes back through updateCorrectPieces,
 * which uncovers the picture and counts it. When correctCount reaches pieceCount, control passes
 * through the sweep, the optional clue picture, a tap and finally GameOver. Pieces, covers and
 * lamps are found again only by tag, so a tag base plus a cell or lamp number must stay unique.
 */
#include "PuzzleScene.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <vector>

#include "GameAudio.h"
#include "GameManager.h"
#include "NPCSprite.h"
#include "PlayerInfo.h"
#include "PuzzlePiece.h"
#include "SmallGameClearingLayer.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItemSprite.h"
#include "engine/TextureCache.h"

namespace {

constexpr int kMusic = 3;
constexpr int kHintSound = 22;
constexpr int kSweepSound = 35;
// Over resting pieces (z order 1) but under a lifted one (5), so a dragged piece passes in front
// of the bar.
constexpr int kBarZ = 2;
// The end of the round stacks upwards from here: the shield covers pieces and bar, the clue layer
// lies above the shield, and the result screen above both.
constexpr int kShieldZ = 99;
constexpr int kClueLayerZ = 100;
constexpr int kResultZ = 101;
constexpr float kLookTime = 2.5f;
constexpr int kCharacter = 101;
constexpr int kCharacterEmote = 3;
constexpr const char* kSweepTile = "puzzle/puzzlePieceMask.png";
// PuzzlePiece uses this image for its overlay; it is named here so that the destructor can drop it
// from the cache.
constexpr const char* kPieceFrame = "puzzle/puzzle_masks.png";

std::string pictureName(int game) { return "puzzle/pz_" + std::to_string(game) + ".jpg"; }
std::string remainingText(int pieces) { return "剩下片数：" + std::to_string(pieces); }

// A record without stars gives 0 and so the smallest puzzle, 6 pieces; anything above 4 gives 20.
// initPiecesData may still lower the number to fit the screen.
int piecesForStars(int stars) {
    if (stars <= 1) return 6;
    if (stars == 2) return 10;
    if (stars == 3) return 12;
    if (stars == 4) return 15;
    return 20;
}

// A missing key reads as 0, which the callers rely on: no "star" means 6 pieces, no "tipsNum" no
// hints, and no "locked" that the clue is shown.
int intOf(const rv::VariantMap& record, const std::string& key) {
    auto found = record.find(key);
    return found == record.end() ? 0 : found->second.asInt();
}

}  // namespace

rv::Ptr<PuzzleScene> PuzzleScene::createPuzzleLayer(int chapter, int level, int game) {
    rv::Ptr<PuzzleScene> layer(new PuzzleScene());
    if (!layer->initLayer(chapter, level, game)) return nullptr;
    return layer;
}

// Passes a failed layer on as null, so the caller never gets a scene without a puzzle in it.
rv::Ptr<rv::Scene> PuzzleScene::createScene(int chapter, int level, int game) {
    rv::Ptr<PuzzleScene> layer = createPuzzleLayer(chapter, level, game);
    if (!layer) return nullptr;
    rv::Ptr<rv::Scene> scene = rv::Scene::create();
    scene->addChild(layer);
    return scene;
}

// The keys must match the names used for loading. Both fixed clue names are listed whatever the
// game, because showCluePicture shares them: pz_8_1 serves games 8 and 10, pz_6_1 games 6, 11 and
// 12.
PuzzleScene::~PuzzleScene() {
    rv::log("~PuzzleScene");
    rv::TextureCache* cache = rv::TextureCache::getInstance();
    const int game = gameID.asInt();
    for (const std::string& name :
         {pictureName(game), "puzzle/pz_" + std::to_string(game) + "_1.jpg", std::string("puzzle/pz_8_1.png"),
          std::string("puzzle/pz_6_1.png"), std::string(kSweepTile), std::string(kPieceFrame)})
        cache->removeTextureForKey(name);
}

// The order matters: the ids are set before initData looks up the record with them, the counts
// exist before the label and lamps use them, and the picture is in place before initPiecesData
// renders it.
bool PuzzleScene::initLayer(int chapter, int level, int game) {
    if (!SmallGameUILayer::init(PuzzleGame)) return false;
    gameAudio->playMusic(kMusic);
    chapterID = rv::Variant(chapter);
    levelID = rv::Variant(level);
    gameID = rv::Variant(game);
    initData();

    const rv::Size visible = rv::Director::getInstance()->getVisibleSize();
    picture = rv::Sprite::create(pictureName(game));
    if (picture) {
        picture->setPosition(visible.width / 2, visible.height / 2);
        addChild(picture);
    }
    if (rv::Ptr<rv::Sprite> banner = rv::Sprite::create("common/banner_1.png")) {
        banner->setAnchorPoint(rv::Vec2(0.5f, 0));
        banner->setPosition(visible.width * 0.5f, 0);
        addChild(banner, kBarZ);
    }

    // The label and the hint button share this node so that hiddenBottomBar can slide them out
    // together. The lamps are children of the scene itself and are taken away by removeTipsLight.
    bottomBar = rv::Node::create();
    bottomBar->setPosition(0, 0);
    addChild(bottomBar, kBarZ);
    remainingLabel = rv::Label::createWithSystemFont(remainingText(pieceCount), "Arial", 40);
    remainingLabel->setPosition(450, 32);
    bottomBar->addChild(remainingLabel);
    rv::Ptr<rv::MenuItemSprite> hintButton =
        rv::MenuItemSprite::create(rv::Sprite::createWithSpriteFrameName("mark_hint.png"),
                                   rv::Sprite::createWithSpriteFrameName("mark_hint.png"),
                                   [this](rv::Ref* sender) { tipsCallBack(sender); });
    hintButton->setAnchorPoint(rv::Vec2(1, 0.5f));
    hintButton->setScale(0.9f);
    hintButton->setPosition(visible.width - 16, 32);
    rv::Ptr<rv::Menu> menu = rv::Menu::create(hintButton.get());
    menu->setPosition(0, 0);
    bottomBar->addChild(menu);

    // Lamps carry tags 1 to tipsNum above the base, so the tag of the rightmost lamp matches the
    // number of hints left. With 3 hints they stand at x 888, 936 and 984, and the one at 984 goes
    // first.
    for (int i = 0; i < tipsNum; ++i) {
        rv::Ptr<rv::Sprite> lamp = rv::Sprite::createWithSpriteFrameName("mark_hint_light.png");
        if (!lamp) continue;
        lamp->setScale(0.9f);
        lamp->setPosition(888.0f + 48.0f * static_cast<float>(i), 32);
        addChild(lamp, kBarZ, kLampTagBase + 1 + i);
    }

    initPiecesData();
    // The end is only triggered by a piece coming home, so a round without pieces could not
    // finish; creation fails instead.
    if (pieceCount == 0) {
        rv::log("PuzzleScene: puzzle %d has no pieces", game);
        return false;
    }
    // Written again because initPiecesData may have lowered pieceCount since the label was made.
    remainingLabel->setString(remainingText(pieceCount));
    return true;
}

void PuzzleScene::initData() {
    const rv::VariantMap record = playerInfo->getLevelMessage(chapterID, levelID);
    pieceCount = piecesForStars(intOf(record, "star"));
    tipsNum = intOf(record, "tipsNum");
    if (tipsNum < 0) {
        rv::log("PuzzleScene: level %s-%s has %d hints, taken as none", chapterID.asString().c_str(),
                levelID.asString().c_str(), tipsNum);
        tipsNum = 0;
    }
    correctCount = 0;
    pieceWidth = 165;
    pieceHeight = 100;
}

// Lays out the grid, cuts the pieces and starts the look time. On a 1136 × 640 screen this gives 6
// columns and 5 rows, with the grid's lower left corner at (73, 70).
void PuzzleScene::initPiecesData() {
    const rv::Size visible = rv::Director::getInstance()->getVisibleSize();
    columns = static_cast<int>(visible.width / static_cast<float>(pieceWidth));
    // Keeps more than 40 points free across the width: at 1000 points, 6 columns would leave only
    // 10, so 5 are used.
    if (visible.width - static_cast<float>(columns * pieceWidth) <= 40) --columns;
    rows = static_cast<int>((visible.height - 128) / static_cast<float>(pieceHeight));
    if (visible.height - static_cast<float>(rows * pieceHeight) <= 5) --rows;
    // A very narrow screen can bring columns to -1; clamping before the multiplication keeps the
    // cell count from going negative and becoming a huge vector size.
    columns = std::max(columns, 0);
    rows = std::max(rows, 0);
    gridOrigin = rv::Vec2((visible.width - static_cast<float>(columns * pieceWidth)) / 2,
                          (visible.height - static_cast<float>(rows * pieceHeight)) / 2);

    // A short screen has fewer cells than a high level has pieces; drawing from an empty list
    // would divide by zero.
    const int cells = columns * rows;
    if (pieceCount > cells) {
        rv::log("PuzzleScene: the screen has room for %d pieces, not %d", cells, pieceCount);
        pieceCount = cells;
    }

    // The pieces are cut from what the screen shows of the picture, not from the picture file.
    rv::Ptr<rv::RenderTexture> texture = rv::RenderTexture::create(
        static_cast<int>(std::ceil(visible.width)), static_cast<int>(std::ceil(visible.height)));
    // The texture is as large as the visible area and the picture is drawn where it stands, so a
    // cell's corner serves both as a place in the scene and as the place to cut from.
    if (texture && picture) texture->renderNode(picture);
    if (!texture) rv::log("PuzzleScene: cannot cut the picture of puzzle %d into pieces", gameID.asInt());

    std::vector<int> freeCells(static_cast<size_t>(cells));
    std::iota(freeCells.begin(), freeCells.end(), 0);
    int made = 0;
    for (int i = 0; i < pieceCount && texture; ++i) {
        // Draws without replacement, so no two pieces share a cell. From {0, 1, 2, 3}, index 1
        // takes cell 1 and leaves {0, 2, 3}; index 1 again then takes cell 2.
        const size_t drawn = static_cast<size_t>(lrand48()) % freeCells.size();
        const int cell = freeCells[drawn];
        freeCells.erase(freeCells.begin() + static_cast<long>(drawn));
        createPiece(texture, cellCorner(cell), cell);
        // createPiece reports failure only by adding no child. Skipping the cover then avoids a
        // black hole that no piece could ever clear.
        if (!getChildByTag(kPieceTagBase + cell)) continue;
        createPieceMask(cellCorner(cell), cell);
        ++made;
    }
    // Counts only pieces that exist, since correctCount has to reach this number for the round to
    // end.
    pieceCount = made;

    scheduleOnce([this](float dt) { updatePiecesPos(dt); }, kLookTime, "updatePiecesPos");
}

// Lower left corner of a cell, numbered from 0 along each row, rows going up. With 6 columns and
// the origin at (73, 70), cell 8 is column 2, row 1, at (403, 170). Needs columns above 0.
rv::Vec2 PuzzleScene::cellCorner(int cell) const {
    return gridOrigin + rv::Vec2(static_cast<float>(pieceWidth * (cell % columns)),
                                 static_cast<float>(pieceHeight * (cell / columns)));
}

void PuzzleScene::createPiece(rv::RenderTexture* texture, const rv::Vec2& corner, int cell) {
    const rv::Size size(static_cast<float>(pieceWidth), static_cast<float>(pieceHeight));
    // The render texture keeps its rows top first, like any picture: the cut-out is upright.
    const rv::Rect rect = texture->textureRectFor(rv::Rect(corner, size));
    // The cell is passed as both present and correct id, because a piece starts at home. Its
    // position is its centre, hence the half size added to the corner.
    rv::Ptr<PuzzlePiece> piece = PuzzlePiece::createPuzzlePiece(
        texture->getTexture(), rect, corner + rv::Vec2(size.width / 2, size.height / 2), cell, cell);
    if (!piece) return;
    // The tag is the cell the piece belongs to, not the one it stands on later. Once it is home
    // the two are equal, which is how updateCorrectPieces finds it.
    addChild(piece, piece->getLocalZOrder(), kPieceTagBase + cell);
}

// Shares z order 0 with the picture but is added later, so it hides the picture, while the pieces
// at 1 stay visible above it. Placed by its corner, unlike the piece.
void PuzzleScene::createPieceMask(const rv::Vec2& corner, int cell) {
    rv::Ptr<rv::LayerColor> cover = rv::LayerColor::create(
        rv::Color4B(0, 0, 0, 255), static_cast<float>(pieceWidth), static_cast<float>(pieceHeight));
    cover->setPosition(corner);
    addChild(cover, 0, kCoverTagBase + cell);
}

void PuzzleScene::updatePiecesPos(float /*dt*/) {
    shuffled = true;
    PuzzlePiece::upsetAllPiecesPos();
    // Only a lone piece can still be on its own cell: it counts as found.
    const std::vector<PuzzlePiece*> pieces = PuzzlePiece::getAllPieces();
    // Walks a copy, because checkMoveResult takes a piece that is home out of the shared list,
    // which would upset a loop over the list itself.
    for (PuzzlePiece* piece : pieces) piece->checkMoveResult(piece);
}

// A second report for the same cell finds no piece and returns, so nothing is scored or counted
// twice. Removing cover and piece together lets the picture show through at that spot.
void PuzzleScene::updateCorrectPieces(int cell) {
    if (!getChildByTag(kPieceTagBase + cell)) return;
    removeChildByTag(kCoverTagBase + cell);
    removeChildByTag(kPieceTagBase + cell);
    updateGameScore(100, true);
    ++correctCount;
    remainingLabel->setString(remainingText(pieceCount - correctCount));
    if (correctCount >= pieceCount) playGameOverAnimation();
    // The last two pieces add no combo: of 6 pieces, the fourth leaves 2 and still counts, the
    // fifth leaves 1 and does not.
    if (pieceCount - correctCount > 1) addCombo();
}

void PuzzleScene::tipsCallBack(rv::Ref* /*sender*/) {
    rv::log("tipsCallBack");
    if (correctCount >= pieceCount || tipsNum <= 0) return;
    // Before the shuffle every piece is home, and in the last piece's landing there is nothing
    // left to send home: a hint then would be spent for nothing.
    if (!shuffled || PuzzlePiece::getAllPieces().empty()) return;
    gameAudio->playEffect(kHintSound);
    // Must come before the decrement, as the lamp's tag is the number of hints still left.
    removeChildByTag(kLampTagBase + tipsNum);
    --tipsNum;
    // Any piece still on the scene will do as the receiver, since it picks the piece to send home
    // from the shared list; the search just stops at the first one.
    for (int cell = 0; cell < columns * rows; ++cell) {
        if (auto* piece = dynamic_cast<PuzzlePiece*>(getChildByTag(kPieceTagBase + cell))) {
            piece->tipsCallBack();
            return;
        }
    }
}

// The flag makes the ending run once, however often it is asked for.
void PuzzleScene::playGameOverAnimation() {
    if (gameOver) return;
    gameOver = true;
    if (rv::Ptr<rv::LayerColor> shield = gameManager->createShieldingLayer(0)) addChild(shield, kShieldZ);
    SmallGameUILayer::GameOver();
    rv::Ptr<rv::LayerColor> dim = rv::LayerColor::create(rv::Color4B(0, 0, 0, 0));
    // Added at z order 0 after the picture and before the tiles, so it darkens the picture but not
    // the sweep, and the bar at 2 stays bright.
    addChild(dim);
    dim->runAction(rv::FadeTo::create(3, 150));
    gameAudio->playEffect(kSweepSound);

    // The sweep: one tile per cell of a grid one cell larger all round, lighting up diagonal by
    // diagonal from the top left.
    const rv::Size visible = rv::Director::getInstance()->getVisibleSize();
    // With 6 columns and 5 rows, j runs to 7 and k to 6, so the last tile lies on diagonal 13,
    // within the 15 counted here.
    const int diagonals = columns + rows + 4;
    const float x0 =
        (visible.width - static_cast<float>(columns * pieceWidth)) / 2 - static_cast<float>(pieceWidth);
    const float y0 = visible.height;
    // Checked once up front, so the loop can use each tile without testing it for null.
    const bool haveTile = rv::TextureCache::getInstance()->addImage(kSweepTile) != nullptr;
    for (int i = 0; i < diagonals && haveTile; ++i) {
        for (int j = 0; j <= columns + 1; ++j) {
            const int k = i - j;
            if (k < 0 || k > rows + 1) continue;
            rv::Ptr<rv::Sprite> tile = rv::Sprite::create(kSweepTile);
            const rv::Size& natural = tile->getContentSize();
            // Stretches the tile to one cell, whatever the size of its image.
            tile->setScale(static_cast<float>(pieceWidth) / natural.width,
                           static_cast<float>(pieceHeight) / natural.height);
            tile->setAnchorPoint(rv::Vec2(0, 1));
            tile->setPosition(x0 + static_cast<float>(pieceWidth * j),
                              y0 - static_cast<float>(pieceHeight * k));
            tile->setOpacity(0);
            addChild(tile);
            tile->runAction(rv::Sequence::create(rv::DelayTime::create(static_cast<float>(i) * 0.15f),
                                                 rv::FadeIn::create(0.3f), rv::FadeOut::create(0.3f),
                                                 rv::RemoveSelf::create()));
        }
    }
    // Waits until the sweep is over: with 15 diagonals this fires after 3 s, while the last tile
    // starts at 1.95 s and is gone at 2.55 s.
    scheduleOnce([this](float dt) { playGameOverAnimation2(dt); }, static_cast<float>(diagonals) * 0.2f,
                 "playGameOverAnimation2");
}

void PuzzleScene::playGameOverAnimation2(float /*dt*/) {
    rv::Ptr<rv::Layer> layer = rv::Layer::create();
    addChild(layer, kClueLayerZ);
    const rv::VariantMap record = playerInfo->getLevelMessage(chapterID, levelID);
    // showCluePicture both starts the clue and returns how long to wait for it; a locked level
    // gets just a short pause.
    const float wait = intOf(record, "locked") == 0 ? showCluePicture(layer) : 0.1f;
    // A plain pointer is enough, because the callback belongs to an action run by this very layer.
    rv::Layer* tapLayer = layer.get();
    layer->runAction(rv::Sequence::create(rv::DelayTime::create(wait),
                                          rv::CallFunc::create([this, tapLayer] { waitForTap(tapLayer); })));
}

// Returns the seconds to wait before the tap prompt, a little longer than the one-second
// animation. The wait is the same when the clue image cannot be loaded.
float PuzzleScene::showCluePicture(rv::Node* layer) {
    const rv::Size visible = rv::Director::getInstance()->getVisibleSize();
    const rv::Vec2 centre(visible.width / 2, visible.height / 2);
    const int game = gameID.asInt();
    switch (game) {
        case 1:
        case 5: {
            // The clue grows out of the spot of the puzzle picture where it lies.
            const rv::Vec2 spot = game == 1 ? rv::Vec2(375, 193) : rv::Vec2(403, 347);
            if (rv::Ptr<rv::Sprite> clue =
                    rv::Sprite::create("puzzle/pz_" + std::to_string(game) + "_1.jpg")) {
                // The spot is in the picture's own points, so it goes through world points into
                // the layer's. Without a picture the clue starts at the centre.
                clue->setPosition(picture ? layer->convertToNodeSpace(picture->convertToWorldSpace(spot))
                                          : centre);
                layer->addChild(clue);
                clue->runAction(rv::Spawn::create(rv::ScaleTo::create(1, 2), rv::MoveTo::create(1, centre)));
            }
            return 1.1f;
        }
        case 8:
        case 10:
            if (rv::Ptr<rv::Sprite> clue = rv::Sprite::create("puzzle/pz_8_1.png")) {
                clue->setPosition(centre);
                clue->setOpacity(0);
                layer->addChild(clue, 1);
                clue->runAction(rv::FadeIn::create(1));
            }
            return 1.5f;
        case 6:
        case 11:
        case 12:
            if (rv::Ptr<rv::Sprite> clue = rv::Sprite::create("puzzle/pz_6_1.png")) {
                clue->setPosition(centre);
                clue->setScale(2);
                clue->setOpacity(0);
                layer->addChild(clue, 1);
                // Shrinks from double size while fading in to half opacity; the final scale
                // follows the screen height, about 0.75 at 640 points.
                clue->runAction(rv::Spawn::create(rv::ScaleTo::create(1, visible.height / 856),
                                                  rv::FadeTo::create(1, 128)));
            }
            return 1.6f;
        default:
            return 0.1f;
    }
}

void PuzzleScene::waitForTap(rv::Node* layer) {
    const rv::Size visible = rv::Director::getInstance()->getVisibleSize();
    rv::Ptr<rv::Label> label = rv::Label::createWithSystemFont("点击继续..", "Arial", 30);
    label->setPosition(visible.width * 0.5f, 96);
    layer->addChild(label);
    rv::Ptr<rv::EventListenerTouchOneByOne> listener = rv::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // Claiming the touch here is what makes its end arrive at onTouchEnded.
    listener->onTouchBegan = [](rv::Touch*, rv::Event*) { return true; };
    listener->onTouchEnded = [this, layer](rv::Touch*, rv::Event*) {
        // The layer goes first: without a result screen GameOver takes the whole puzzle away.
        layer->removeFromParent();
        GameOver(0.01f);
    };
    rv::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                              layer);
}

void PuzzleScene::GameOver(float /*dt*/) {
    const rv::Size visible = rv::Director::getInstance()->getVisibleSize();
    // Screens of 928 points and more put the character at 88; lower ones move it down, to 60 at
    // 900 and below the bottom edge under 840.
    const float y = std::min(88.0f, visible.height - 840);
    if (rv::Ptr<NPCSprite> character = NPCSprite::newWithIDAgeEmoteNictation(kCharacter, 0, false)) {
        character->setAnchorPoint(rv::Vec2::ANCHOR_BOTTOM_LEFT);
        character->setPosition(-500, y);
        addChild(character, 1);
        NPCSprite* walker = character.get();
        character->runAction(rv::Sequence::create(
            rv::MoveTo::create(0.5f, rv::Vec2(152, y)),
            rv::CallFunc::create([walker] { walker->setEmoteAnimation(kCharacterEmote); })));
    }

    // basicTime follows the pieces really made, not the stars: 12 pieces give 24. tipsNum holds
    // the hints left unused.
    const rv::VariantMap result = {
        {"chapterID", chapterID},
        {"levelID", levelID},
        {"gameTime", rv::Variant(gameTime)},
        {"basicTime", rv::Variant(2 * pieceCount)},
        {"gameScore", rv::Variant(score)},
        {"tipsNum", rv::Variant(tipsNum)},
    };
    rv::Ptr<SmallGameClearingLayer> clearing = SmallGameClearingLayer::createLayer(result, HideAndSeekGame);
    if (!clearing) {
        // Without its result screen the puzzle would never end: go on with the level.
        rv::log("PuzzleScene: no result screen, the level goes on");
        // Holds the scene until the return, since the event's receivers or removeFromParent may
        // let go of the last other reference.
        rv::Ptr<PuzzleScene> self(this);
        rv::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent("passSection");
        removeFromParent();
        return;
    }
    addChild(clearing, kResultZ);
    clearing->firstStageAnimation();
}

// Clearing the member makes a second call do nothing; the node itself stays on the scene until its
// slide ends and it removes itself.
void PuzzleScene::hiddenBottomBar() {
    if (!bottomBar) return;
    bottomBar->runAction(
        rv::Sequence::create(rv::MoveBy::create(0.3f, rv::Vec2(0, -88)), rv::RemoveSelf::create()));
    bottomBar = nullptr;
}

// Puts out the unused lamps from right to left: with 3 left, lamp 3 goes after 2.5 s, lamp 2 after
// 2.7 s and lamp 1 after 2.9 s. tipsNum itself is unchanged, so GameOver can still report it.
void PuzzleScene::removeTipsLight() {
    for (int k = tipsNum; k >= 1; --k) {
        rv::Node* lamp = getChildByTag(kLampTagBase + k);
        if (!lamp) continue;
        lamp->runAction(rv::Sequence::create(
            rv::DelayTime::create(2.5f + 0.2f * static_cast<float>(tipsNum - k)), rv::RemoveSelf::create()));
    }
}
