/*
 * Draws sprites onto an off-screen canvas and reads pixels back to check size, orientation, tint
 * and batching. The fixture paints one sheet holding the same four-colour picture upright and
 * turned, writes an atlas describing it, and loads that atlas into the shared frame cache. The
 * tests then make sprites from files or frame names, draw them, and compare pixels or the
 * renderer's counters with tables of cases. Tear-down empties the shared frame and texture caches,
 * because each test paints its pictures anew in its own folder.
 */
#include <gtest/gtest.h>

#include "LogCapture.h"
#include "PictureTestSupport.h"
#include "TempDir.h"
#include "engine/FileUtils.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

using namespace rv;

namespace {

const Color4B R(255, 0, 0, 255), G(0, 255, 0, 255), B(0, 0, 255, 255), Y(255, 255, 0, 255),
    BLACK(0, 0, 0, 255);

// A 20 × 10 picture in four quadrants: red top left, green top right, blue bottom left,
// yellow bottom right. Drawn at (x, y) of the sheet upright, or turned 90° clockwise (then it
// covers 10 × 20 pixels: its left edge along the top).
void paintPicture(SDL_Surface* sheet, int x, int y, bool turned) {
    for (int v = 0; v < 10; ++v)
        for (int u = 0; u < 20; ++u) {
            // (u, v) runs over the upright picture with v downward, so v < 5 is the top half and u
            // < 10 the left half. The colour is chosen here, before any turning, so both variants
            // show the same picture.
            const Color4B& c = v < 5 ? (u < 10 ? R : G) : (u < 10 ? B : Y);
            // A clockwise quarter turn sends column u to row u and row v to column 9 - v. The
            // top-left pixel (0, 0) lands at (9, 0), the bottom-left (0, 9) at (0, 0), and the
            // top-right (19, 0) at (9, 19).
            int sx = turned ? 9 - v : u, sy = turned ? u : v;
            picture::fill(sheet, x + sx, y + sy, 1, 1, c);
        }
}

}  // namespace

