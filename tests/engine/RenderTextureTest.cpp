/*
 * Draws nodes into an off-screen texture and checks the resulting pixels as a saved PNG, as
 * sprites cut from the texture and straight from its surface. The fixture gives each test a 64 ×
 * 64 headless view, which supplies the renderer, and a temporary writable directory. Nodes are
 * placed in points counted from the lower left, while surfaces and texture rectangles count rows
 * from the top, so many of the numbers guard against a vertical flip.
 */
#include <gtest/gtest.h>

#include "LogCapture.h"
#include "PictureTestSupport.h"
#include "TempDir.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/HeadlessRenderView.h"
#include "engine/Layer.h"
#include "engine/RenderTexture.h"
#include "engine/Sprite.h"

using namespace rv;

namespace {

const Color4B RED(255, 0, 0, 255), GREEN(0, 255, 0, 255), BLUE(0, 0, 255, 255), YELLOW(255, 255, 0, 255);

// The pixel at column x, row y (rows top first) of an RGBA32 surface.
Color4B pixelAt(const SDL_Surface* s, int x, int y) {
    // Rows are stepped by pitch because SDL may pad them beyond width × 4 bytes. There is no
    // bounds check, so x and y must lie inside the surface.
    const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
    return Color4B(p[0], p[1], p[2], p[3]);
}

// A 40 × 20 picture: red upper left, green upper right, blue lower left, yellow lower right.
Ptr<Sprite> quarters() {
    SDL_Surface* s = picture::blank(40, 20);
    picture::fill(s, 0, 0, 20, 10, RED);
    picture::fill(s, 20, 0, 20, 10, GREEN);
    picture::fill(s, 0, 10, 20, 10, BLUE);
    picture::fill(s, 20, 10, 20, 10, YELLOW);
    Ptr<Sprite> sprite = Sprite::createWithTexture(Texture2D::createWithSurface(s, "quarters"));
    sprite->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    return sprite;
}

}  // namespace

class RenderTextureTest : public ::testing::Test {
protected:
    void SetUp() override {
        FileUtils::getInstance()->setWritablePath(dir.path());
        Director::getInstance()->setRenderView(HeadlessRenderView::create(64, 64));
    }
    // Two tests have already dropped the view by this point, so clearing it a second time has to
    // work.
    void TearDown() override { Director::getInstance()->setRenderView(nullptr); }

    TempDir dir;
};

TEST_F(RenderTextureTest, SavesAPngWithAlphaPlacingTheNodeFromTheLowerLeftCorner) {
    Ptr<RenderTexture> texture = RenderTexture::create(40, 20);
    ASSERT_NE(texture, nullptr);
    // Half transparent red in the upper-right quarter; the rest stays clear.
    Ptr<LayerColor> patch = LayerColor::create(Color4B(255, 0, 0, 128), 20, 10);
    // The patch covers x 20 to 40 and y 10 to 20 from the bottom, which are rows 0 to 9 of the
    // PNG. So (30, 5) hits it, (10, 5) lies left of it and (30, 15) below it.
    patch->setPosition(20, 10);
    texture->renderNode(patch);
    ASSERT_TRUE(texture->saveToFile("shot.png"));

    SDL_Surface* loaded = IMG_Load(dir.file("shot.png").c_str());
    ASSERT_NE(loaded, nullptr);
    // pixelAt reads four bytes as r, g, b, a, whatever layout the loader chose. The conversion
    // makes a new surface, so both have to be freed.
    SDL_Surface* png = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    EXPECT_EQ(png->w, 40);
    EXPECT_EQ(png->h, 20);
    Color4B patchPixel = pixelAt(png, 30, 5);
    EXPECT_GT(patchPixel.r, 100) << picture::describe(patchPixel);
    EXPECT_NEAR(patchPixel.a, 128, 2);
    EXPECT_EQ(pixelAt(png, 10, 5).a, 0);
    EXPECT_EQ(pixelAt(png, 30, 15).a, 0);
    SDL_FreeSurface(png);
}

