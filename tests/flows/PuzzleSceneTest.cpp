// The swap puzzle played headless on fixture pictures: pieces by the level's stars on the grid,
// cut the right way up, the shuffle after the first look, swaps that bring pieces home with the
// combo, hints, the end with its sweep, clue and result screen, and screens or data that leave
// fewer cells or no picture.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "../game/MiniGameFixture.h"
#include "../game/StoryPictures.h"
#include "LogCapture.h"
#include "NPCSprite.h"
#include "PuzzlePiece.h"
#include "PuzzleScene.h"
#include "SmallGameUILayer.h"
#include "engine/EventDispatcher.h"

namespace {

// The puzzle number start() uses by default. SetUp writes its main picture but no clue picture for
// it.
constexpr int kGame = 3;
// Frames from a swap to its report (0.4 s), with one to spare; the 0.3 s flight is over by then.
constexpr int kReport = 25;

// The picture's colour at a pixel: red grows to the right, green downwards.
SDL_Color gradient(int column, int row) {
    // Each colour encodes a place: column 568 gives red 568 × 255 / 1135 = 127 and row 426 gives
    // green 127. Columns up to 1135 and rows up to 851 stay within a byte.
    return {static_cast<Uint8>(column * 255 / 1135), static_cast<Uint8>(row * 255 / 851), 100, 255};
}

SDL_Color pixelOf(SDL_Surface* surface, int x, int y) {
    // Rows are `pitch` bytes apart, which may be more than width × 4. The cast reads four bytes
    // per pixel, so callers must check the format first.
    const Uint32 value =
        reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch)[x];
    SDL_Color c;
    SDL_GetRGBA(value, surface->format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

// A difference of 3 allows about 13 columns or 10 rows of the gradient. A piece turned upside down
// would be some 90 rows off near its edges, about 27 steps of green, and still fail. Alpha is not
// compared.
bool near(SDL_Color a, SDL_Color b) {
    return std::abs(a.r - b.r) <= 3 && std::abs(a.g - b.g) <= 3 && std::abs(a.b - b.b) <= 3;
}

class PuzzleSceneTest : public MiniGameTest {
protected:
    void SetUp() override {
        MiniGameTest::SetUp();
        writeMiniGameData(false);
        // A copy of the shared frame list, extended by the two hint lamp frames.
        std::vector<std::string> frames = kFrames;
        frames.insert(frames.end(), {"mark_hint.png", "mark_hint_light.png"});
        writeAtlas(kAtlas, frames);
        loadAtlas();
        // Number 9 is left out on purpose: a later test starts it to see a puzzle without its
        // picture. Number 2 gets a main picture but no clue.
        for (int game : {1, 2, 3, 6, 8}) writeGradient("puzzle/pz_" + std::to_string(game) + ".jpg");
        writePicture("puzzle/puzzle_masks.png", 200, 150, {255, 255, 255, 60});
        writePicture("puzzle/puzzlePieceMask.png", 180, 120, {255, 255, 255, 200});
        writePicture("puzzle/pz_1_1.jpg", 420, 300);
        writePicture("puzzle/pz_8_1.png", 600, 450);
        writePicture("puzzle/pz_6_1.png", 600, 450);
        writePicture("npcEmote/npc_101.png", 400, 600);
        story_pictures::writeEmoteSheet(dataPath(), 101);
        // A fixed seed makes the random choices the same on each run.
        SmallGameUILayer::setRandomSeed(7);
    }
    void TearDown() override {
        // The test's own reference is dropped while the game around the puzzle still stands, and
        // the seed is then cleared for later tests.
        puzzle.reset();
        SmallGameUILayer::setRandomSeed(std::nullopt);
        MiniGameTest::TearDown();
    }

    // A PNG of the gradient, 1136 × 852 like the game's puzzle pictures (read by content, not name).
    void writeGradient(const std::string& name) const {
        // Four bytes per pixel, so the loop can write each one as a Uint32 at its row's pitch.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 1136, 852, 32, SDL_PIXELFORMAT_RGBA32);
        for (int row = 0; row < 852; ++row)
            for (int column = 0; column < 1136; ++column) {
                SDL_Color c = gradient(column, row);
                reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + row * s->pitch)[column] =
                    SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a);
            }
        // Saving a PNG does not create folders, so the picture's folder is made first.
        std::filesystem::create_directories(std::filesystem::path(dataPath() + name).parent_path());
        IMG_SavePNG(s, (dataPath() + name).c_str());
        SDL_FreeSurface(s);
    }

