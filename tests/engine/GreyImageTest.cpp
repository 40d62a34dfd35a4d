/*
 * Checks the conversion to grey at three levels: the formula, the painted copy of a texture, and
 * sprites drawn from a file, a sprite sheet or a render texture. The fixture writes its pictures
 * to a temporary directory and loads the sheet into the shared caches, which are emptied after
 * each test so that no picture carries over to the next.
 */
#include <gtest/gtest.h>

#include "LogCapture.h"
#include "PictureTestSupport.h"
#include "TempDir.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/GreyImage.h"
#include "engine/GreySprite.h"
#include "engine/HeadlessRenderView.h"
#include "engine/Layer.h"
#include "engine/RenderTexture.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

using namespace rv;

namespace {

struct GreyCase {
    Color4B colour;
    uint8_t grey;  // 0.299 R + 0.587 G + 0.114 B, rounded
};

// For (100, 150, 200) the sum is 29.9 + 88.05 + 22.8 = 140.75, rounded to 141. The alpha values
// differ, down to 0, to show that they neither affect the grey nor get changed.
const GreyCase kGreys[] = {
    {Color4B(255, 0, 0, 255), 76},     {Color4B(0, 255, 0, 200), 150},   {Color4B(0, 0, 255, 128), 29},
    {Color4B(100, 150, 200, 77), 141}, {Color4B(255, 255, 255, 0), 255}, {Color4B(0, 0, 0, 255), 0},
};

// Steps by the pitch because a row may be padded beyond its pixels. The surface must have four
// bytes per pixel, and x and y must lie inside it.
const uint8_t* pixel(const SDL_Surface* s, int x, int y) {
    return static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
}

}  // namespace

class GreyImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        FileUtils::getInstance()->setSearchPaths({dir.path()});
        // One pixel per case in a row.
        SDL_Surface* row = picture::blank(6, 1);
        for (int i = 0; i < 6; ++i) picture::fill(row, i, 0, 1, 1, kGreys[i].colour);
        picture::savePng(row, dir.file("row.png"));
        // A 20 × 10 picture, red left half and green right half, stored turned 90° clockwise.
        SDL_Surface* sheet = picture::blank(16, 24);
        // Turned clockwise, the left half comes out on top: the frame takes 10 columns and 20 rows
        // from (2,2), red above green. The plist gives the unturned size, 20 by 10.
        picture::fill(sheet, 2, 2, 10, 10, Color4B(255, 0, 0, 255));
        picture::fill(sheet, 2, 12, 10, 10, Color4B(0, 255, 0, 255));
        picture::savePng(sheet, dir.file("sheet.png"));
        picture::writeText(dir.file("sheet.plist"), picture::plist(R"(<key>frames</key><dict>
  <key>turned.png</key><dict><key>frame</key><string>{{2,2},{20,10}}</string>
    <key>rotated</key><true/><key>sourceSize</key><string>{20,10}</string></dict>
</dict><key>metadata</key><dict><key>textureFileName</key><string>sheet.png</string></dict>)"));
        // The search path, the sheet and its plist must all be in place before this call.
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist");
    }
    void TearDown() override {
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        TextureCache::getInstance()->removeAllTextures();
    }

    TempDir dir;
};

TEST_F(GreyImageTest, CopiesArePaintedInNtscGreyKeepingAlpha) {
    Ptr<Texture2D> grey = GreyImage::createTexture("row.png");
    ASSERT_NE(grey, nullptr);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const GreyCase& c = kGreys[i];
        EXPECT_EQ(GreyImage::grey(c.colour.r, c.colour.g, c.colour.b), c.grey);
        const uint8_t* p = pixel(grey->getSurface(), i, 0);
        EXPECT_EQ(p[0], c.grey);
        EXPECT_EQ(p[1], c.grey);
        EXPECT_EQ(p[2], c.grey);
        EXPECT_EQ(p[3], c.colour.a);
    }
    // The original is left in colour.
    EXPECT_EQ(pixel(TextureCache::getInstance()->getTextureForKey("row.png")->getSurface(), 0, 0)[1], 0);
}

TEST_F(GreyImageTest, GreySpritesIgnoreTheirTintAndOpacity) {
    Ptr<GreySprite> frame = GreySprite::createWithSpriteFrameName("turned.png");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getContentSize(), Size(20, 10));
    // The sprite's corner goes to the origin, so that it covers the 20 by 10 canvas exactly.
    frame->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    frame->setColor(Color3B(0, 0, 255));
    // If the tint or either opacity counted, the sprite would be blue, faint or not drawn at all.
    frame->setOpacity(0);
    Ptr<Node> fading = Node::create();
    fading->setCascadeOpacityEnabled(true);
    fading->setOpacity(60);
    fading->addChild(frame);

    picture::Canvas canvas(20, 10);
    canvas.draw(fading);
    // Left and right also show that the turned frame was set upright again: red gives 76 and green
    // 150, with one step allowed for rounding.
    EXPECT_TRUE(picture::near(canvas.at(3, 5), Color4B(76, 76, 76, 255), 1))
        << picture::describe(canvas.at(3, 5));
    EXPECT_TRUE(picture::near(canvas.at(16, 5), Color4B(150, 150, 150, 255), 1))
        << picture::describe(canvas.at(16, 5));
}

TEST_F(GreyImageTest, RenderTexturesAndMissingPictures) {
    // The view is there only for drawing the render texture. The grey copy is made after it has
    // been taken away.
    Director::getInstance()->setRenderView(HeadlessRenderView::create(8, 8));
    Ptr<RenderTexture> texture = RenderTexture::create(8, 8);
    ASSERT_NE(texture, nullptr);
    texture->renderNode(LayerColor::create(Color4B(0, 0, 255, 255), 8, 8));
    Director::getInstance()->setRenderView(nullptr);
    Ptr<GreySprite> grey = GreySprite::createWithTexture(texture->getTexture(), Rect(0, 0, 4, 4));
    ASSERT_NE(grey, nullptr);
    EXPECT_EQ(grey->getContentSize(), Size(4, 4));
    // Pure blue gives 0.114 × 255 = 29.07, so 29.
    EXPECT_EQ(pixel(grey->getTexture()->getSurface(), 1, 1)[0], 29);

    LogCapture logs;
    EXPECT_EQ(GreySprite::create("missing.png"), nullptr);
    EXPECT_EQ(GreySprite::createWithSpriteFrameName("missing.png"), nullptr);
    EXPECT_TRUE(logs.contains("GreySprite: no sprite frame missing.png"));
}
