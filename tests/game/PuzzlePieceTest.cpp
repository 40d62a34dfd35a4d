// Puzzle pieces on a plain layer: the shuffle, the tap and drag rules, landing home and the hint.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <set>
#include <vector>

#include "PuzzlePiece.h"
#include "ScreenTestSupport.h"
#include "engine/AudioEngine.h"
#include "engine/Layer.h"

namespace {

// The 6 × 5 grid of a 1136 × 640 screen.
rv::Vec2 centreOf(int cell) { return rv::Vec2(73 + 165 * (cell % 6) + 82.5f, 70 + 100 * (cell / 6) + 50.0f); }

// Tests drive the pieces through the director's touch entry points, with frames stepped by hand so
// that flights and put-backs can finish. The list behind getAllPieces() is static and outlives a
// round of a test, so a test that makes pieces more than once calls clear() between rounds;
// otherwise pieces of the last round would join the next shuffle or hint.
class PuzzlePieceTest : public ScreenTest {
protected:
    // The base SetUp must run first: it resets the director and makes the scene that the board is
    // added to.
    void SetUp() override {
        ScreenTest::SetUp();
        GameManager::getInstance()->serverTime = 1000000;
        board = rv::Layer::create();
        scene->addChild(board);
        SDL_Surface* blank = SDL_CreateRGBSurfaceWithFormat(0, 165, 100, 32, SDL_PIXELFORMAT_RGBA32);
        texture = rv::Texture2D::createWithSurface(blank);
    }

    // Pieces at home on `cells`, made in that order.
    std::vector<PuzzlePiece*> makePieces(const std::vector<int>& cells) {
        std::vector<PuzzlePiece*> pieces;
        for (int cell : cells) {
            // The cell goes in twice, once as the piece's own cell and once as the cell it lies
            // on, so a new piece starts at home.
            rv::Ptr<PuzzlePiece> piece =
                PuzzlePiece::createPuzzlePiece(texture, rv::Rect(0, 0, 165, 100), centreOf(cell), cell, cell);
            board->addChild(piece, 1, 100 + cell);
            // The vector owns nothing. The local Ptr ends with each turn of the loop, so it is the
            // board's child list that keeps the pieces alive; don't use these pointers after
            // clear().
            pieces.push_back(piece.get());
        }
        step();
        return pieces;
    }
    std::vector<PuzzlePiece*> makePieces(int count) {
        std::vector<int> cells(static_cast<size_t>(count));
        // 7 and 30 share no factor, so the first 30 values are all different: 0, 7, 14, 21, 28, 5,
        // 12 and so on. A count above 30 would put two pieces on one cell.
        for (int i = 0; i < count; ++i) cells[static_cast<size_t>(i)] = (i * 7) % 30;  // not in cell order
        return makePieces(cells);
    }
    void clear() {
        // Taking the pieces off the board must also take them out of the static list. The ASSERT
        // leaves only clear() itself when it fails; the calling test runs on.
        board->removeAllChildren();
        ASSERT_TRUE(PuzzlePiece::getAllPieces().empty());
    }
    // Down at `from`, ten moves along the way to `to`, up at `to`: a finger that drags.
    static void slide(rv::Vec2 from, rv::Vec2 to) {
        // Unlike drag(), which sends one move, this sends ten equal ones: from cell 0 to cell 1
        // the finger goes 165 points in moves of 16.5, the last of them ending on `to`. No frame
        // is stepped in between.
        rv::Director* director = rv::Director::getInstance();
        director->handleTouchBegan(0, from);
        for (int i = 1; i <= 10; ++i)
            director->handleTouchMoved(0, from + (to - from) * (static_cast<float>(i) / 10));
        director->handleTouchEnded(0, to);
    }
    // The count runs on through the whole test, so callers compare two readings instead of
    // expecting a fixed number.
    static unsigned effects() { return rv::AudioEngine::getInstance()->getEffectRequestCount(); }
    static bool inList(PuzzlePiece* piece) {
        const auto& all = PuzzlePiece::getAllPieces();
        return std::find(all.begin(), all.end(), piece) != all.end();
    }

    rv::Ptr<rv::Layer> board;
    rv::Ptr<rv::Texture2D> texture;
};

}  // namespace

TEST_F(PuzzlePieceTest, ShuffleLeavesNoPieceHomeForEveryCount) {
    for (int count = 6; count <= 20; ++count) {
        for (long seed = 1; seed <= 25; ++seed) {
            std::vector<PuzzlePiece*> pieces = makePieces(count);
            // Each round starts from a known seed, and the failure message names it along with the
            // count, so a bad deal can be repeated by itself.
            srand48(seed);
            PuzzlePiece::upsetAllPiecesPos();
            // Multisets keep duplicates: if one cell were dealt to two pieces, it would be listed
            // twice in `dealt` and another cell would be missing from it.
            std::multiset<int> dealt, cells;
            for (PuzzlePiece* piece : pieces) {
                EXPECT_NE(piece->getPresentID(), piece->getCorrectID()) << count << " pieces, seed " << seed;
                // No frame has been stepped since the shuffle, so this checks the place assigned
                // to the piece, which is set at once, and not where the node is drawn.
                EXPECT_TRUE(piece->getPresentPos().equals(centreOf(piece->getPresentID())));
                dealt.insert(piece->getPresentID());
                cells.insert(piece->getCorrectID());
            }
            EXPECT_EQ(dealt, cells) << "every cell keeps exactly one piece";
            clear();
        }
    }
}