    // The puzzle of level 1 of chapter 1 with these stars, hints and lock state.
    PuzzleScene* start(int star, int tips = 5, int locked = 0, int game = kGame) {
        // The values go into the profile before the puzzle is created, since that is where it gets
        // its stars, hints and lock state.
        rv::VariantMap level = record(1);
        level["star"] = rv::Variant(star);
        level["tipsNum"] = rv::Variant(tips);
        level["locked"] = rv::Variant(locked);
        profile()->changeChapter(rv::Variant(1), rv::Variant(1), level);
        // A test may start several puzzles in turn, and the earlier one leaves the scene first.
        if (puzzle) puzzle->removeFromParent();
        puzzle = PuzzleScene::createPuzzleLayer(1, 1, game);
        if (!puzzle) return nullptr;
        scene->addChild(puzzle);
        step();
        return puzzle.get();
    }
    // After the look and the shuffle's flight.
    void shuffle() { step(150 + 79); }

    // A live list shared by all puzzles: a piece drops out of it once it is home. Copy it before
    // looping over anything that can move pieces.
    static const std::vector<PuzzlePiece*>& away() { return PuzzlePiece::getAllPieces(); }
    // Looks by the cell a piece lies on now, not by its home. Null means that no piece away from
    // home is there.
    static PuzzlePiece* pieceOn(int cell) {
        for (PuzzlePiece* piece : away())
            if (piece->getPresentID() == cell) return piece;
        return nullptr;
    }
    // Puts the pieces away from home in pairs on each other's cells, in the order of their cells.
    void pairUp() {
        // Sorting a copy leaves the game's own list in its order, which decides the piece a hint
        // picks.
        std::vector<PuzzlePiece*> pieces = away();
        std::sort(pieces.begin(), pieces.end(),
                  [](PuzzlePiece* a, PuzzlePiece* b) { return a->getCorrectID() < b->getCorrectID(); });
        // With homes a < b < c < d, a goes on b's cell and b on a's, then c and d likewise, so one
        // swap brings two pieces home. An odd last piece would be left where it lies.
        for (size_t i = 0; i + 1 < pieces.size(); i += 2) {
            putOn(pieces[i], pieces[i + 1]->getCorrectID());
            putOn(pieces[i + 1], pieces[i]->getCorrectID());
        }
    }
    void putOn(PuzzlePiece* piece, int cell) {
        // Pieces are placed by their centre and cells are 165 × 100, hence half of each. Cell 0
        // has its corner at (73, 70), so its piece lies at (155.5, 120).
        const rv::Vec2 centre = puzzle->cellCorner(cell) + rv::Vec2(82.5f, 50);
        // Cell, resting place and drawn position have to agree: the helpers find a piece by its
        // cell and tap it at its resting place.
        piece->setPresentID(cell);
        piece->setPresentPos(centre);
        piece->setPosition(centre);
    }
    // Taps `piece` home: it and the piece on its cell swap, and the reports come in.
    void tapHome(PuzzlePiece* piece) {
        // The piece lying on the home cell is the one to swap with. If there is none, there is
        // nothing to tap and the helper fails.
        PuzzlePiece* occupant = pieceOn(piece->getCorrectID());
        ASSERT_TRUE(occupant);
        // The first tap picks the piece and the second, on the occupant, starts the swap.
        tap(piece->getPresentPos());
        tap(occupant->getPresentPos());
        step(kReport);
    }
    // The pieces among this puzzle's children, whereas away() reads the shared list.
    std::vector<PuzzlePiece*> pieces() const { return childrenOf<PuzzlePiece>(puzzle); }
    // The puzzle's children at z order `z` that are a T.
    template <typename T>
    std::vector<T*> atZ(int z) const {
        // Several layers can hang on the puzzle at once, and the z order tells them apart: 99 is
        // the shield, 100 the layer waiting for a tap, 101 the result.
        std::vector<T*> found;
        for (T* node : childrenOf<T>(puzzle))
            if (node->getLocalZOrder() == z) found.push_back(node);
        return found;
    }
    // Null until the closing sweep is over, so tests poll it to learn when that happens.
    rv::Node* tapLayer() const {
        std::vector<rv::Layer*> layers = atZ<rv::Layer>(100);
        return layers.empty() ? nullptr : layers.front();
    }
    static bool hasLabel(rv::Node* parent, const std::string& text) {
        // Accepting null lets a test poll for a label before its parent exists. Only direct
        // children are searched.
        if (!parent) return false;
        for (const auto& child : parent->getChildren())
            if (auto* label = dynamic_cast<rv::Label*>(child.get()); label && label->getString() == text)
                return true;
        return false;
    }
    // Frames stepped until `done` holds (at most `limit`).
    template <typename Done>
    int framesUntil(Done done, int limit = 600) {
        // Gives 0 if the condition already holds. If it never does, the result is `limit`, so a
        // caller comparing the count with an expected one still fails instead of hanging.
        int frames = 0;
        while (!done() && frames < limit) {
            step();
            ++frames;
        }
        return frames;
    }
    // The bottom bar: the plain node among the puzzle's children at z order 2.
    rv::Node* bottomBar() const {
        // The hint lamps share z order 2, so the exact class name is needed to pick out the bar.
        for (const auto& child : puzzle->getChildren())
            if (child->getLocalZOrder() == 2 && child->getClassName() == "Node") return child.get();
        return nullptr;
    }
    // The count keeps growing, so tests note it first and compare the difference.
    static unsigned effects() { return rv::AudioEngine::getInstance()->getEffectRequestCount(); }
    static std::string lastEffect() { return rv::AudioEngine::getInstance()->getLastEffectPath(); }

