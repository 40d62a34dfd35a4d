// A shuffled puzzle drawn with the demo content pack, saved as build/screenshots/puzzle-shuffled.png
// for a look by eye; skipped when the pack has not been generated. Every piece must show its own
// cell of the picture file, upright, and no two pieces the same picture.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <vector>

#include "../game/ScreenTestSupport.h"
#include "PlayerInfo.h"
#include "PuzzlePiece.h"
#include "PuzzleScene.h"
#include "SmallGameUILayer.h"
#include "engine/ScreenCapture.h"
#include "engine/SpriteFrameCache.h"

namespace {

const std::string kPack = std::string(RIVTAN_BUILD_DIR) + "/data/";
const std::string kShots = std::string(RIVTAN_BUILD_DIR) + "/screenshots/";

// Reads one pixel straight from memory. pitch is the row length in bytes, so the row offset is
// added to a byte pointer before x indexes whole 32-bit pixels. The surface must have four bytes
// per pixel and (x, y) must lie inside it, as nothing here checks either.
SDL_Color pixelOf(SDL_Surface* surface, int x, int y) {
    const Uint32 value =
        reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch)[x];
    SDL_Color c;
    SDL_GetRGBA(value, surface->format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

// Sums the red, green and blue distances, so the result runs from 0 to 765; alpha is ignored.
int difference(SDL_Color a, SDL_Color b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

class PuzzleScreenshotTest : public ScreenTest {
protected:
    void SetUp() override {
        // The skip leaves SetUp before the base fixture is set up. GoogleTest still calls TearDown
        // afterwards.
        if (!std::filesystem::exists(kPack + "puzzle/pz_1.jpg")) GTEST_SKIP() << "no content pack";
        ScreenTest::SetUp();
        rv::FileUtils::getInstance()->setSearchPaths({kPack});
        GameManager::getInstance()->serverTime = 1000000;
        PlayerInfo::getInstance()->openNewChapter(rv::Variant(1), 11);
        rv::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("smallGameCommon/smallGameCommon.plist");
        std::filesystem::create_directories(kShots);
        // A fixed seed repeats the same shuffle on each run; TearDown clears it because the
        // setting is static and would outlast this test.
        SmallGameUILayer::setRandomSeed(11);
    }
    void TearDown() override {
        SmallGameUILayer::setRandomSeed(std::nullopt);
        ScreenTest::TearDown();
    }
};

}  // namespace

TEST_F(PuzzleScreenshotTest, AShuffledPuzzleShowsEveryPieceUprightAndDifferent) {
    rv::VariantMap level = PlayerInfo::getInstance()->getLevelMessage(rv::Variant(1), rv::Variant(1));
    level["star"] = rv::Variant(4);
    PlayerInfo::getInstance()->changeChapter(rv::Variant(1), rv::Variant(1), level);
    rv::Ptr<PuzzleScene> puzzle = PuzzleScene::createPuzzleLayer(1, 1, 1);
    ASSERT_TRUE(puzzle);
    scene->addChild(puzzle);
    step(150 + 90);

    SDL_Surface* shot = rv::ScreenCapture::captureFrame();
    ASSERT_TRUE(shot);
    IMG_SavePNG(shot, (kShots + "puzzle-shuffled.png").c_str());
    SDL_FreeSurface(shot);

    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> file(
        IMG_Load((kPack + "puzzle/pz_1.jpg").c_str()), &SDL_FreeSurface);
    ASSERT_TRUE(file);
    // pixelOf needs 32-bit pixels, while a loaded JPEG can have three bytes per pixel.
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> picture(
        SDL_ConvertSurfaceFormat(file.get(), SDL_PIXELFORMAT_RGBA32, 0), &SDL_FreeSurface);
    ASSERT_TRUE(picture);
    // The surplus height is split evenly above and below: a picture 768 rows high gives an offset
    // of 64. The picture must be at least 640 rows high.
    const int rowOffset = (picture->h - 640) / 2;  // the screen shows the picture's middle rows
    std::vector<std::vector<SDL_Color>> looks;
    for (PuzzlePiece* piece : PuzzlePiece::getAllPieces()) {
        SCOPED_TRACE("cell " + std::to_string(piece->getCorrectID()));
        EXPECT_NE(piece->getPresentID(), piece->getCorrectID());
        SDL_Surface* cut = piece->getTexture()->getSurface();
        const rv::Rect rect = piece->getTextureRect();
        // The corner is that of the cell where the piece belongs, not where the shuffle put it.
        const rv::Vec2 corner = puzzle->cellCorner(piece->getCorrectID());
        std::vector<SDL_Color> look;
        int worst = 0;
        // Samples 8 rows (4 to 88) by 11 columns (4 to 164), 88 points in the same order for each
        // piece, so two looks can be compared index by index.
        for (int y = 4; y < 100; y += 12) {
            for (int x = 4; x < 165; x += 16) {
                SDL_Color got =
                    pixelOf(cut, static_cast<int>(rect.origin.x) + x, static_cast<int>(rect.origin.y) + y);
                // Cell corners count y upwards from the bottom, picture rows count downwards. With
                // an offset of 64, a corner at y 200 puts the top row of the 100-high cell at 64 +
                // 640 - 200 - 100 = 404.
                SDL_Color want = pixelOf(picture.get(), static_cast<int>(corner.x) + x,
                                         rowOffset + 640 - static_cast<int>(corner.y) - 100 + y);
                worst = std::max(worst, difference(got, want));
                look.push_back(got);
            }
        }
        EXPECT_LE(worst, 24) << "the piece is its own cell of the picture, the right way up";
        looks.push_back(look);
    }
    ASSERT_EQ(looks.size(), 15u);
    for (size_t i = 0; i < looks.size(); ++i)
        for (size_t j = i + 1; j < looks.size(); ++j) {
            int total = 0;
            for (size_t k = 0; k < looks[i].size(); ++k) total += difference(looks[i][k], looks[j][k]);
            // The limit applies to the sum over all 88 samples, so an average difference of about
            // 3.4 per sample is enough to tell two pieces apart.
            EXPECT_GT(total, 300) << "pieces " << i << " and " << j << " look alike";
        }
}
