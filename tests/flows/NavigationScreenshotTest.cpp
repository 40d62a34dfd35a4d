// The world map, a chapter being revealed and a level list drawn headless and saved under
// build/screenshots/ for a look by eye: with the demo content pack when it has been generated,
// else with the small fixtures. Either way the pictures must really be drawn.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "LevelScene.h"
#include "MapScene.h"
#include "NavigationFlow.h"
#include "engine/FileUtils.h"
#include "engine/ScreenCapture.h"

namespace {

const std::string kPack = std::string(RIVTAN_BUILD_DIR) + "/data/";
const std::string kShots = std::string(RIVTAN_BUILD_DIR) + "/screenshots/";

class NavigationScreenshot : public NavigationFlow {
protected:
    void SetUp() override {
        NavigationFlow::SetUp();
        withPack = std::filesystem::exists(kPack + "map/map.plist") &&
                   std::filesystem::exists(kPack + "level/level.plist");
        if (withPack) {
            rv::FileUtils::getInstance()->setSearchPaths({kPack});
        } else {
            std::map<int, std::vector<navigation::Level>> chapters;
            std::vector<navigation::Level> levels(8);
            levels[2].type = levels[3].type = levels[6].type = "game";
            levels[5].type = "fight";
            for (int l : {2, 3, 4, 5}) levels[l].coinNum = 5;
            levels[6].coinType = levels[7].coinType = "coin";
            levels[6].coinNum = 100;
            levels[7].coinNum = 50;
            for (int c = 1; c <= 11; ++c) chapters[c] = levels;
            navigation::writeChapterDetails(game, chapters);
            navigation::writeSectionList(game, 1, 8);
            navigation::writeThumbnails(game, 1, 8);
        }
        std::filesystem::create_directories(kShots);
    }

    // Saves the screen as `name` and returns how many distinct colours a 16-point grid of it
    // holds: a screen of missing pictures has one or two.
    static size_t shoot(const std::string& name) {
        SDL_Surface* shot = rv::ScreenCapture::captureFrame();
        if (!shot) return 0;
        IMG_SavePNG(shot, (kShots + name).c_str());
        std::set<uint32_t> colours;
        for (int y = 0; y < shot->h; y += 16) {
            for (int x = 0; x < shot->w; x += 16) {
                colours.insert(static_cast<const uint32_t*>(shot->pixels)[y * shot->pitch / 4 + x] &
                               0xf0f0f0f0u);
            }
        }
        SDL_FreeSurface(shot);
        return colours.size();
    }
    size_t enough() const { return withPack ? 50 : 8; }

    bool withPack = false;
};

TEST_F(NavigationScreenshot, MapRevealAndLevelList) {
    PlayerInfo* profile = start();
    openChapters(5, {1, 2, 3});
    profile->starNum = rv::Variant(12);
    profile->gold = rv::Variant(1250);
    ASSERT_TRUE(show<MapScene>(MapScene::createScene()));
    wait(1);
    EXPECT_GT(shoot("map.png"), enough());

    openChapters(3, {1, 2});
    GameManager::getInstance()->newChapterOpened = true;
    ASSERT_TRUE(show<MapScene>(MapScene::createScene()));
    wait(0.8);
    EXPECT_GT(shoot("map-reveal.png"), enough());

    // Levels 1 to 8 open, two of them scored, the gold-priced event level not yet paid.
    for (int l = 1; l <= 8; ++l) {
        rv::VariantMap record = profile->getLevelMessage(rv::Variant(1), rv::Variant(l));
        record["locked"] = rv::Variant(l < 8 ? -1 : 0);
        if (l == 3) record["totalScore"] = rv::Variant(7000);
        if (l == 4) record["totalScore"] = rv::Variant(26000);
        profile->changeChapter(rv::Variant(1), rv::Variant(l), record);
    }
    LevelScene* list = show<LevelScene>(LevelScene::createScene(1));
    ASSERT_TRUE(list);
    wait(0.5);
    EXPECT_GT(shoot("level-list-newest.png"), enough());
    list->getScrollView()->setContentOffset({-560, 0});
    wait(0.5);
    EXPECT_GT(shoot("level-list.png"), enough());
}

}  // namespace