    // An owning reference: the puzzle outlives its removal from the scene until this is reset, so
    // tests reset it before they look for the destructor's log line.
    rv::Ptr<PuzzleScene> puzzle;
};

}  // namespace

TEST_F(PuzzleSceneTest, TheStarsDecideThePiecesOnTheGrid) {
    struct Case {
        int star, pieces;
    };
    // Values outside 1 to 5 are covered too: 0 stars deal the six pieces of 1 star, and 6 stars
    // the twenty of 5.
    for (const Case c :
         {Case{0, 6}, Case{1, 6}, Case{2, 10}, Case{3, 12}, Case{4, 15}, Case{5, 20}, Case{6, 20}}) {
        SCOPED_TRACE("stars " + std::to_string(c.star));
        LogCapture log;
        ASSERT_TRUE(start(c.star));
        EXPECT_EQ(puzzle->getColumns(), 6);
        EXPECT_EQ(puzzle->getRows(), 5);
        // The grid is centred: six columns of 165 take 990 of 1136 points and leave 73 on each
        // side, and five rows of 100 leave 70 above and below.
        EXPECT_TRUE(puzzle->cellCorner(0).equals(rv::Vec2(73, 70)));
        // Cells are numbered from the bottom left, row by row: 29 = 4 × 6 + 5 is column 5 of row
        // 4, with its corner at (898, 470).
        EXPECT_TRUE(puzzle->cellCorner(29).equals(rv::Vec2(73 + 5 * 165, 70 + 4 * 100)));
        EXPECT_EQ(puzzle->getPieceCount(), c.pieces);
        EXPECT_EQ(static_cast<int>(pieces().size()), c.pieces);
        std::set<int> cells;
        for (PuzzlePiece* piece : pieces()) {
            const int cell = piece->getCorrectID();
            cells.insert(cell);
            EXPECT_EQ(piece->getPresentID(), cell);
            // Tags are 100 + cell for a piece and 200 + cell for its black cover. With 30 cells at
            // most here, they cannot meet each other or the lamps from 321 on.
            EXPECT_EQ(piece->getTag(), 100 + cell);
            EXPECT_EQ(piece->getLocalZOrder(), 1);
            EXPECT_TRUE(piece->getPosition().equals(puzzle->cellCorner(cell) + rv::Vec2(82.5f, 50)));
            rv::Node* cover = puzzle->getChildByTag(200 + cell);
            ASSERT_TRUE(cover);
            EXPECT_EQ(cover->getLocalZOrder(), 0);
            // The cover is placed by its corner, the piece by its centre.
            EXPECT_TRUE(cover->getPosition().equals(puzzle->cellCorner(cell)));
        }
        EXPECT_EQ(static_cast<int>(cells.size()), c.pieces) << "each on a cell of its own";
        EXPECT_TRUE(hasLabel(bottomBar(), "剩下片数：" + std::to_string(c.pieces)));
        EXPECT_EQ(rv::AudioEngine::getInstance()->getBackgroundMusicPath(), "music/bgm_3.mp3");
        // One lamp for each of the five hints, 48 apart from x = 888 to 1080, and no sixth.
        for (int i = 0; i < 5; ++i) {
            rv::Node* lamp = puzzle->getChildByTag(321 + i);
            ASSERT_TRUE(lamp);
            EXPECT_TRUE(lamp->getPosition().equals(rv::Vec2(888.0f + 48 * i, 32)));
            EXPECT_EQ(lamp->getLocalZOrder(), 2);
        }
        EXPECT_FALSE(puzzle->getChildByTag(326));
        // Both the scene's reference and the test's must go before the destructor runs. The shared
        // list of pieces has to be empty for the next case.
        puzzle->removeFromParent();
        puzzle.reset();
        EXPECT_EQ(log.count("~PuzzleScene"), 1);
        EXPECT_TRUE(away().empty());
    }
}

