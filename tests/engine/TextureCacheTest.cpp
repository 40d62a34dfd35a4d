/*
 * Loads real PNG and JPEG files through the shared texture cache and checks what it hands out,
 * what it logs on failure and what removal does. Pictures are written to a temporary folder that
 * the file search points at, and tear-down empties the cache because it outlives each test.
 * Sprites take part as outside users of a texture, both for failed loads and for textures still in
 * use when the cache lets go of them.
 */
#include <gtest/gtest.h>

#include "LogCapture.h"
#include "PictureTestSupport.h"
#include "TempDir.h"
#include "engine/FileUtils.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"

using namespace rv;

class TextureCacheTest : public ::testing::Test {
protected:
    void SetUp() override { FileUtils::getInstance()->setSearchPaths({dir.path()}); }
    void TearDown() override { TextureCache::getInstance()->removeAllTextures(); }

    TempDir dir;
    TextureCache& cache = *TextureCache::getInstance();
};

TEST_F(TextureCacheTest, LoadsPngAndJpgOnceByName) {
    SDL_Surface* png = picture::blank(6, 4);
    picture::fill(png, 0, 0, 6, 4, Color4B(200, 10, 10, 255));
    picture::savePng(png, dir.file("red.png"));
    // Has no alpha channel on purpose, so that loading must convert it to the four-byte layout
    // checked at the end.
    SDL_Surface* jpg = SDL_CreateRGBSurfaceWithFormat(0, 16, 8, 24, SDL_PIXELFORMAT_RGB24);
    SDL_FillRect(jpg, nullptr, SDL_MapRGB(jpg->format, 20, 200, 20));
    std::filesystem::create_directories(dir.file("bg"));
    IMG_SaveJPG(jpg, dir.file("bg/scene_3.jpg").c_str(), 95);
    SDL_FreeSurface(jpg);

    Texture2D* red = cache.addImage("red.png");
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->getPixelsWide(), 6);
    EXPECT_EQ(red->getPixelsHigh(), 4);
    EXPECT_EQ(red->getName(), "red.png");
    // The first byte in memory is red, so the pixels are laid out in R, G, B, A order.
    EXPECT_EQ(static_cast<uint8_t*>(red->getSurface()->pixels)[0], 200);
    // The second request returns the same object instead of decoding the file again.
    EXPECT_EQ(cache.addImage("red.png"), red);
    EXPECT_EQ(cache.getTextureForKey("red.png"), red);

    Texture2D* scene = cache.addImage("bg/scene_3.jpg");
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->getPixelsWide(), 16);
    const uint8_t* pixel = static_cast<uint8_t*>(scene->getSurface()->pixels);
    // JPEG is lossy, so the green of 200 may come back a few steps off.
    EXPECT_NEAR(pixel[1], 200, 8);
    EXPECT_EQ(pixel[3], 255);  // opaque after conversion to RGBA
}

// Covers a file that isn't there and one that exists but can't be decoded; both must end the same
// way.
TEST_F(TextureCacheTest, MissingOrBrokenPicturesGiveNullAndOneLine) {
    picture::writeText(dir.file("broken.png"), "this is not a picture");
    for (const char* name : {"missing.png", "broken.png"}) {
        LogCapture capture;
        EXPECT_EQ(cache.addImage(name), nullptr) << name;
        EXPECT_EQ(Sprite::create(name), nullptr) << name;
        // The direct request and the sprite each make an attempt. Two lines also show that a
        // failure isn't remembered: the second attempt tries the load again.
        ASSERT_EQ(capture.lines().size(), 2u) << name;  // one line per attempt
        EXPECT_EQ(capture.count(std::string("Texture: cannot load ") + name), 2) << name;
        EXPECT_EQ(cache.getTextureForKey(name), nullptr);
    }
}

TEST_F(TextureCacheTest, RemovalForgetsTexturesButNotTheirUsers) {
    for (const char* name : {"a.png", "b.png", "c.png"})
        picture::savePng(picture::blank(2, 2), dir.file(name));
    Ptr<Sprite> user = Sprite::create("a.png");
    ASSERT_NE(user, nullptr);
    ASSERT_NE(cache.addImage("b.png"), nullptr);
    ASSERT_NE(cache.addImage("c.png"), nullptr);

    cache.removeTextureForKey("c.png");
    EXPECT_EQ(cache.getTextureForKey("c.png"), nullptr);
    EXPECT_NE(cache.getTextureForKey("b.png"), nullptr);

    // Unused means held by nobody but the cache: b.png has no sprite and goes, while a.png is kept
    // alive by one.
    cache.removeUnusedTextures();
    EXPECT_NE(cache.getTextureForKey("a.png"), nullptr);  // the sprite still shows it
    EXPECT_EQ(cache.getTextureForKey("b.png"), nullptr);

    Texture2D* shown = user->getTexture();
    cache.removeAllTextures();
    EXPECT_EQ(cache.getTextureForKey("a.png"), nullptr);
    // The sprite holds its own reference, so the texture survives the emptied cache and can still
    // be read through the saved pointer.
    EXPECT_EQ(user->getTexture(), shown);
    EXPECT_EQ(shown->getPixelsWide(), 2);
}
