// One headless picture of everything the drawing layer does, checked pixel by pixel: rotated,
// scaled, flipped, tinted and half-transparent sprites, an atlas frame, colour layers in z order,
// a Chinese system-font label and a bitmap-font label.
#include <SDL.h>
#include <SDL_image.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "TempDir.h"
#include "engine/BMFont.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/HeadlessRenderView.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/ScreenCapture.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

using namespace rv;

namespace {

SDL_Surface* picture(int w, int h, const Color4B& c) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
    return s;
}

void fill(SDL_Surface* s, int x, int y, int w, int h, const Color4B& c) {
    SDL_Rect rect{x, y, w, h};
    SDL_FillRect(s, &rect, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
}

void save(SDL_Surface* s, const std::string& path) {
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
}

// Writes the pictures, the atlas and the bitmap font the scene uses into `dir`.
void writeFixtures(const TempDir& dir) {
    // 100 × 40: green with a white band along its top, so rotation and flips show.
    SDL_Surface* bar = picture(100, 40, Color4B(0, 200, 0, 255));
    fill(bar, 0, 0, 100, 10, Color4B(255, 255, 255, 255));
    save(bar, dir.file("bar.png"));
    // 80 × 40: left half red, right half blue.
    SDL_Surface* halves = picture(80, 40, Color4B(230, 0, 0, 255));
    fill(halves, 40, 0, 40, 40, Color4B(0, 0, 230, 255));
    save(halves, dir.file("halves.png"));
    save(picture(60, 60, Color4B(255, 255, 255, 255)), dir.file("white.png"));

    // Atlas: "plain.png" (grey) and "sun.png" (yellow) side by side.
    SDL_Surface* sheet = picture(64, 32, Color4B(0, 0, 0, 0));
    fill(sheet, 0, 0, 32, 32, Color4B(128, 128, 128, 255));
    fill(sheet, 32, 0, 32, 32, Color4B(250, 220, 0, 255));
    save(sheet, dir.file("sheet.png"));
    std::ofstream(dir.file("sheet.plist")) << R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>frames</key><dict>
 <key>plain.png</key><dict><key>frame</key><string>{{0,0},{32,32}}</string><key>offset</key><string>{0,0}</string>
  <key>rotated</key><false/><key>sourceSize</key><string>{32,32}</string></dict>
 <key>sun.png</key><dict><key>frame</key><string>{{32,0},{32,32}}</string><key>offset</key><string>{0,0}</string>
  <key>rotated</key><false/><key>sourceSize</key><string>{32,32}</string></dict>
</dict>
<key>metadata</key><dict><key>textureFileName</key><string>sheet.png</string></dict>
</dict></plist>
)";

    // Bitmap font: "1" magenta and "2" cyan, 16 × 16 each.
    SDL_Surface* page = picture(32, 16, Color4B(255, 0, 255, 255));
    fill(page, 16, 0, 16, 16, Color4B(0, 255, 255, 255));
    save(page, dir.file("digits.png"));
    std::ofstream(dir.file("digits.fnt")) << "info face=\"digits\" size=16\n"
                                             "common lineHeight=16 base=16 scaleW=32 scaleH=16 pages=1\n"
                                             "page id=0 file=\"digits.png\"\n"
                                             "chars count=2\n"
                                             "char id=49 x=0 y=0 width=16 height=16 xoffset=0 yoffset=0 "
                                             "xadvance=16 page=0\n"
                                             "char id=50 x=16 y=0 width=16 height=16 xoffset=0 yoffset=0 "
                                             "xadvance=16 page=0\n";
}

class SceneScreenshot : public ::testing::Test {
protected:
    void SetUp() override {
        writeFixtures(dir);
        FileUtils::getInstance()->setSearchPaths({dir.path()});
        Director::getInstance()->reset();
        Director::getInstance()->setRenderView(HeadlessRenderView::create(1136, 640));
    }
    void TearDown() override {
        Director::getInstance()->reset();
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        TextureCache::getInstance()->removeAllTextures();
        BMFont::removeAllFromCache();
        Director::getInstance()->setRenderView(nullptr);
        if (shot) SDL_FreeSurface(shot);
    }

    // The pixel at design point (x, y), y up.
    Color4B at(int x, int y) const {
        const uint8_t* p = static_cast<const uint8_t*>(shot->pixels) + (shot->h - 1 - y) * shot->pitch + x * 4;
        return Color4B(p[0], p[1], p[2], p[3]);
    }

    TempDir dir;
    SDL_Surface* shot = nullptr;
};

MATCHER_P(Near, expected, "") {
    auto close = [](int a, int b) { return std::abs(a - b) <= 12; };
    return close(arg.r, expected.r) && close(arg.g, expected.g) && close(arg.b, expected.b);
}

}  // namespace