TEST_F(PuzzleSceneTest, PiecesShowTheirOwnCellTheRightWayUp) {
    ASSERT_TRUE(start(5));
    // The 640-point screen shows the picture's rows 106 to 745.
    auto expected = [](rv::Vec2 screen) {
        // The picture is 852 rows high and the screen 640, so 106 rows are cut at the top and
        // bottom. Screen y grows upwards and picture rows downwards: y = 165 is row 746 - 165 =
        // 581.
        return gradient(static_cast<int>(screen.x), 106 + 640 - static_cast<int>(std::ceil(screen.y)));
    };
    for (PuzzlePiece* piece : pieces()) {
        SCOPED_TRACE("cell " + std::to_string(piece->getCorrectID()));
        SDL_Surface* pixels = piece->getTexture()->getSurface();
        // pixelOf() reads whole 32-bit pixels.
        ASSERT_EQ(pixels->format->BytesPerPixel, 4);
        const rv::Rect rect = piece->getTextureRect();
        EXPECT_EQ(rect.size, rv::Size(165, 100));
        const rv::Vec2 corner = puzzle->cellCorner(piece->getCorrectID());
        // The texture counts rows downwards, so 5 rows below the piece's top matches 95 points
        // above its cell's lower edge, and 94 rows matches 6. Two opposite corners show up a flip
        // in either direction.
        const int left = static_cast<int>(rect.origin.x), top = static_cast<int>(rect.origin.y);
        EXPECT_TRUE(near(pixelOf(pixels, left + 5, top + 5), expected(corner + rv::Vec2(5, 95))))
            << "top left";
        EXPECT_TRUE(near(pixelOf(pixels, left + 160, top + 94), expected(corner + rv::Vec2(160, 6))))
            << "bottom right";
        // The picture must be upright in the texture itself, not turned over while drawing.
        EXPECT_FALSE(piece->isFlippedY());
    }
}

TEST_F(PuzzleSceneTest, TheShuffleComesAfterALookAndLeavesEveryPieceAwayFromHome) {
    ASSERT_TRUE(start(4));
    // start() has already run one frame, so this ends on frame 149, the last one of the look.
    step(148);
    for (PuzzlePiece* piece : pieces()) EXPECT_EQ(piece->getPresentID(), piece->getCorrectID());
    // Frame 150, 2.5 s in: the new cells are assigned at once, while the pieces still have to fly
    // there.
    step();
    std::set<int> dealt;
    for (PuzzlePiece* piece : pieces()) {
        EXPECT_NE(piece->getPresentID(), piece->getCorrectID());
        EXPECT_NE(puzzle->getChildByTag(200 + piece->getCorrectID()), nullptr) << "its cell stays black";
        dealt.insert(piece->getPresentID());
    }
    // Fifteen different cells for fifteen pieces, so no two were dealt to the same one.
    EXPECT_EQ(dealt.size(), 15u);
    step(79);
    for (PuzzlePiece* piece : pieces())
        EXPECT_TRUE(piece->getPosition().equals(
            puzzle->cellCorner(piece->getPresentID()) + rv::Vec2(82.5f, 50), 0.01f));
}

