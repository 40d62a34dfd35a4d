// The title and an opened album picture drawn with the demo content pack, saved under
// build/screenshots/ for a look by eye; skipped when the pack has not been generated.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "../game/ScreenTestSupport.h"
#include "PhotoAlbumScene.h"
#include "PlayerInfo.h"
#include "StartScene.h"
#include "engine/ScreenCapture.h"

namespace {

const std::string kPack = std::string(RIVTAN_BUILD_DIR) + "/data/";
const std::string kShots = std::string(RIVTAN_BUILD_DIR) + "/screenshots/";

class GameScreenshotTest : public ScreenTest {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(kPack + "startScene/startScene.png")) GTEST_SKIP() << "no content pack";
        ScreenTest::SetUp();
        rv::FileUtils::getInstance()->setSearchPaths({kPack});
        GameManager::getInstance()->serverTime = 1000000;
        std::filesystem::create_directories(kShots);
    }
    // Saves the screen as `name` and returns how many distinct colours a 16-point grid of it
    // holds: a screen of missing pictures has one or two.
    static size_t shoot(const std::string& name) {
        SDL_Surface* shot = rv::ScreenCapture::captureFrame();
        if (!shot) return 0;
        IMG_SavePNG(shot, (kShots + name).c_str());
        std::set<uint32_t> colours;
        for (int y = 0; y < shot->h; y += 16)
            for (int x = 0; x < shot->w; x += 16)
                colours.insert(static_cast<const uint32_t*>(shot->pixels)[y * shot->pitch / 4 + x] & 0xf0f0f0f0u);
        SDL_FreeSurface(shot);
        return colours.size();
    }
};

}  // namespace

TEST_F(GameScreenshotTest, TitleAndAnOpenedAlbumPicture) {
    rv::Director::getInstance()->replaceScene(StartScene::createScene());
    step(60);
    EXPECT_GT(shoot("title.png"), 50u);

    PlayerInfo::getInstance()->photoEventVec = {rv::Variant(1), rv::Variant(2), rv::Variant("3"), rv::Variant(5)};
    rv::Director::getInstance()->replaceScene(PhotoAlbumScene::createScene());
    step();
    EXPECT_GT(shoot("album.png"), 50u);
    tap({276, 320});  // the second thumbnail, picture 2
    step(60);
    EXPECT_GT(shoot("album-picture.png"), 50u);
}
