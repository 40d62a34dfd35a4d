/*
 * Loads a small bitmap font, made of a text description and a generated page picture, and checks
 * what the loader reads, refuses and remembers. Valid and missing fonts go through BMFont::get,
 * which caches by path, while malformed text goes straight to createWithText. That cache outlives
 * a test, so the tests that use it empty it at the end.
 */
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>

#include "LogCapture.h"
#include "TempDir.h"
#include "engine/BMFont.h"

using rv::BMFont;

namespace {

// Three glyphs fill the 16-pixel page side by side: 4 + 4 + 8. The second one has extra spaces and
// a "\r\n" ending, to show that neither upsets the parser. Code 20013 is U+4E2D, the character
// looked up below.
const char* kFont =
    "info face=\"Tiny Test\" size=8 bold=0 italic=0 padding=0,0,0,0 spacing=1,1\n"
    "common lineHeight=8 base=6 scaleW=16 scaleH=8 pages=1 packed=0\n"
    "page id=0 file=\"page.png\"\n"
    "chars count=3\n"
    "char id=65 x=0 y=0 width=4 height=8 xoffset=0 yoffset=0 xadvance=4 page=0 chnl=15\n"
    "char id=66   x=4 y=0 width=4 height=8 xoffset=0 yoffset=0 xadvance=4 page=0 chnl=15\r\n"
    "char id=20013 x=8 y=0 width=8 height=7 xoffset=-1 yoffset=1 xadvance=9 page=0 chnl=15\n"
    "kernings count=1\n"
    "kerning first=65 second=66 amount=-1\n";

// A font directory with a 16x8 white page picture and the .fnt above.
struct FontDir {
    TempDir dir;
    FontDir() {
        SDL_Surface* page = SDL_CreateRGBSurfaceWithFormat(0, 16, 8, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(page, nullptr, SDL_MapRGBA(page->format, 255, 255, 255, 255));
        IMG_SavePNG(page, dir.file("page.png").c_str());
        SDL_FreeSurface(page);
        std::ofstream(dir.file("tiny.fnt")) << kFont;
    }
    std::string fnt() const { return dir.file("tiny.fnt"); }
};

}  // namespace

TEST(BMFont, ReadsMetricsGlyphsKerningAndPages) {
    FontDir fonts;
    LogCapture log;
    rv::Ptr<BMFont> font = BMFont::get(fonts.fnt());
    ASSERT_TRUE(font);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_FLOAT_EQ(font->getLineHeight(), 8);
    EXPECT_FLOAT_EQ(font->getBase(), 6);
    ASSERT_EQ(font->getPageCount(), 1);
    EXPECT_EQ(font->getPage(0)->getPixelsWide(), 16);

    const BMFont::Glyph* zhong = font->getGlyph(U'中');
    ASSERT_TRUE(zhong);
    EXPECT_EQ(zhong->rect, rv::Rect(8, 0, 8, 7));
    EXPECT_FLOAT_EQ(zhong->xOffset, -1);
    EXPECT_FLOAT_EQ(zhong->yOffset, 1);
    EXPECT_FLOAT_EQ(zhong->xAdvance, 9);
    ASSERT_TRUE(font->getGlyph(U'B'));  // the line ending in "\r\n"
    EXPECT_FALSE(font->getGlyph(U'?'));

    EXPECT_FLOAT_EQ(font->getKerning(U'A', U'B'), -1);
    // Kerning belongs to an ordered pair: the font lists A before B, so B before A gets 0 and not
    // -1.
    EXPECT_FLOAT_EQ(font->getKerning(U'B', U'A'), 0);
    // A second request for the same path must return the same object, not an equal copy.
    EXPECT_EQ(BMFont::get(fonts.fnt()).get(), font.get());
    BMFont::removeAllFromCache();
}

TEST(BMFont, RejectsMalformedFilesWithAReason) {
    FontDir fonts;
    const std::string common = "common lineHeight=8 base=6 scaleW=16 scaleH=8 pages=1\n";
    const std::string page = "page id=0 file=\"page.png\"\n";
    struct Case {
        std::string text;
        const char* logged;
    };
    // Each text breaks one rule, and the message must say which. With x=14 and width=4 a glyph
    // would end at 18 on a 16-pixel page, and with a single page only page 0 exists, so page=1 is
    // refused.
    const Case cases[] = {
        {page + "char id=65 x=0 y=0 width=4 height=8 xadvance=4\n", "no \"common\" line"},
        {"common lineHeight=8x base=6\n" + page, "line 1: bad value for lineHeight"},
        {common + page + "char id=65 x=0 y=0 width=4 xadvance=4\n", "line 3: missing height"},
        {common + page + "char id=65 x=0 y=0 width=-4 height=8 xadvance=4\n", "bad value for width"},
        {common + page + "kerning first=65 second=66 amount=\n", "bad value for amount"},
        {common + "page id=0 file=\"nope.png\"\n", "page picture not found"},
        {common, "has no file for page 0"},
        {common + page + "char id=65 x=0 y=0 width=4 height=8 xadvance=4 page=1\n", "uses page 1 of 1"},
        {common + page + "char id=65 x=14 y=0 width=4 height=8 xadvance=4\n", "char id=65 lies outside its page"},
        {"common lineHeight=8 base=6 pages=100000\n", "bad value for pages"},
        {std::string("BMF\x03\x01\x02", 6), "binary"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        // The text is passed in directly, so bad.fnt need not exist. Its path only says where
        // page.png is looked for.
        EXPECT_FALSE(BMFont::createWithText(c.text, fonts.dir.file("bad.fnt"))) << c.logged;
        EXPECT_TRUE(log.contains(c.logged)) << c.logged << " not in: " << (log.lines().empty() ? "" : log.lines()[0]);
    }
}

TEST(BMFont, AMissingFileIsLoggedOnce) {
    LogCapture log;
    EXPECT_FALSE(BMFont::get("fonts/no_such_font.fnt"));
    // The failure has to be remembered as well, or the second request would log again.
    EXPECT_FALSE(BMFont::get("fonts/no_such_font.fnt"));
    EXPECT_EQ(log.count("cannot find fonts/no_such_font.fnt"), 1);
    BMFont::removeAllFromCache();
}
