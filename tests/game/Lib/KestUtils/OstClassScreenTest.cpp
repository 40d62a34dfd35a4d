// The utility class's sprite and screen helpers, drawn through a headless view.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "LogCapture.h"
#include "OstClass.h"
#include "TempDir.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/HeadlessRenderView.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/TextureCache.h"

using namespace rv;

namespace {

// Writes a PNG of one flat colour. SDL_MapRGBA packs the colour for the surface's own pixel
// format, alpha included, and the surface is released here once the file is written.
void writePicture(const std::string& path, int w, int h, const Color4B& c) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
}

// Gives each test two separate folders, one to read pictures from and one to write into, so that a
// saved screenshot cannot be mistaken for a source picture.
class OstClassScreen : public ::testing::Test {
protected:
    void SetUp() override {
        writePicture(data.file("red.png"), 200, 100, Color4B(200, 30, 30, 255));
        writePicture(data.file("blue.png"), 50, 40, Color4B(20, 40, 220, 255));
        FileUtils::getInstance()->setSearchPaths({data.path()});
        FileUtils::getInstance()->setWritablePath(save.path());
        // The director is a singleton shared with the other tests, so it is reset before it gets
        // this test's view and scene. The view comes before the scene that runs in it.
        Director::getInstance()->reset();
        Director::getInstance()->setRenderView(HeadlessRenderView::create(1136, 640));
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override {
        Director::getInstance()->reset();
        // The cache also outlives a test, while the pictures lie in a temporary folder. Cached
        // textures are dropped before the view is taken away.
        TextureCache::getInstance()->removeAllTextures();
        Director::getInstance()->setRenderView(nullptr);
    }

    TempDir data, save;
    Ptr<Scene> scene;
};

}  // namespace

TEST_F(OstClassScreen, OriginPointOfTheDesignScreen) {
    EXPECT_EQ(OstClass::shared()->getOriginPoint(), Vec2(88, 0));
}

TEST_F(OstClassScreen, AddSpriteAndSetDisplayFrame) {
    // Returns a plain pointer; the sprite is already a child of the scene, which keeps it alive.
    Sprite* sprite = OstClass::addSprite("red.png", Vec2(100, 50), scene, 7);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getParent(), scene.get());
    EXPECT_EQ(sprite->getLocalZOrder(), 7);
    EXPECT_EQ(sprite->getPosition(), Vec2(100, 50));

    // Changing the picture also changes the size, from 200 by 100 to 50 by 40. A missing file
    // leaves both the old size and the sprite in place.
    OstClass::setDisplayFrame(sprite, "blue.png");
    EXPECT_EQ(sprite->getContentSize(), Size(50, 40));
    LogCapture log;
    OstClass::setDisplayFrame(sprite, "missing.png");
    EXPECT_EQ(sprite->getContentSize(), Size(50, 40));  // unchanged
    EXPECT_EQ(OstClass::addSprite("missing.png", Vec2(), scene, 0), nullptr);
}

TEST_F(OstClassScreen, SaveScreenshotWritesThePictureAndCallsBackOneFrameLater) {
    Ptr<Sprite> picture = Sprite::create("red.png");
    // Puts the sprite's lower-left corner at its position, the origin. The sprite is never added
    // to the scene.
    picture->setAnchorPoint(Vec2(0, 0));
    std::string calledWith;
    OstClass::saveScreenshot(picture, [&](const std::string& path) { calledWith = path; }, scene);
    // The file is on disk as soon as the call returns, but the callback waits for the next frame.
    // Code that needs the path must let a frame run.
    EXPECT_EQ(calledWith, "");
    std::string expected = save.path() + "screenShot.png";
    ASSERT_TRUE(std::filesystem::exists(expected));
    Director::getInstance()->stepFrame();
    EXPECT_EQ(calledWith, expected);

    SDL_Surface* saved = IMG_Load(expected.c_str());
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->w, 200);
    EXPECT_EQ(saved->h, 100);
    // A loaded PNG may have another pixel layout, so it is converted to bytes in R, G, B, A order
    // before single bytes are read.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(saved, SDL_PIXELFORMAT_RGBA32, 0);
    // The pixel at row 50, column 100, the middle of the picture. Rows are `pitch` bytes apart,
    // which may be more than width times 4.
    const uint8_t* p = static_cast<const uint8_t*>(rgba->pixels) + 50 * rgba->pitch + 100 * 4;
    EXPECT_NEAR(p[0], 200, 8);
    EXPECT_NEAR(p[2], 30, 8);
    EXPECT_EQ(p[3], 255);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(saved);
}

TEST_F(OstClassScreen, ScreenshotOfTheWholeScreen) {
    scene->addChild(LayerColor::create(Color4B(10, 200, 10, 255)));
    LogCapture log;
    // Reports success through its return value and takes no callback. The saved size is that of
    // the view, 1136 by 640.
    EXPECT_TRUE(OstClass::screenshot("shot.png"));
    EXPECT_TRUE(log.contains("screenshot ok"));
    SDL_Surface* saved = IMG_Load((save.path() + "shot.png").c_str());
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->w, 1136);
    EXPECT_EQ(saved->h, 640);
    SDL_FreeSurface(saved);
}
