/*
 * Checks that a nine-part sprite stretches its centre while its borders keep their width. Each
 * drawing test paints a red frame round a green centre, resizes the sprite, draws it on a canvas
 * and probes points on both sides of where the borders should end. Probe points count from the
 * lower left, cap insets from the picture's top left.
 */
#include <gtest/gtest.h>

#include <vector>

#include "PictureTestSupport.h"
#include "engine/Scale9Sprite.h"

using namespace rv;

namespace {

const Color4B R(255, 0, 0, 255), G(0, 255, 0, 255), BLACK(0, 0, 0, 255);

// A w × h picture with a red border (left, right, top, bottom pixels wide) round a green
// centre, painted upright or turned 90° clockwise (its left edge along the sheet's top).
Ptr<Texture2D> framedPicture(int w, int h, int left, int right, int top, int bottom, bool turned) {
    SDL_Surface* sheet = turned ? picture::blank(h, w) : picture::blank(w, h);
    for (int v = 0; v < h; ++v)
        for (int u = 0; u < w; ++u) {
            bool centre = u >= left && u < w - right && v >= top && v < h - bottom;
            // Turned, the upright pixel (u, v) lands in column h - 1 - v, row u of a sheet h wide
            // and w high. With h = 30, the top-left pixel (0, 0) goes to (29, 0) and the
            // bottom-left (0, 29) to (0, 0), so the left edge runs along the top.
            picture::fill(sheet, turned ? h - 1 - v : u, turned ? u : v, 1, 1, centre ? G : R);
        }
    return Texture2D::createWithSurface(sheet);
}

struct Probe {
    float x, y;
    Color4B expected;
};

void expectPixels(picture::Canvas& canvas, Scale9Sprite* sprite, const std::vector<Probe>& probes) {
    // Puts the sprite's lower-left corner on the canvas origin, so probe coordinates are also
    // distances from the sprite's edges.
    sprite->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    canvas.draw(sprite);
    for (const Probe& p : probes) {
        Color4B seen = canvas.at(p.x, p.y);
        EXPECT_TRUE(picture::near(seen, p.expected))
            << "at (" << p.x << ", " << p.y << "): " << picture::describe(seen);
    }
}

}  // namespace

TEST(Scale9SpriteTest, StretchingKeepsTheBorderWidth) {
    picture::Canvas canvas(100, 70);
    Ptr<Texture2D> texture = framedPicture(30, 30, 10, 10, 10, 10, false);
    Ptr<Scale9Sprite> sprite = Scale9Sprite::createWithSpriteFrame(SpriteFrame::create(texture));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(30, 30)) << "starts at the picture's size";
    EXPECT_EQ(sprite->getCapInsets(), Rect(10, 10, 10, 10)) << "no insets: equal thirds";
    // With 10-point borders the centre spans x 10 to 80 and y 10 to 50. The probes at x 12 and 78
    // and at y 48 would be red if the picture were stretched as a whole; (95, 65) lies outside the
    // sprite.
    sprite->setPreferredSize(Size(90, 60));
    // Stretched as one picture, the border would be 30 points wide at the sides.
    expectPixels(canvas, sprite,
                 {{5, 5, R},
                  {45, 5, R},
                  {5, 30, R},
                  {12, 30, G},
                  {45, 30, G},
                  {78, 30, G},
                  {85, 55, R},
                  {45, 48, G},
                  {45, 55, R},
                  {95, 65, BLACK}});
}

TEST(Scale9SpriteTest, InsetsCutThePictureFromItsTopLeftCorner) {
    // Borders: 5 left, 15 right, 5 top, 10 bottom; the centre is (5, 5) to (25, 20) from the top left.
    for (bool turned : {false, true}) {
        SCOPED_TRACE(turned ? "frame stored turned" : "frame stored upright");
        picture::Canvas canvas(100, 70);
        Ptr<Texture2D> texture = framedPicture(40, 30, 5, 15, 5, 10, turned);
        // The frame's rectangle keeps the upright 40 × 30 size even when the sheet is stored as 30
        // × 40, and the same probes must hold both ways.
        Ptr<SpriteFrame> frame =
            SpriteFrame::create(texture, Rect(0, 0, 40, 30), turned, Vec2::ZERO, Size(40, 30));
        Ptr<Scale9Sprite> sprite = Scale9Sprite::createWithSpriteFrame(frame, Rect(5, 5, 20, 15));
        ASSERT_NE(sprite, nullptr);
        // At 90 × 60 the centre runs from x 5 to 75 and, measured from the bottom, y 10 to 55.
        // Each pair of probes sits two points either side of one of these lines.
        sprite->setContentSize(Size(90, 60));
        expectPixels(canvas, sprite,
                     {{3, 30, R},
                      {7, 30, G},
                      {73, 30, G},
                      {77, 30, R},
                      {45, 8, R},
                      {45, 12, G},
                      {45, 53, G},
                      {45, 57, R}});
    }
}

TEST(Scale9SpriteTest, TooSmallASizeShrinksTheCorners) {
    picture::Canvas canvas(30, 30);
    Ptr<Texture2D> texture = framedPicture(30, 30, 10, 10, 10, 10, false);
    Ptr<Scale9Sprite> sprite = Scale9Sprite::createWithSpriteFrame(SpriteFrame::create(texture));
    // Two 10-point corners need 20 points but get 10, so they shrink to share the space and leave
    // no green. The probe at (12, 12) shows that nothing spills past the new size.
    sprite->setContentSize(Size(10, 10));
    expectPixels(canvas, sprite, {{1, 1, R}, {5, 5, R}, {8, 8, R}, {12, 12, BLACK}});
}

TEST(Scale9SpriteTest, MissingPictureGivesNull) {
    EXPECT_EQ(Scale9Sprite::create("no-such-picture.png"), nullptr);
    EXPECT_EQ(Scale9Sprite::createWithSpriteFrameName("no-such-frame.png"), nullptr);
}