TEST_F(RenderTextureTest, CutOutsComeOutTheRightWayUpAndOutliveTheRenderer) {
    Ptr<RenderTexture> texture = RenderTexture::create(40, 20);
    ASSERT_NE(texture, nullptr);
    ASSERT_TRUE(texture->begin());
    // A second begin is refused but must leave the first pass open, since the drawing below still
    // goes into it.
    EXPECT_FALSE(texture->begin());
    texture->renderNode(quarters());
    texture->end();

    // The upper-left quarter in the picture's points is the top-left rectangle of the texture.
    EXPECT_EQ(texture->textureRectFor(Rect(0, 10, 20, 10)), Rect(0, 0, 20, 10));
    struct Cut {
        Rect rect;  // texture pixels, origin top left
        Color4B colour;
    };
    // Yellow is not cut out; the whole sprite covers it at (35, 5).
    const Cut cuts[] = {{Rect(0, 0, 20, 10), RED}, {Rect(20, 0, 20, 10), GREEN}, {Rect(0, 10, 20, 10), BLUE}};
    std::vector<Ptr<Sprite>> pieces;
    for (const Cut& cut : cuts) {
        Ptr<Sprite> piece = Sprite::createWithTexture(texture->getTexture(), cut.rect);
        piece->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
        pieces.push_back(piece);
    }
    Ptr<Sprite> whole = texture->getSprite();
    whole->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);

    // Drawn elsewhere after the view and its renderer are gone.
    Director::getInstance()->setRenderView(nullptr);
    picture::Canvas canvas(40, 20);
    for (size_t i = 0; i < pieces.size(); ++i) {
        canvas.draw(pieces[i]);
        // The canvas counts y upwards, and (2, 2) and (18, 8) are near opposite corners of a 20 ×
        // 10 piece. A texture stored upside down would show blue where piece 0 expects red.
        EXPECT_TRUE(picture::near(canvas.at(2, 2), cuts[i].colour))
            << i << " " << picture::describe(canvas.at(2, 2));
        EXPECT_TRUE(picture::near(canvas.at(18, 8), cuts[i].colour)) << i;
    }
    canvas.draw(whole);
    EXPECT_TRUE(picture::near(canvas.at(5, 15), RED));
    EXPECT_TRUE(picture::near(canvas.at(35, 5), YELLOW));
}

TEST_F(RenderTextureTest, DrawingAgainStartsFromAClearPictureAndTheSpriteFollows) {
    Ptr<RenderTexture> texture = RenderTexture::create(40, 20);
    ASSERT_NE(texture, nullptr);
    texture->renderNode(quarters());
    Sprite* sprite = texture->getSprite();
    Ptr<LayerColor> patch = LayerColor::create(GREEN, 10, 10);
    // The patch fills the lower-left 10 × 10 points, surface rows 10 to 19. Row 5 of the same
    // column was red after the first drawing, so alpha 0 there proves the old picture was cleared.
    texture->renderNode(patch);
    EXPECT_EQ(sprite->getTexture(), texture->getTexture());
    const SDL_Surface* pixels = texture->getTexture()->getSurface();
    EXPECT_TRUE(picture::near(pixelAt(pixels, 5, 15), GREEN));
    EXPECT_EQ(pixelAt(pixels, 5, 5).a, 0);
}

TEST_F(RenderTextureTest, WithoutARendererOrASizeThereIsNoPicture) {
    LogCapture logs;
    // Tried while a renderer still exists, so this null can come only from the zero width.
    EXPECT_EQ(RenderTexture::create(0, 20), nullptr);
    Director::getInstance()->setRenderView(nullptr);
    EXPECT_EQ(RenderTexture::create(40, 20), nullptr);
    EXPECT_TRUE(logs.contains("RenderTexture: no renderer to draw with"));
}