TEST_F(PuzzlePieceTest, ShuffleMovesThePiecesThereAndKeepsAPieceSwappedDuringTheLookAway) {
    // A swap during the first look puts two pieces on each other's cells; the deal must still not
    // hand either its own cell back.
    for (long seed = 1; seed <= 60; ++seed) {
        std::vector<PuzzlePiece*> pieces = makePieces(6);
        // makePieces(6) uses cells 0, 7, 14, 21, 28 and 5, so this puts piece 0 on cell 7 and
        // piece 1 on cell 0. The shuffle follows without a frame in between, while that swap is
        // still fresh.
        pieces[0]->exchangePosWithOtherPiece(pieces[1]);
        srand48(seed);
        PuzzlePiece::upsetAllPiecesPos();
        for (PuzzlePiece* piece : pieces)
            EXPECT_NE(piece->getPresentID(), piece->getCorrectID()) << "seed " << seed;
        // The assigned cells are checked for every seed without waiting. Only the first round
        // steps the frames needed to see that the nodes really arrive there.
        if (seed == 1) {
            step(79);
            for (PuzzlePiece* piece : pieces)
                EXPECT_TRUE(piece->getPosition().equals(piece->getPresentPos(), 0.01f));
        }
        clear();
    }
    // A lone piece has no other to trade with: it stays.
    std::vector<PuzzlePiece*> lone = makePieces(1);
    PuzzlePiece::upsetAllPiecesPos();
    EXPECT_EQ(lone[0]->getPresentID(), lone[0]->getCorrectID());
}