TEST_F(SceneScreenshot, EverythingTheDrawingLayerDoes) {
    Ptr<Scene> scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(20, 24, 48, 255)), -10);

    // Rotated 90° clockwise at (150, 500): the white top band ends up on the right.
    Ptr<Sprite> rotated = Sprite::create("bar.png");
    rotated->setPosition(150, 500);
    rotated->setRotation(90);
    scene->addChild(rotated);

    // Scaled 2× at (400, 500): 200 × 80.
    Ptr<Sprite> scaled = Sprite::create("bar.png");
    scaled->setPosition(400, 500);
    scaled->setScale(2.0f);
    scene->addChild(scaled);

    // Flipped in x at (650, 500): blue now on the left.
    Ptr<Sprite> flipped = Sprite::create("halves.png");
    flipped->setPosition(650, 500);
    flipped->setFlippedX(true);
    scene->addChild(flipped);

    // Tinted red, and a half-transparent one over the background.
    Ptr<Sprite> tinted = Sprite::create("white.png");
    tinted->setPosition(150, 320);
    tinted->setColor(Color3B(255, 0, 0));
    scene->addChild(tinted);
    Ptr<Sprite> faded = Sprite::create("white.png");
    faded->setPosition(300, 320);
    faded->setOpacity(128);
    scene->addChild(faded);

    // An atlas frame.
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist");
    Ptr<Sprite> sun = Sprite::createWithSpriteFrameName("sun.png");
    ASSERT_TRUE(sun);
    sun->setPosition(900, 500);
    scene->addChild(sun);

    // Z order: an orange layer, a white sprite above it, and a green layer added earlier but
    // with a higher z covering the sprite's right half.
    Ptr<LayerColor> green = LayerColor::create(Color4B(0, 160, 0, 255), 50, 100);
    green->setPosition(150, 50);
    scene->addChild(green, 3);
    Ptr<LayerColor> orange = LayerColor::create(Color4B(255, 140, 0, 255), 200, 100);
    orange->setPosition(50, 50);
    scene->addChild(orange, 1);
    Ptr<Sprite> above = Sprite::create("white.png");
    above->setPosition(150, 100);
    scene->addChild(above, 2);

    // Text.
    Ptr<Label> chinese = Label::createWithSystemFont("点击进入游戏", "Arial", 40);
    chinese->setPosition(700, 320);
    scene->addChild(chinese);
    Ptr<Label> digits = Label::createWithBMFont("digits.fnt", "12");
    digits->setPosition(700, 150);
    scene->addChild(digits);

    Director::getInstance()->runWithScene(scene);
    shot = ScreenCapture::captureFrame();
    ASSERT_NE(shot, nullptr);
    ASSERT_EQ(shot->w, 1136);
    ASSERT_EQ(shot->h, 640);
    // For a person to look at: build/tests/flows-scene.png.
    SDL_Surface* copy = SDL_DuplicateSurface(shot);
    IMG_SavePNG(copy, RIVTAN_BUILD_DIR "/tests/flows-scene.png");
    SDL_FreeSurface(copy);

    const Color4B background(20, 24, 48, 255), white(255, 255, 255, 255), greenBar(0, 200, 0, 255);
    EXPECT_THAT(at(5, 5), Near(background));
    // Rotated: 40 wide, 100 high; the band on the right edge.
    EXPECT_THAT(at(150 + 15, 500), Near(white));
    EXPECT_THAT(at(150 - 10, 500), Near(greenBar));
    EXPECT_THAT(at(150, 500 + 45), Near(greenBar));
    EXPECT_THAT(at(150 + 30, 500), Near(background));
    // Scaled: reaches 100 to each side, band 20 high at the top.
    EXPECT_THAT(at(400 - 95, 500), Near(greenBar));
    EXPECT_THAT(at(400 + 95, 500 + 30), Near(white));
    EXPECT_THAT(at(400 - 105, 500), Near(background));
    // Flipped.
    EXPECT_THAT(at(650 - 20, 500), Near(Color4B(0, 0, 230, 255)));
    EXPECT_THAT(at(650 + 20, 500), Near(Color4B(230, 0, 0, 255)));
    // Tinted and half transparent (white over the background by half).
    EXPECT_THAT(at(150, 320), Near(Color4B(255, 0, 0, 255)));
    EXPECT_THAT(at(300, 320), Near(Color4B(137, 139, 151, 255)));
    // Atlas frame.
    EXPECT_THAT(at(900, 500), Near(Color4B(250, 220, 0, 255)));
    EXPECT_THAT(at(900 + 20, 500), Near(background));
    // Z order.
    EXPECT_THAT(at(60, 60), Near(Color4B(255, 140, 0, 255)));
    EXPECT_THAT(at(140, 100), Near(white));
    EXPECT_THAT(at(170, 100), Near(Color4B(0, 160, 0, 255)));
    // Bitmap font: "1" then "2", centred on (700, 150).
    EXPECT_THAT(at(692, 150), Near(Color4B(255, 0, 255, 255)));
    EXPECT_THAT(at(708, 150), Near(Color4B(0, 255, 255, 255)));
    // The Chinese label: plenty of light pixels inside its box, none far outside.
    Rect box = chinese->getBoundingBox();
    ASSERT_GT(box.size.width, 150);
    int lit = 0;
    for (int y = static_cast<int>(box.getMinY()); y < static_cast<int>(box.getMaxY()); ++y)
        for (int x = static_cast<int>(box.getMinX()); x < static_cast<int>(box.getMaxX()); ++x)
            if (at(x, y).r > 200 && at(x, y).g > 200) ++lit;
    EXPECT_GT(lit, 600);
    EXPECT_THAT(at(static_cast<int>(box.getMaxX()) + 10, 320), Near(background));
}