TEST_F(PuzzleSceneTest, AShortScreenHasFewerCellsThanTheLevelHasPieces) {
    // 2340 × 1080 shows 1136 × 524.3 points: 3 rows of 6, fewer than the 20 pieces of 5 stars.
    view = rv::HeadlessRenderView::create(2340, 1080);
    view->setDesignResolutionSize(1136, 1080.0f * 1136 / 2340, rv::ResolutionPolicy::FIXED_WIDTH);
    // The view is set before start(), because the grid is worked out from the screen's size when
    // the puzzle is created.
    rv::Director::getInstance()->setRenderView(view);
    LogCapture log;
    ASSERT_TRUE(start(5));
    EXPECT_EQ(puzzle->getRows(), 3);
    // The count is capped at 3 × 6 = 18 cells. Every cell is then in use, and the shuffle must
    // still leave no piece at home.
    EXPECT_EQ(puzzle->getPieceCount(), 18);
    EXPECT_TRUE(log.contains("room for 18 pieces, not 20"));
    shuffle();
    for (PuzzlePiece* piece : pieces()) EXPECT_NE(piece->getPresentID(), piece->getCorrectID());
}

TEST_F(PuzzleSceneTest, SwapsBringPairsHomeAndTheLastTwoSuccessesDoNotRaiseTheCombo) {
    ASSERT_TRUE(start(0));
    shuffle();
    pairUp();
    std::vector<int> cells;
    // The homes are noted now because pieces leave the list as they are solved. After pairUp(),
    // the piece on cells[1] belongs to cells[0] and the other way round.
    for (PuzzlePiece* piece : away()) cells.push_back(piece->getCorrectID());
    std::sort(cells.begin(), cells.end());
    // A piece that comes home is removed together with its cover, so the picture shows through.
    auto home = [&](int cell) {
        return !puzzle->getChildByTag(100 + cell) && !puzzle->getChildByTag(200 + cell);
    };

    // A tap on each of the first pair: both home at once, two successes.
    tapHome(pieceOn(cells[1]));
    EXPECT_EQ(puzzle->getCorrectCount(), 2);
    EXPECT_TRUE(home(cells[0]));
    EXPECT_TRUE(home(cells[1]));
    // A success scores 100 + 100 × the combo before it: 100 with a combo of 0, then 200 with a
    // combo of 1, which leaves the combo at 2.
    EXPECT_EQ(puzzle->getGameScore(), 100 + 200) << "the second success has the first one's combo";
    EXPECT_EQ(puzzle->getComboCount(), 2);
    EXPECT_TRUE(hasLabel(bottomBar(), "剩下片数：4"));

    // A drag of the third onto the fourth.
    rv::Director* director = rv::Director::getInstance();
    // The piece on cells[3] belongs to cells[2], so dropping it there brings both home.
    const rv::Vec2 from = pieceOn(cells[3])->getPresentPos(), to = pieceOn(cells[2])->getPresentPos();
    director->handleTouchBegan(0, from);
    for (int i = 1; i <= 10; ++i)
        director->handleTouchMoved(0, from + (to - from) * (static_cast<float>(i) / 10));
    director->handleTouchEnded(0, to);
    step(kReport);
    EXPECT_EQ(puzzle->getCorrectCount(), 4);
    EXPECT_TRUE(home(cells[2]));
    EXPECT_TRUE(home(cells[3]));
    // Noted rather than written as numbers, as the score depends on the combo running at this
    // point.
    const int scoreBefore = puzzle->getGameScore();
    const int comboBefore = puzzle->getComboCount();
    // The score expected below only holds while the combo is still running, so the test stops here
    // if it has lapsed.
    ASSERT_TRUE(puzzle->isComboActive());

    // The last two: both score the running combo, neither raises it.
    tapHome(pieceOn(cells[5]));
    EXPECT_EQ(puzzle->getCorrectCount(), 6);
    // Both successes use the same combo: with 4, for example, each scores 500 and the two add
    // 1000.
    EXPECT_EQ(puzzle->getGameScore(), scoreBefore + 2 * (100 + 100 * comboBefore));
    EXPECT_EQ(puzzle->getComboCount(), comboBefore);
    EXPECT_TRUE(away().empty());
}

