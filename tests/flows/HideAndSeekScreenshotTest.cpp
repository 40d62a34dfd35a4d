// A hidden-object search as it is drawn on the demo content pack (build/data): one object found,
// a tip circling another, a third copy on its way to its board. The picture is saved as
// build/tests/hideandseek-search.png for a person to look at; the checks find the names, the
// objects and the circle by drawing the screen with and without them.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>

#include "ScreenShot.h"
#include "../game/FreshGame.h"
#include "FlowFixture.h"
#include "GameManager.h"
#include "HideAndSeekItemNameBoard.h"
#include "HideAndSeekItemSprite.h"
#include "HideAndSeekScene.h"
#include "PlayerInfo.h"
#include "SmallGameUILayer.h"
#include "engine/BMFont.h"
#include "engine/HttpClient.h"
#include "engine/ScreenCapture.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

namespace {

const std::string kPack = RIVTAN_BUILD_DIR "/data/";

class HideAndSeekScreenshotTest : public FlowFixture {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(kPack + "hideAndSeek.plist"))
            GTEST_SKIP() << "no content pack in " << kPack;
        // The pack after the fixture's own (empty) data folder.
        std::vector<std::string> paths = rv::FileUtils::getInstance()->getSearchPaths();
        paths.push_back(kPack);
        rv::FileUtils::getInstance()->setSearchPaths(paths);
        FlowFixture::SetUp();
        SmallGameUILayer::setRandomSeed(5);
    }
    void TearDown() override {
        SmallGameUILayer::setRandomSeed(std::nullopt);
        FlowFixture::TearDown();
        rv::HttpClient::getInstance()->shutdown();
        rv::SpriteFrameCache::getInstance()->removeSpriteFrames();
        rv::TextureCache::getInstance()->removeAllTextures();
        rv::BMFont::removeAllFromCache();
    }

    static void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) rv::Director::getInstance()->stepFrame();
    }
    static void tap(rv::Vec2 point) {
        rv::Director::getInstance()->handleTouchBegan(0, point);
        rv::Director::getInstance()->handleTouchEnded(0, point);
    }
    static rv::Rect worldBox(const rv::Node* node) {
        rv::Vec2 low = node->convertToWorldSpace(rv::Vec2::ZERO);
        rv::Vec2 high =
            node->convertToWorldSpace(rv::Vec2(node->getContentSize().width, node->getContentSize().height));
        return rv::Rect(std::min(low.x, high.x), std::min(low.y, high.y), std::abs(high.x - low.x),
                        std::abs(high.y - low.y));
    }

    // How many pixels of `box` change when `node` is hidden.
    static int drawnPixels(rv::Node* node, const rv::Rect& box) {
        std::unique_ptr<ScreenShot> with = ScreenShot::capture();
        node->setVisible(false);
        std::unique_ptr<ScreenShot> without = ScreenShot::capture();
        node->setVisible(true);
        int count = 0;
        for (int y = std::max(0, int(box.getMinY())); y < std::min(640, int(box.getMaxY())); ++y)
            for (int x = std::max(0, int(box.getMinX())); x < std::min(1136, int(box.getMaxX())); ++x)
                count += with->at(x, y) != without->at(x, y);
        return count;
    }

    FreshGame game;
};

TEST_F(HideAndSeekScreenshotTest, ASearchInProgress) {
    GameManager::getInstance()->serverTime = 1000000;
    rv::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("smallGameCommon/smallGameCommon.plist");
    PlayerInfo* profile = PlayerInfo::getInstance();
    profile->openNewChapter(rv::Variant(1), 11);
    rv::VariantMap record = profile->getLevelMessage(rv::Variant(1), rv::Variant(4));
    record["star"] = rv::Variant(3);  // eight boards
    profile->changeChapter(rv::Variant(1), rv::Variant(4), record);

    rv::Ptr<HideAndSeekScene> search = HideAndSeekScene::createHideAndSeekLayer(1, 4, 2);
    ASSERT_TRUE(search);
    scene->addChild(search);
    step(150);  // past the HUD's first ticks

    auto onScreen = [&] {
        std::vector<HideAndSeekItemSprite*> shown;
        rv::Rect view = worldBox(search->getScrollView());
        for (const auto& child : search->getBackground()->getChildren()) {
            auto* item = dynamic_cast<HideAndSeekItemSprite*>(child.get());
            rv::Rect box = item ? worldBox(item) : rv::Rect::ZERO;
            if (item && item->getEnabled() && view.containsPoint({box.getMidX(), box.getMidY()}) &&
                item->getTag() != 1028)  // not the special one: no reveal in this picture
                shown.push_back(item);
        }
        return shown;
    };
    auto centre = [](const rv::Rect& box) { return rv::Vec2(box.getMidX(), box.getMidY()); };

    ASSERT_GE(onScreen().size(), 2u);
    tap(centre(worldBox(onScreen().front())));
    step(60);
    ASSERT_EQ(search->getFoundCount(), 1);
    tap({1100, 44});  // a tip
    step(40);
    ASSERT_NE(search->getActiveTip(), 0);
    for (HideAndSeekItemSprite* item : onScreen())
        if (item->getTag() != search->getActiveTip()) {
            tap(centre(worldBox(item)));
            break;
        }
    step(36);  // the copy is half way to its board

    std::unique_ptr<ScreenShot> shot = ScreenShot::capture();
    SDL_Surface* copy = SDL_DuplicateSurface(shot->surface);
    IMG_SavePNG(copy, RIVTAN_BUILD_DIR "/tests/hideandseek-search.png");
    SDL_FreeSurface(copy);

    // Every board's name is written on it, inside the board.
    int boards = 0;
    for (const auto& child : search->getBottomBar()->getChildren()) {
        auto* board = dynamic_cast<HideAndSeekItemNameBoard*>(child.get());
        if (!board) continue;
        ++boards;
        SCOPED_TRACE(board->getNameLabel()->getString());
        rv::Rect label = worldBox(board->getNameLabel());
        rv::Rect plate = worldBox(board);
        EXPECT_GE(label.getMinX(), plate.getMinX());
        EXPECT_LE(label.getMaxX(), plate.getMaxX());
        EXPECT_GT(drawnPixels(board->getNameLabel(), label), 150);
    }
    EXPECT_EQ(boards, 8);
    // The objects on screen and the tip's circle are drawn.
    for (HideAndSeekItemSprite* item : onScreen())
        EXPECT_GT(drawnPixels(item, worldBox(item)), 100) << item->getTag();
    HideAndSeekItemSprite* circled = nullptr;
    for (const auto& child : search->getBackground()->getChildren())
        if (child->getTag() == search->getActiveTip())
            circled = dynamic_cast<HideAndSeekItemSprite*>(child.get());
    ASSERT_TRUE(circled && circled->getChildrenCount() == 1);
    rv::Node* circle = circled->getChildren().front();
    EXPECT_GT(drawnPixels(circle, worldBox(circle)), 200);
}

}  // namespace
