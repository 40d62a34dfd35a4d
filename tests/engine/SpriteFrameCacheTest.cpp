/*
 * Exercises the sprite frame cache by writing small property-list atlases to a temporary folder,
 * loading them and looking the frames up by name. The string helpers nest into one another:
 * key/value pairs go into a frame entry, and entries go into a whole atlas document. The fixture
 * points the file search at its folder and puts a blank 64 × 32 sheet there for the atlases to
 * refer to. The frame cache and the texture cache are singletons shared by the tests, so tear-down
 * empties both. Log capture checks which loads stay silent and which report a problem.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "LogCapture.h"
#include "PictureTestSupport.h"
#include "TempDir.h"
#include "engine/FileUtils.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

using namespace rv;

namespace {

// Name and keys are pasted in as they are, with no XML escaping, so callers must pass text that is
// already valid markup.
std::string entry(const std::string& name, const std::string& keys) {
    return "<key>" + name + "</key><dict>" + keys + "</dict>\n";
}

std::string str(const std::string& key, const std::string& value) {
    return "<key>" + key + "</key><string>" + value + "</string>";
}

// Writes a bare integer element, the form the legacy layout uses in place of brace strings; a
// negative value such as -30 goes through with its sign.
std::string num(const std::string& key, int value) {
    return "<key>" + key + "</key><integer>" + std::to_string(value) + "</integer>";
}

// A frame at (x, 0), 20 × 10 upright, in the current layout.
std::string frameAt(const std::string& name, int x) {
    // The size is fixed, so x decides whether the frame fits: on the 64 pixel wide sheet, x = 40
    // ends at 60 and fits, while anything above 44 would run off the edge.
    return entry(name, str("frame", "{{" + std::to_string(x) + ",0},{20,10}}") + str("offset", "{0,0}") +
                           "<key>rotated</key><false/>" + str("sourceSize", "{20,10}"));
}

// The texture name is relative to the plist's folder: "sheet.png" in ui/a.plist means
// ui/sheet.png. An empty name leaves the metadata dictionary out altogether, so the cache has to
// derive the picture from the plist's own name.
std::string atlas(const std::string& frames, const std::string& texture = "sheet.png") {
    std::string metadata =
        texture.empty() ? "" : "<key>metadata</key><dict>" + str("textureFileName", texture) + "</dict>";
    return picture::plist("<key>frames</key><dict>" + frames + "</dict>" + metadata);
}

}  // namespace

class SpriteFrameCacheTest : public ::testing::Test {
protected:
    // The ui folder has to exist before the sheet can be saved into it.
    void SetUp() override {
        FileUtils::getInstance()->setSearchPaths({dir.path()});
        std::filesystem::create_directories(dir.file("ui"));
        picture::savePng(picture::blank(64, 32), dir.file("ui/sheet.png"));
    }
    // Without this, an atlas name reused by a later test, such as ui/a.plist, would still count as
    // loaded and its new text would not be read.
    void TearDown() override {
        cache.removeSpriteFrames();
        TextureCache::getInstance()->removeAllTextures();
    }

    TempDir dir;
    SpriteFrameCache& cache = *SpriteFrameCache::getInstance();
};

// The same frame is described in three layouts and must come out the same, apart from its texture
// and rotation. The older layout also has spaces inside the braces. The legacy one has no rotation
// key, which reads as upright, and its originalWidth of -30 must come back as 30.
TEST_F(SpriteFrameCacheTest, ReadsEveryAtlasLayout) {
    // The legacy case names no texture, so the cache falls back to the plist's path with a picture
    // extension: ui/legacy.plist leads to ui/legacy.png, which must exist for the case to load.
    picture::savePng(picture::blank(64, 32), dir.file("ui/legacy.png"));
    struct Case {
        const char* plist;
        std::string text;
        const char* texture;
        bool rotated;
    };
    const Case cases[] = {
        {"ui/current.plist",
         atlas(entry("f.png", str("frame", "{{2,4},{20,10}}") + str("offset", "{3,-2}") +
                                  "<key>rotated</key><true/>" + str("sourceSize", "{30,20}"))),
         "ui/sheet.png", true},
        {"ui/older.plist",
         picture::plist(
             "<key>frames</key><dict>" +
             entry("f.png", str("textureRect", "{{2, 4}, {20, 10}}") + str("spriteOffset", "{3, -2}") +
                                "<key>textureRotated</key><true/>" + str("spriteSourceSize", "{30, 20}")) +
             "</dict><key>metadata</key><dict>" + str("realTextureFileName", "sheet.png") + "</dict>"),
         "ui/sheet.png", true},
        {"ui/legacy.plist",
         atlas(entry("f.png", num("x", 2) + num("y", 4) + num("width", 20) + num("height", 10) +
                                  num("offsetX", 3) + num("offsetY", -2) + num("originalWidth", -30) +
                                  num("originalHeight", 20)),
               ""),
         "ui/legacy.png", false},
    };
    for (const auto& c : cases) {
        picture::writeText(dir.file(c.plist), c.text);
        // A fresh capture for each case, opened after the file is written, so a line logged for
        // one layout can't be blamed on the next.
        LogCapture capture;
        cache.addSpriteFramesWithFile(c.plist);
        EXPECT_TRUE(capture.lines().empty())
            << c.plist << ": " << (capture.lines().empty() ? "" : capture.lines()[0]);
        EXPECT_TRUE(cache.isSpriteFramesWithFileLoaded(c.plist)) << c.plist;
        SpriteFrame* frame = cache.getSpriteFrameByName("f.png");
        ASSERT_NE(frame, nullptr) << c.plist;
        EXPECT_EQ(frame->getName(), "f.png");
        EXPECT_EQ(frame->getTexture()->getName(), c.texture) << c.plist;
        // The rectangle keeps the upright size, 20 × 10, in the rotated cases too, although those
        // pixels cover 10 × 20 on the sheet.
        EXPECT_EQ(frame->getRect(), Rect(2, 4, 20, 10)) << c.plist;
        EXPECT_EQ(frame->isRotated(), c.rotated) << c.plist;
        EXPECT_EQ(frame->getOffset(), Vec2(3, -2)) << c.plist;
        EXPECT_EQ(frame->getOriginalSize(), Size(30, 20)) << c.plist;
        // All the cases use the name f.png, so a frame left over from the previous layout could
        // satisfy the next lookup.
        cache.removeSpriteFrames();
    }
}

// A frame name belongs to whichever source set it last, and removing an atlas takes away just the
// names it still owns. Both atlases define shared.png, at x = 20 in a and x = 40 in b, so the
// rectangle tells whose frame is in the cache.
TEST_F(SpriteFrameCacheTest, RemovesExactlyOneAtlasFrames) {
    picture::writeText(dir.file("ui/a.plist"), atlas(frameAt("a1.png", 0) + frameAt("shared.png", 20)));
    picture::writeText(dir.file("ui/b.plist"), atlas(frameAt("b1.png", 0) + frameAt("shared.png", 40)));
    cache.addSpriteFramesWithFile("ui/a.plist");
    cache.addSpriteFramesWithFile("ui/b.plist");
    // A frame added by hand under one of a's names belongs to no atlas.
    Ptr<SpriteFrame> loose = SpriteFrame::create(TextureCache::getInstance()->addImage("ui/sheet.png"));
    // This replaces a's frame and also gives the loose frame its name, which the next line checks.
    cache.addSpriteFrame(loose, "a1.png");
    EXPECT_EQ(loose->getName(), "a1.png");
    EXPECT_EQ(cache.getSpriteFrameByName("shared.png")->getRect().origin.x, 40);  // b took it over

    // Atlas a once supplied a1.png and shared.png, but both names have since passed to others, so
    // unloading it must leave both lookups working.
    cache.removeSpriteFramesFromFile("ui/a.plist");
    EXPECT_FALSE(cache.isSpriteFramesWithFileLoaded("ui/a.plist"));
    EXPECT_EQ(cache.getSpriteFrameByName("a1.png"), loose.get());
    ASSERT_NE(cache.getSpriteFrameByName("shared.png"), nullptr);
    EXPECT_NE(cache.getSpriteFrameByName("b1.png"), nullptr);

    // Removing a single frame doesn't unload its atlas: b still has to be removed by file to take
    // shared.png away, and that removal must cope with b1.png being gone already.
    cache.removeSpriteFrameByName("b1.png");
    EXPECT_EQ(cache.getSpriteFrameByName("b1.png"), nullptr);
    cache.removeSpriteFramesFromFile("ui/b.plist");
    EXPECT_EQ(cache.getSpriteFrameByName("shared.png"), nullptr);
    EXPECT_EQ(cache.getSpriteFrameByName("a1.png"), loose.get());
}

// Loading is all or nothing: one bad entry rejects the whole atlas. Most cases therefore put a
// good x.png ahead of the bad y.png, to show that frames read before the error are not kept.
TEST_F(SpriteFrameCacheTest, MalformedAtlasesAddNoFrames) {
    struct Case {
        const char* what;
        std::string text;
        const char* logged;
    };
    // The case off the texture shows that bounds are checked with the turned size. A rotated 20 ×
    // 10 frame covers 10 × 20 pixels, so y.png at x = 50 ends at 60 and fits in 64, though upright
    // it would end at 70. z.png at x = 60 ends at 70 even when turned, so it is the one reported.
    const Case cases[] = {
        {"not a plist", "garbage", "is not a property list"},
        {"no frames", picture::plist("<key>metadata</key><dict/>"), "has no \"frames\" dictionary"},
        {"frames as a list", picture::plist("<key>frames</key><array/>"), "has no \"frames\" dictionary"},
        {"entry not a dictionary", atlas(frameAt("x.png", 0) + "<key>y.png</key><string>hi</string>"),
         "frame y.png: not a dictionary"},
        {"bad rectangle", atlas(frameAt("x.png", 0) + entry("y.png", str("frame", "{{0,0},{w,h}}"))),
         "frame y.png: bad rectangle"},
        {"too many numbers", atlas(frameAt("x.png", 0) + entry("y.png", str("frame", "{{0,0},{2,2},{3}}"))),
         "frame y.png: bad rectangle"},
        {"empty rectangle", atlas(frameAt("x.png", 0) + entry("y.png", str("frame", "{{0,0},{0,10}}"))),
         "frame y.png: empty or negative rectangle"},
        {"no rectangle", atlas(frameAt("x.png", 0) + entry("y.png", str("offset", "{0,0}"))),
         "frame y.png: no frame rectangle"},
        {"off the texture",
         atlas(frameAt("x.png", 0) +
               entry("y.png", str("frame", "{{50,0},{20,10}}") + "<key>rotated</key><true/>" +
                                  str("sourceSize", "{20,10}")) +
               entry("z.png", str("frame", "{{60,0},{20,10}}") + "<key>rotated</key><true/>")),
         "frame z.png lies outside its 64x32 texture"},
        {"missing texture", atlas(frameAt("x.png", 0), "nothere.png"), "Texture: cannot load ui/nothere.png"},
    };
    for (const auto& c : cases) {
        // The same path is rewritten for each case. That works because a failed atlas is not
        // marked as loaded, so the next call reads the file afresh.
        picture::writeText(dir.file("ui/bad.plist"), c.text);
        LogCapture capture;
        cache.addSpriteFramesWithFile("ui/bad.plist");
        EXPECT_TRUE(capture.contains(c.logged))
            << c.what << ": " << (capture.lines().empty() ? "" : capture.lines()[0]);
        // Exactly one line: the failure must not be reported a second time further up the call
        // chain.
        EXPECT_EQ(capture.lines().size(), 1u) << c.what;
        EXPECT_EQ(cache.getSpriteFrameByName("x.png"), nullptr) << c.what;
        EXPECT_EQ(cache.getSpriteFrameByName("y.png"), nullptr) << c.what;
        EXPECT_FALSE(cache.isSpriteFramesWithFileLoaded("ui/bad.plist")) << c.what;
    }
}

// Loads are counted per atlas. A repeated load adds a user without touching the disk, and the
// frames go when the last user has removed the atlas.
TEST_F(SpriteFrameCacheTest, ALoadedAtlasIsNotReadAgainButCountsItsUsers) {
    picture::writeText(dir.file("ui/a.plist"), atlas(frameAt("a1.png", 0)));
    cache.addSpriteFramesWithFile("ui/a.plist");
    SpriteFrame* first = cache.getSpriteFrameByName("a1.png");
    ASSERT_NE(first, nullptr);
    // With the file gone, a second read would fail and log a line, so a silent second load proves
    // that the disk was not consulted.
    std::filesystem::remove(dir.file("ui/a.plist"));
    LogCapture capture;
    cache.addSpriteFramesWithFile("ui/a.plist");
    EXPECT_TRUE(capture.lines().empty());
    // The same pointer, not just an equal frame: sprites already holding it keep sharing the
    // cached object.
    EXPECT_EQ(cache.getSpriteFrameByName("a1.png"), first);

    // Loaded twice, it stays until both users have removed it.
    cache.removeSpriteFramesFromFile("ui/a.plist");
    EXPECT_EQ(cache.getSpriteFrameByName("a1.png"), first);
    // Two loads put the count at 2; the removal above brought it to 1, and this one brings it to 0
    // and drops the frames.
    cache.removeSpriteFramesFromFile("ui/a.plist");
    EXPECT_EQ(cache.getSpriteFrameByName("a1.png"), nullptr);
    EXPECT_FALSE(cache.isSpriteFramesWithFileLoaded("ui/a.plist"));
}