TEST_F(PuzzleSceneTest, HintsSendTheFirstPieceHomeUntilNoneAreLeft) {
    ASSERT_TRUE(start(0, 2));
    const unsigned quiet = effects();
    puzzle->tipsCallBack(nullptr);
    EXPECT_EQ(puzzle->getTipsNum(), 2) << "before the shuffle every piece is home";
    EXPECT_EQ(effects(), quiet);
    shuffle();

    // The hint button, on the right of the bottom bar.
    const int firstCell = away().front()->getCorrectID();
    tap(rv::Vec2(1136 - 16 - 18, 32));
    EXPECT_EQ(effects(), quiet + 2) << "the hint's sound 22 and the swap's 26";
    EXPECT_EQ(puzzle->getTipsNum(), 1);
    // Two hints light lamps 321 and 322, and the highest tag is the right-most.
    EXPECT_FALSE(puzzle->getChildByTag(322)) << "the right-most lamp goes";
    EXPECT_TRUE(puzzle->getChildByTag(321));
    step(kReport);
    // At least one: the piece that was in the way may happen to land on its own cell as well.
    EXPECT_GE(puzzle->getCorrectCount(), 1);
    EXPECT_FALSE(puzzle->getChildByTag(100 + firstCell)) << "the first piece of the list is home";

    puzzle->tipsCallBack(nullptr);
    step(kReport);
    EXPECT_EQ(puzzle->getTipsNum(), 0);
    EXPECT_FALSE(puzzle->getChildByTag(321));
    // Read from the puzzle, since two hints can bring home more than two pieces.
    const int home = puzzle->getCorrectCount();
    const unsigned spent = effects();
    puzzle->tipsCallBack(nullptr);
    step(kReport);
    EXPECT_EQ(puzzle->getCorrectCount(), home) << "no hints left";
    EXPECT_EQ(effects(), spent) << "and no sound";
}

TEST_F(PuzzleSceneTest, SolvingEndsTheGameAndTheResultGetsTheHintsLeft) {
    // Twelve pieces, with the level marked as finished before (-1). The one hint used below leaves
    // four.
    ASSERT_TRUE(start(3, 5, -1));
    shuffle();
    puzzle->tipsCallBack(nullptr);
    step(kReport);
    while (away().size() > 2) tapHome(away().front());
    // Late enough for the basic time of 2 × 12 pieces to matter.
    while (puzzle->getGameTime() < 30) step();
    LogCapture log;
    // Two pieces away from home can only lie on each other's cells, so a single swap ends the
    // puzzle.
    PuzzlePiece* last = away().front();
    PuzzlePiece* partner = pieceOn(last->getCorrectID());
    tap(last->getPresentPos());
    tap(partner->getPresentPos());
    // The 0.4 s from the swap to its report are 24 frames.
    EXPECT_NEAR(framesUntil([&] { return puzzle->getCorrectCount() == 12; }), 24, 1);
    // Read at once, so that the check after the three-second sweep shows the clock stood still.
    const int gameTime = puzzle->getGameTime();
    const int score = puzzle->getGameScore();
    ASSERT_EQ(atZ<rv::LayerColor>(99).size(), 1u) << "the shield";
    EXPECT_EQ(lastEffect(), "music/bgm_35.mp3");

    // The sweep lasts (6 + 5 + 4) × 0.2 s; a level finished before shows no clue, and the
    // prompt comes 0.1 s later.
    EXPECT_NEAR(framesUntil([&] { return tapLayer() != nullptr; }), 180, 1);
    EXPECT_EQ(puzzle->getGameTime(), gameTime) << "the clock stopped";
    EXPECT_EQ(childrenOf<rv::Sprite>(tapLayer()).size(), 0u);
    EXPECT_NEAR(framesUntil([&] { return hasLabel(tapLayer(), "点击继续.."); }), 6, 1);

    tap(rv::Vec2(568, 320));
    EXPECT_FALSE(tapLayer());
    std::vector<SmallGameClearingLayer*> results = atZ<SmallGameClearingLayer>(101);
    ASSERT_EQ(results.size(), 1u);
    // The bonus loses 100 for each second over 24 and never falls below 200: 30 s give 2000 - 600
    // = 1400, and from 42 s on it is 200.
    const int timeBonus = std::max(200, 2000 - (gameTime - 24) * 100);
    EXPECT_EQ(results[0]->getTimeBonus(), timeBonus);
    // Each of the four hints left is worth 200.
    EXPECT_EQ(results[0]->getTotal(), score + timeBonus + 4 * 200);
    EXPECT_EQ(record(1)["tipsNum"].asInt(), 4) << "the hints left carry over";

    std::vector<NPCSprite*> characters = childrenOf<NPCSprite>(puzzle);
    ASSERT_EQ(characters.size(), 1u);
    EXPECT_EQ(characters[0]->getNPCID(), 101);
    EXPECT_EQ(characters[0]->getLocalZOrder(), 1);
    NPCSprite* character = characters[0];
    // The character starts off the left edge and slides in for half a second, and its emote is 3
    // by the time it arrives.
    EXPECT_TRUE(character->getPosition().equals(rv::Vec2(-500, -200)));
    EXPECT_NEAR(framesUntil([&] { return character->getemote() == 3; }), 30, 1);
    EXPECT_TRUE(character->getPosition().equals(rv::Vec2(152, -200)));

    // The result screen's last tap ends the section and takes the puzzle away.
    int passed = 0;
    // Counts the event, so that ending the section twice would fail as well.
    rv::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        "passSection", [&](rv::EventCustom*) { ++passed; });
    step(60 * 15);
    tap(rv::Vec2(568, 320));
    step();
    // The section's end has removed the puzzle from the scene, but this reference still keeps it
    // alive.
    puzzle.reset();
    EXPECT_EQ(passed, 1);
    EXPECT_TRUE(log.contains("~PuzzleScene"));
}