TEST_F(PuzzlePieceTest, TapsAndDragsSwapOrPutBack) {
    // The grid ends at y = 70 + 5 * 100 = 570, so a finger at y = 600 is above every cell.
    const rv::Vec2 a = centreOf(0), b = centreOf(1), away(568, 600);
    // One gesture, the cells A and B must lie on afterwards, and the number of swaps, which is
    // counted by the sounds requested.
    struct Case {
        const char* name;
        std::function<void()> gesture;
        int cellOfA, cellOfB;
        unsigned swaps;
    };
    // The lambdas hold the points by reference and are run further down in this same test, while
    // those points still exist.
    const Case cases[] = {
        {"tap A, tap B",
         [&] {
             tap(a);
             tap(b);
         },
         1, 0, 1},
        {"tap A twice",
         [&] {
             tap(a);
             tap(a);
         },
         0, 1, 0},
        {"a 4-point drag is a tap",
         [&] {
             // One move of 4 points is too short to count as a drag, so A stays selected and the
             // tap on B completes the swap.
             drag(a, a + rv::Vec2(4, 0));
             tap(b);
         },
         1, 0, 1},
        {"drag A onto B", [&] { slide(a, b + rv::Vec2(10, 5)); }, 1, 0, 1},
        {"drag A onto B, then tap A, tap B",
         [&] {
             // The drag puts A on cell 1 and B on cell 0. Once they have landed, the tap at b
             // picks A and the tap at a picks B, which swaps them back: cells 0 and 1 again, after
             // two swaps.
             slide(a, b);
             step(19);
             tap(b);
             tap(a);
         },
         0, 1, 2},
        {"drag A away from every piece", [&] { slide(a, away); }, 0, 1, 0},
        {"touch B after A, slide off B",
         [&] {
             // A is already selected when the finger goes down on B. Sliding off must cancel both:
             // no swap, and neither piece left selected.
             tap(a);
             rv::Director* director = rv::Director::getInstance();
             director->handleTouchBegan(0, b);
             director->handleTouchMoved(0, away);
             director->handleTouchEnded(0, away);
         },
         0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The third piece takes no part in any gesture, but the loop below checks that it too
        // stays unselected and at rest.
        std::vector<PuzzlePiece*> pieces = makePieces({0, 1, 2});
        PuzzlePiece *pieceA = pieces[0], *pieceB = pieces[1];
        const unsigned before = effects();
        c.gesture();
        step(19);  // the flight (0.3 s) or the put-back (0.1 s) is over
        EXPECT_EQ(pieceA->getPresentID(), c.cellOfA);
        EXPECT_EQ(pieceB->getPresentID(), c.cellOfB);
        EXPECT_EQ(effects() - before, c.swaps) << "sound 26 once per swap";
        for (PuzzlePiece* piece : pieces) {
            EXPECT_FALSE(piece->getIsChoosed());
            EXPECT_FALSE(piece->getHighlight()->isVisible());
            EXPECT_FALSE(piece->getIsMoving());
            // 1 is the order the pieces were added with; a lifted piece has 5, so a piece left at
            // 5 would go on covering its neighbours.
            EXPECT_EQ(piece->getLocalZOrder(), 1);
            EXPECT_FLOAT_EQ(piece->getScale(), 1);
            EXPECT_TRUE(piece->getPosition().equals(piece->getPresentPos(), 0.01f));
        }
        clear();
    }
}

TEST_F(PuzzlePieceTest, AFirstTapLiftsThePieceAndASecondPieceIsNotLifted) {
    std::vector<PuzzlePiece*> pieces = makePieces({0, 1});
    rv::Director::getInstance()->handleTouchBegan(0, centreOf(0));
    rv::Director::getInstance()->handleTouchEnded(0, centreOf(0));
    // The growth to 1.05 takes some frames, so the scale can't be checked right after the tap.
    step(7);
    EXPECT_TRUE(pieces[0]->getIsChoosed());
    EXPECT_TRUE(pieces[0]->getHighlight()->isVisible());
    EXPECT_EQ(pieces[0]->getLocalZOrder(), 5);
    EXPECT_FLOAT_EQ(pieces[0]->getScale(), 1.05f);
    // The finger stays down here on purpose: B is looked at while it is touched, before a release
    // could start the swap.
    rv::Director::getInstance()->handleTouchBegan(0, centreOf(1));
    EXPECT_TRUE(pieces[1]->getIsChoosed());
    EXPECT_EQ(pieces[1]->getLocalZOrder(), 1) << "another piece is selected already";
}

TEST_F(PuzzlePieceTest, APieceThatLandsHomeTakesNoMoreTouches) {
    // A and B on each other's cells: swapping them sends both home.
    std::vector<PuzzlePiece*> pieces = makePieces({0, 1, 2});
    PuzzlePiece *a = pieces[0], *b = pieces[1], *c = pieces[2];
    // A now lies on cell 1 and B on cell 0, so one more swap between them brings both home at
    // once.
    a->exchangePosWithOtherPiece(b);
    step(30);
    tap(centreOf(0));  // B, on A's cell
    tap(centreOf(1));  // A
    EXPECT_TRUE(a->isHome());
    EXPECT_TRUE(b->isHome());
    // Landing home through a swap takes a piece out of the shared list, although new pieces that
    // start at home are in it.
    EXPECT_FALSE(inList(a));
    EXPECT_FALSE(inList(b));
    // Before it is reported, a tap on A and one on C must not carry A off its cell again.
    step(10);
    // If A still took touches, this tap would select it and the next one would swap it with C,
    // leaving A on cell 2. As A ignores the tap, C is the first piece selected and simply waits.
    tap(centreOf(0));
    tap(centreOf(2));
    EXPECT_EQ(a->getPresentID(), 0);
    EXPECT_EQ(b->getPresentID(), 1);
    EXPECT_EQ(c->getPresentID(), 2);
    EXPECT_FALSE(a->getIsChoosed());
    EXPECT_TRUE(c->getIsChoosed()) << "C waits for its partner";
}

TEST_F(PuzzlePieceTest, HintSendsTheSelectedPieceOrTheFirstOfTheListHome) {
    for (bool withSelection : {false, true}) {
        SCOPED_TRACE(withSelection ? "a piece selected" : "nothing selected");
        std::vector<PuzzlePiece*> pieces = makePieces(8);
        srand48(3);
        PuzzlePiece::upsetAllPiecesPos();
        // The shuffle's flights must be over, because the tap below aims at the place assigned to
        // the piece and has to find it there.
        step(80);
        PuzzlePiece* helped = withSelection ? pieces[5] : PuzzlePiece::getAllPieces().front();
        if (withSelection) tap(helped->getPresentPos());
        // The shuffle deals out the pieces' own cells and leaves no piece at home, so exactly one
        // other piece lies on the helped piece's cell.
        PuzzlePiece* occupant = nullptr;
        for (PuzzlePiece* piece : pieces)
            if (piece->getPresentID() == helped->getCorrectID()) occupant = piece;
        ASSERT_TRUE(occupant);
        // Read before the hint, which changes it: this is the cell the occupant must get in
        // exchange.
        const int helpedFrom = helped->getPresentID();

        // The hint is asked of piece 7 but helps the selected piece, or else the front of the
        // list; the piece it is called on doesn't decide who is helped.
        pieces[7]->tipsCallBack();
        EXPECT_EQ(helped->getPresentID(), helped->getCorrectID());
        EXPECT_EQ(occupant->getPresentID(), helpedFrom);
        EXPECT_FALSE(inList(helped));
        // Of the 8 pieces the helped one always leaves the list, so 7 stay. If the occupant's own
        // cell happens to be the one the helped piece came from, the swap sends it home too and 6
        // stay.
        EXPECT_EQ(PuzzlePiece::getAllPieces().size(), occupant->isHome() ? 6u : 7u);
        step(19);
        EXPECT_TRUE(helped->getPosition().equals(centreOf(helped->getCorrectID()), 0.01f));
        clear();
    }
}