class SpriteTest : public ::testing::Test {
protected:
    // The pictures must not overlap on the sheet. The upright one covers x 0–19, the turned ones
    // 24–33 and 40–49, being 10 wide once turned, and the white square 52–59. The rectangles in
    // the atlas text have to match these places; for the turned frames they give the upright size,
    // 20 × 10, with the rotated flag set.
    void SetUp() override {
        FileUtils::getInstance()->setSearchPaths({dir.path()});
        SDL_Surface* sheet = picture::blank(64, 32);
        paintPicture(sheet, 0, 0, false);
        paintPicture(sheet, 24, 0, true);
        paintPicture(sheet, 40, 0, true);
        picture::fill(sheet, 52, 0, 8, 8, Color4B(255, 255, 255, 255));
        picture::savePng(sheet, dir.file("sheet.png"));
        // A second, separate texture, needed to check replacing a sprite's texture and breaking a
        // batch.
        SDL_Surface* other = picture::blank(4, 4);
        picture::fill(other, 0, 0, 4, 4, G);
        picture::savePng(other, dir.file("other.png"));
        // white.png gives nothing but its rectangle, so the tests drawing it also depend on
        // offset, rotation and source size being optional.
        picture::writeText(dir.file("sheet.plist"), picture::plist(R"(<key>frames</key><dict>
  <key>plain.png</key><dict><key>frame</key><string>{{0,0},{20,10}}</string><key>offset</key><string>{0,0}</string>
    <key>rotated</key><false/><key>sourceSize</key><string>{20,10}</string></dict>
  <key>turned.png</key><dict><key>frame</key><string>{{24,0},{20,10}}</string><key>offset</key><string>{0,0}</string>
    <key>rotated</key><true/><key>sourceSize</key><string>{20,10}</string></dict>
  <key>trimmed.png</key><dict><key>frame</key><string>{{40,0},{20,10}}</string><key>offset</key><string>{3,-2}</string>
    <key>rotated</key><true/><key>sourceSize</key><string>{30,20}</string></dict>
  <key>white.png</key><dict><key>frame</key><string>{{52,0},{8,8}}</string></dict>
</dict><key>metadata</key><dict><key>textureFileName</key><string>sheet.png</string></dict>)"));
        // Comes last because loading needs both the sheet picture and the plist on disk.
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist");
    }
    void TearDown() override {
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        TextureCache::getInstance()->removeAllTextures();
    }

    // A sprite of `frame` with its lower-left corner at the world origin.
    static Ptr<Sprite> atOrigin(const char* frame) {
        Ptr<Sprite> sprite = Sprite::createWithSpriteFrameName(frame);
        // Sprites are anchored at their centre by default, which would put the lower-left corner
        // of a 20 × 10 sprite at (-10, -5) and its box would no longer start at the origin.
        sprite->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
        return sprite;
    }

    TempDir dir;
    // Larger than the biggest framed sprite, 30 × 20, so there is background around it to probe.
    picture::Canvas canvas{40, 30};
};

// Follows content size and description as a sprite's source changes. One sprite passes through a
// frame, another frame, a whole texture and a part of it, so each step also shows that nothing of
// the previous source lingers.
TEST_F(SpriteTest, SizesFollowThePicture) {
    Ptr<Sprite> file = Sprite::create("sheet.png");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->getContentSize(), Size(64, 32));
    EXPECT_EQ(file->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(file->getDescriptionDetail(), "sheet.png");

    Ptr<Sprite> part = Sprite::create("sheet.png", Rect(52, 0, 8, 8));
    EXPECT_EQ(part->getContentSize(), Size(8, 8));
    EXPECT_EQ(part->getTextureRect(), Rect(52, 0, 8, 8));

    Ptr<Sprite> framed = Sprite::createWithSpriteFrameName("plain.png");
    ASSERT_NE(framed, nullptr);
    EXPECT_EQ(framed->getContentSize(), Size(20, 10));
    EXPECT_EQ(framed->getDescriptionDetail(), "plain.png");
    framed->setSpriteFrame("trimmed.png");
    EXPECT_EQ(framed->getContentSize(), Size(30, 20));  // the untrimmed size
    EXPECT_EQ(framed->getDescriptionDetail(), "trimmed.png");

    // Setting a texture goes back to the whole picture: 4 × 4 here, with neither the 30 × 20
    // source size nor the frame name of trimmed.png left behind.
    framed->setTexture(TextureCache::getInstance()->addImage("other.png"));
    EXPECT_EQ(framed->getContentSize(), Size(4, 4));
    EXPECT_EQ(framed->getDescriptionDetail(), "other.png");
    framed->setTextureRect(Rect(1, 1, 2, 3));
    EXPECT_EQ(framed->getContentSize(), Size(2, 3));

    LogCapture capture;
    EXPECT_EQ(Sprite::createWithSpriteFrameName("nope.png"), nullptr);
    // A failed lookup leaves the sprite as it was, so the size is still 2 × 3. The failed creation
    // and this call each log one line, which makes the 2 counted below.
    framed->setSpriteFrame("nope.png");
    EXPECT_EQ(framed->getContentSize(), Size(2, 3));
    EXPECT_EQ(capture.count("Sprite: no sprite frame nope.png"), 2);
    EXPECT_EQ(Sprite::create()->getDescriptionDetail(), "");
}

// Each case names the picture's box in the sprite (x0, y0; 20 × 10) and the colours expected
// in its top-left, top-right, bottom-left and bottom-right quadrants.
TEST_F(SpriteTest, FramesDrawTheRightWayRound) {
    struct Case {
        const char* frame;
        bool flipX, flipY;
        float x0, y0;
        Color4B topLeft, topRight, bottomLeft, bottomRight;
    };
    // The boxes follow from centring the picture in its source size and adding the offset. For
    // trimmed.png, x0 = (30 - 20) / 2 + 3 = 8 and y0 = (20 - 10) / 2 - 2 = 3. A flip negates the
    // offset along its axis, so flipX gives 5 - 3 = 2 and flipY gives 5 + 2 = 7. The frames
    // without an offset fill their sprite and stay at (0, 0).
    const Case cases[] = {
        {"plain.png", false, false, 0, 0, R, G, B, Y},    // as painted
        {"turned.png", false, false, 0, 0, R, G, B, Y},   // stored sideways, shown upright
        {"trimmed.png", false, false, 8, 3, R, G, B, Y},  // sideways and shifted by its offset
        {"plain.png", true, false, 0, 0, G, R, Y, B},     // left-right mirrored
        {"plain.png", false, true, 0, 0, B, Y, R, G},     // upside down
        {"turned.png", true, false, 0, 0, G, R, Y, B},    // flips act on the upright picture
        {"turned.png", false, true, 0, 0, B, Y, R, G},
        {"trimmed.png", true, false, 2, 3, G, R, Y, B},  // the offset mirrors too
        {"trimmed.png", true, true, 2, 7, Y, B, G, R},
    };
    for (const auto& c : cases) {
        Ptr<Sprite> sprite = atOrigin(c.frame);
        sprite->setFlippedX(c.flipX);
        sprite->setFlippedY(c.flipY);
        canvas.draw(sprite);
        std::string label = std::string(c.frame) + (c.flipX ? " flipX" : "") + (c.flipY ? " flipY" : "");
        struct Probe {
            float x, y;
            Color4B expected;
        };
        // One probe sits in the middle of each 10 × 5 quadrant, away from the colour borders.
        // Canvas y runs upward, so the top quadrants are at y0 + 7.5. The fifth probe, (25, 15),
        // catches a picture drawn too large or in the wrong place: the box reaching furthest
        // right, x 8–28, ends at y = 13, and the one reaching highest, y 7–17, ends at x = 22.
        const Probe probes[] = {
            {c.x0 + 5, c.y0 + 7.5f, c.topLeft},
            {c.x0 + 15, c.y0 + 7.5f, c.topRight},
            {c.x0 + 5, c.y0 + 2.5f, c.bottomLeft},
            {c.x0 + 15, c.y0 + 2.5f, c.bottomRight},
            {25, 15, BLACK},  // outside the picture's box in every case
        };
        for (const auto& p : probes)
            EXPECT_TRUE(picture::near(canvas.at(p.x, p.y), p.expected))
                << label << " at (" << p.x << "," << p.y << "): " << picture::describe(canvas.at(p.x, p.y));
    }
}

// The picture is plain white, so the pixel read back is the tint itself. Over black, a channel
// comes out as colour × opacity / 255: red at opacity 128 gives 128, 0, 0. The canvas stays
// opaque, so alpha is 255 even when the sprite is fully transparent.
TEST_F(SpriteTest, ColourAndOpacityTintThePicture) {
    struct Case {
        Color3B color;
        uint8_t opacity;
        uint8_t parentOpacity;  // cascaded from a parent
        Color4B expected;       // over black
    };
    const Case cases[] = {
        {Color3B::WHITE, 255, 255, Color4B(255, 255, 255, 255)},
        {Color3B::WHITE, 128, 255, Color4B(128, 128, 128, 255)},
        {Color3B(255, 0, 0), 255, 255, Color4B(255, 0, 0, 255)},
        {Color3B(128, 64, 255), 255, 255, Color4B(128, 64, 255, 255)},
        {Color3B(255, 0, 0), 128, 255, Color4B(128, 0, 0, 255)},
        {Color3B::WHITE, 255, 128, Color4B(128, 128, 128, 255)},
        {Color3B::WHITE, 0, 255, Color4B(0, 0, 0, 255)},
    };
    for (const auto& c : cases) {
        Ptr<Node> parent = Node::create();
        // Cascading lets the parent's opacity multiply into the sprite's: 128 on the parent and
        // 255 on the sprite give the same grey as 128 on the sprite alone.
        parent->setCascadeOpacityEnabled(true);
        parent->setOpacity(c.parentOpacity);
        Ptr<Sprite> sprite = atOrigin("white.png");
        parent->addChild(sprite);
        sprite->setColor(c.color);
        sprite->setOpacity(c.opacity);
        canvas.draw(parent);
        // (4, 4) is the middle of the 8 × 8 square standing at the origin.
        EXPECT_TRUE(picture::near(canvas.at(4, 4), c.expected))
            << picture::describe(c.expected) << " expected, got " << picture::describe(canvas.at(4, 4));
    }
}

// Quads share a draw call as long as texture and blend mode stay the same from one sprite to the
// next.
TEST_F(SpriteTest, QuadsOfOneTextureGoOutInOneCall) {
    struct Case {
        const char* what;
        std::vector<const char*> pictures;  // "#..." is an image file, the rest are atlas frames
        bool additiveSecond;
        int drawCalls;
    };
    // Order matters, not just the number of textures: plain, other, white needs three calls
    // although two textures are involved, because the sheet is left and then taken up again. The
    // last case needs one call because the file name and the atlas lead to the same cached
    // texture.
    const Case cases[] = {
        {"one atlas", {"plain.png", "turned.png", "white.png", "trimmed.png"}, false, 1},
        {"another texture between", {"plain.png", "#other.png", "white.png"}, false, 3},
        {"another blend mode between", {"plain.png", "white.png", "turned.png"}, true, 3},
        {"file and frames of one sheet", {"#sheet.png", "plain.png"}, false, 1},
    };
    for (const auto& c : cases) {
        Ptr<Node> root = Node::create();
        for (size_t i = 0; i < c.pictures.size(); ++i) {
            const char* name = c.pictures[i];
            // name + 1 skips the '#' marker, leaving the file name.
            Ptr<Sprite> sprite =
                name[0] == '#' ? Sprite::create(name + 1) : Sprite::createWithSpriteFrameName(name);
            // Index 1 is the middle of three sprites, so changing its blend mode breaks the batch
            // both before and after it.
            if (i == 1 && c.additiveSecond) sprite->setBlendMode(BlendMode::Additive);
            root->addChild(sprite);
        }
        canvas.draw(root);
        EXPECT_EQ(canvas.renderer().getDrawCalls(), c.drawCalls) << c.what;
        // Batching must merge calls without losing quads. The canvas is reused from case to case,
        // so both counters have to describe the latest draw alone.
        EXPECT_EQ(canvas.renderer().getQuadCount(), static_cast<int>(c.pictures.size())) << c.what;
    }
}