TEST_F(PuzzleSceneTest, AFirstCompletionShowsTheCluePictureOfThePuzzle) {
    struct Case {
        int game, locked;
        const char* clue;  // "" for none
        int wait;          // frames from the end of the sweep to the prompt
        int z;
        float scale;  // when the prompt shows
        int opacity;
    };
    // The waits are in frames: 66 is 1.1 s, 90 is 1.5 s and 96 is 1.6 s. Without a clue, because
    // there is no picture or the level was finished before, the prompt comes after 6.
    const Case cases[] = {{1, 0, "puzzle/pz_1_1.jpg", 66, 0, 2, 255},
                          {8, 0, "puzzle/pz_8_1.png", 90, 1, 1, 255},
                          {6, 0, "puzzle/pz_6_1.png", 96, 1, 640.0f / 856, 128},
                          {2, 0, "", 6, 0, 0, 0},
                          {8, -1, "", 6, 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("game " + std::to_string(c.game) + ", locked " + std::to_string(c.locked));
        ASSERT_TRUE(start(0, 5, c.locked, c.game));
        // Starts the ending directly, with no need to solve the puzzle for each case.
        puzzle->playGameOverAnimation();
        EXPECT_NEAR(framesUntil([&] { return tapLayer() != nullptr; }), 180, 1);
        std::vector<rv::Sprite*> clues = childrenOf<rv::Sprite>(tapLayer());
        ASSERT_EQ(clues.size(), std::string(c.clue).empty() ? 0u : 1u);
        // The 106 rows cut from the picture's edge account for the lower y on screen: 193 - 106 =
        // 87.
        if (c.game == 1) {
            // The clue grows out of the picture's point (375, 193), on screen (375, 87).
            EXPECT_TRUE(clues.front()->getPosition().equals(rv::Vec2(375, 87), 4));
        }
        EXPECT_NEAR(framesUntil([&] { return hasLabel(tapLayer(), "点击继续.."); }), c.wait, 1);
        // The checks below read the clue, so cases without one stop here.
        if (clues.empty()) continue;
        rv::Sprite* clue = clues.front();
        EXPECT_EQ(clue->getDescriptionDetail(), c.clue);
        EXPECT_EQ(clue->getLocalZOrder(), c.z);
        EXPECT_TRUE(clue->getPosition().equals(rv::Vec2(568, 320), 0.01f));
        EXPECT_FLOAT_EQ(clue->getScale(), c.scale);
        EXPECT_EQ(clue->getOpacity(), c.opacity);
    }
}

TEST_F(PuzzleSceneTest, TheResultScreenTakesTheBottomBarAndTheLampsAway) {
    ASSERT_TRUE(start(0, 3));
    // Holding the bar keeps it alive after the puzzle drops it, so its last position can still be
    // read.
    rv::Ptr<rv::Node> bar = bottomBar();
    ASSERT_TRUE(bar);
    puzzle->removeTipsLight();
    puzzle->hiddenBottomBar();
    step(20);
    EXPECT_TRUE(bar->getPosition().equals(rv::Vec2(0, -88)));
    EXPECT_FALSE(bar->getParent());
    EXPECT_TRUE(puzzle->getChildByTag(321)) << "the lamps stay with the bottom banner";
    // Lamps go from the right: 323 after 2.5 s, 322 after 2.7 s, 321 after 2.9 s.
    int frame = 20;
    for (int k = 3; k >= 1; --k) {
        // Adds to the 20 frames already run, so `frame` counts from the call that began the
        // removal. The lamps are expected at frames 150, 162 and 174.
        frame += framesUntil([&] { return !puzzle->getChildByTag(320 + k); });
        EXPECT_NEAR(frame, 150 + 12 * (3 - k), 1) << "lamp " << k;
    }
}

TEST_F(PuzzleSceneTest, AMissingPictureStillGivesAPuzzleToSolve) {
    LogCapture log;
    ASSERT_TRUE(start(0, 5, 0, 9));
    // The missing file is logged and the puzzle is still built, with its usual six pieces.
    EXPECT_TRUE(log.contains("puzzle/pz_9.jpg"));
    EXPECT_EQ(pieces().size(), 6u);
    shuffle();
    while (!away().empty()) tapHome(away().front());
    EXPECT_EQ(puzzle->getCorrectCount(), 6);
    // Enough for the 180 frames of the sweep and the 6 before the prompt.
    step(200);
    EXPECT_TRUE(hasLabel(tapLayer(), "点击继续..")) << "no clue picture for puzzle 9";
}

TEST_F(PuzzleSceneTest, ALevelsPuzzleSectionPlaysThroughItsResultToTheNextSection) {
    // With an empty factory the level creates the real PuzzleScene, which the test then waits for.
    AnimationLayer::setGameFactory({});
    writeSectionList(1, {"smallGamePlay|2|3", "end|0"});
    LogCapture log;
    rv::Ptr<SectionListScene> level = startLevel(1);  // kept to look at after the level's end
    ASSERT_TRUE(level);
    framesUntil([&] { return !childrenOf<PuzzleScene>(level).empty(); });
    ASSERT_EQ(childrenOf<PuzzleScene>(level).size(), 1u);
    // start() was not used here, so the member is set by hand: shuffling aside, the helpers all
    // look at `puzzle`.
    puzzle = childrenOf<PuzzleScene>(level).front();
    EXPECT_EQ(puzzle->getLocalZOrder(), 1);
    EXPECT_TRUE(puzzle->getChildByTag(321)) << "the intro's atlas gives the hint lamps";

    shuffle();
    while (!away().empty()) tapHome(away().front());
    framesUntil([&] { return hasLabel(tapLayer(), "点击继续.."); });
    tap(rv::Vec2(568, 320));
    // Released early, so that the level's removal of the puzzle is what destroys it.
    puzzle.reset();
    // Fifteen seconds let the result screen finish before the tap that closes it.
    step(60 * 15);
    tap(rv::Vec2(568, 320));
    step(2);
    EXPECT_TRUE(childrenOf<PuzzleScene>(level).empty());
    EXPECT_TRUE(log.contains("~PuzzleScene"));
    EXPECT_TRUE(log.contains(">>>>end|0"));
    EXPECT_GT(record(1)["highestScore"].asInt(), 0);
    // The level is now marked as finished, the state in which a replay shows no clue.
    EXPECT_EQ(record(1)["locked"].asInt(), -1);
}
