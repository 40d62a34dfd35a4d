// The mini-game framework as it is drawn on the demo content pack (build/data): the HUD over a
// puzzle started by the level driver through its intro, and the result screen over it with its
// reward showing. The pictures are saved as build/tests/minigame-hud.png and
// build/tests/minigame-result.png for a person to look at; the checks find the HUD and the
// result's numbers by drawing the screen with and without them.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>

#include "../game/FreshGame.h"
#include "FlowFixture.h"
#include "GameManager.h"
#include "PlayerInfo.h"
#include "PuzzleScene.h"
#include "SectionListScene.h"
#include "SmallGameClearingLayer.h"
#include "engine/BMFont.h"
#include "engine/HttpClient.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/ScreenCapture.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

namespace {

const std::string kPack = RIVTAN_BUILD_DIR "/data/";

class MiniGameScreenshotTest : public FlowFixture {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(kPack + "sectionList_1.plist")) GTEST_SKIP() << "no content pack in " << kPack;
        std::vector<std::string> paths = rv::FileUtils::getInstance()->getSearchPaths();
        paths.push_back(kPack);
        rv::FileUtils::getInstance()->setSearchPaths(paths);
        FlowFixture::SetUp();
    }
    void TearDown() override {
        FlowFixture::TearDown();
        rv::HttpClient::getInstance()->shutdown();
        rv::SpriteFrameCache::getInstance()->removeSpriteFrames();
        rv::TextureCache::getInstance()->removeAllTextures();
        rv::BMFont::removeAllFromCache();
    }
    static void seconds(float s) {
        for (int i = 0; i < static_cast<int>(s * 60); ++i) rv::Director::getInstance()->stepFrame();
    }

    struct Shot {
        SDL_Surface* surface = rv::ScreenCapture::captureFrame();
        ~Shot() {
            if (surface) SDL_FreeSurface(surface);
        }
        uint32_t at(int x, int y) const {
            const auto* row = static_cast<const uint8_t*>(surface->pixels) + (surface->h - 1 - y) * surface->pitch;
            uint32_t pixel;
            std::memcpy(&pixel, row + x * 4, 4);
            return pixel;
        }
        void keep(const std::string& name) const { IMG_SavePNG(surface, (RIVTAN_BUILD_DIR "/tests/" + name).c_str()); }
    };
    // Pixels of the world rectangle `box` that change when `node` is hidden.
    static int drawnPixels(rv::Node* node, const rv::Rect& box) {
        Shot with;
        node->setVisible(false);
        Shot without;
        node->setVisible(true);
        int count = 0;
        for (int y = std::max(0, int(box.getMinY())); y < std::min(640, int(box.getMaxY())); ++y)
            for (int x = std::max(0, int(box.getMinX())); x < std::min(1136, int(box.getMaxX())); ++x)
                count += with.at(x, y) != without.at(x, y);
        return count;
    }
    static rv::Rect around(const rv::Node* node, float margin) {
        rv::Vec2 centre = node->convertToWorldSpaceAR(rv::Vec2::ZERO);
        return rv::Rect(centre.x - margin, centre.y - margin, 2 * margin, 2 * margin);
    }

    FreshGame game;
};

}  // namespace

TEST_F(MiniGameScreenshotTest, TheHudOverAPuzzleAndItsResultScreen) {
    GameManager::getInstance()->serverTime = 1000000;
    PlayerInfo::getInstance()->openNewChapter(rv::Variant(1), 11);
    // The game loads the shared sheet at start; the currency bar's icons are on it.
    rv::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("common/common.plist");
    // Level 7 of the pack starts with puzzle 1.
    rv::Ptr<rv::Scene> level = SectionListScene::createScene(1, 7);
    ASSERT_TRUE(level);
    rv::Director::getInstance()->replaceScene(level);
    seconds(7.2f);
    auto* driver = dynamic_cast<SectionListScene*>(level->getChildren().front().get());
    ASSERT_TRUE(driver);
    PuzzleScene* puzzle = nullptr;
    for (const auto& child : driver->getChildren())
        if (auto* found = dynamic_cast<PuzzleScene*>(child.get())) puzzle = found;
    ASSERT_TRUE(puzzle);
    EXPECT_EQ(puzzle->getGameTime(), 2) << "the game began at 4 s, its clock 2 s later";

    Shot hud;
    hud.keep("minigame-hud.png");
    rv::Node* banner = nullptr;  // the HUD's, the first of the puzzle's two
    for (const auto& child : puzzle->getChildren())
        if (!banner && child->getDescriptionDetail() == "common/banner_1.png") banner = child;
    ASSERT_TRUE(banner);
    EXPECT_GT(drawnPixels(banner, rv::Rect(0, 576, 1136, 64)), 20000) << "the banner with time and score";
    ASSERT_TRUE(puzzle->getComboBar());

    rv::VariantMap result{{"chapterID", rv::Variant(1)}, {"levelID", rv::Variant(7)},
                          {"gameTime", rv::Variant(15)}, {"basicTime", rv::Variant(12)},
                          {"gameScore", rv::Variant(1300)}, {"tipsNum", rv::Variant(3)}};
    // The puzzle dims itself when its last piece is home.
    puzzle->addChild(rv::LayerColor::create(rv::Color4B(0, 0, 0, 150)), 100);
    rv::Ptr<SmallGameClearingLayer> screen = SmallGameClearingLayer::createLayer(result, HideAndSeekGame);
    puzzle->addChild(screen, 101);
    screen->firstStageAnimation();
    seconds(11);
    Shot shown;
    shown.keep("minigame-result.png");
    rv::Node* gross = screen->getChildByTag(SmallGameClearingLayer::kSecondStageTag);
    ASSERT_TRUE(gross);
    std::vector<rv::Label*> labels;
    for (const auto& child : gross->getChildren())
        if (auto* label = dynamic_cast<rv::Label*>(child.get())) labels.push_back(label);
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0]->getString(), "3,600");
    EXPECT_EQ(labels[1]->getString(), "+36");
    EXPECT_GT(drawnPixels(labels[0], around(labels[0], 60)), 300) << "the gross total";
    EXPECT_GT(drawnPixels(labels[1], around(labels[1], 40)), 100) << "the gold reward";
}
