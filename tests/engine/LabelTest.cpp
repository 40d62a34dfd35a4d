/*
 * Measures labels made from system fonts and from a bitmap font, then draws some of them and reads
 * the pixels back. Canvas renders a node in software into an SDL surface, which its query methods
 * scan for lit pixels. BlockFont writes a tiny font to disk whose advances are small whole
 * numbers, so widths, wraps and pixel positions can be worked out by hand. Tests of layout or
 * logging do without a Canvas; those that draw must create it before their labels.
 */
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>

#include "LogCapture.h"
#include "TempDir.h"
#include "engine/Label.h"
#include "engine/Renderer.h"

using rv::Label;
using rv::Ptr;
using rv::Size;
using rv::TextHAlignment;
using rv::TextVAlignment;

namespace {

// A software-rendered picture to draw nodes into. Declare it before the labels it draws, so that
// they (and the cached fonts' pages) let go of their GPU copies before its renderer goes.
class Canvas {
public:
    // RGBA32 means the bytes lie in memory as R, G, B, A whatever the machine's byte order, which
    // the p[0], p[1], p[2] reads below depend on.
    Canvas(int width, int height)
        : surface_(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32)),
          sdl_(SDL_CreateSoftwareRenderer(surface_)),
          renderer_(std::make_unique<rv::Renderer>(sdl_)) {}
    // Taken down in the reverse order of use. The reset has to be explicit: left to the
    // unique_ptr, the rv::Renderer would go after this body, when the SDL renderer it was given is
    // already destroyed.
    ~Canvas() {
        rv::BMFont::removeAllFromCache();
        renderer_.reset();
        SDL_DestroyRenderer(sdl_);
        SDL_FreeSurface(surface_);
    }

    // The identity transform makes node positions canvas positions, counted from the bottom left,
    // while pixel() counts rows from the top. Several tests draw repeatedly on one canvas and
    // expect nothing to remain of the previous frame.
    void draw(rv::Node* node) {
        renderer_->beginFrame(Size(static_cast<float>(surface_->w), static_cast<float>(surface_->h)), 1.0f);
        node->visit(*renderer_, rv::AffineTransform::IDENTITY);
        renderer_->endFrame();
    }
    // RGBA of the pixel (x, y), rows counted from the top.
    const uint8_t* pixel(int x, int y) const {
        // Pitch is the length of a row in bytes and may exceed width * 4. Neither x nor y is
        // checked, so callers must stay inside the surface.
        return static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch + x * 4;
    }
    // One strong channel is enough, so pure green (0, 255, 0) counts as lit, while a faint soft
    // edge such as (100, 100, 100) does not.
    bool lit(int x, int y) const {
        const uint8_t* p = pixel(x, y);
        return p[0] > 128 || p[1] > 128 || p[2] > 128;
    }
    // Lit pixels inside [x0, x1) x [y0, y1).
    int litIn(int x0, int y0, int x1, int y1) const {
        int count = 0;
        // Clamping to the surface lets a caller pass a box that hangs over the edge; a box wholly
        // outside gives 0.
        for (int y = std::max(y0, 0); y < std::min(y1, surface_->h); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, surface_->w); ++x) count += lit(x, y);
        return count;
    }
    // The result points into the surface, so the next draw changes what it shows. Among equally
    // bright pixels the first one found wins, and on a black canvas that is the top-left pixel.
    const uint8_t* brightest() const {
        const uint8_t* best = pixel(0, 0);
        for (int y = 0; y < surface_->h; ++y)
            for (int x = 0; x < surface_->w; ++x) {
                const uint8_t* p = pixel(x, y);
                if (p[0] + p[1] + p[2] > best[0] + best[1] + best[2]) best = p;
            }
        return best;
    }
    // The smallest rectangle (x, y from the top, width, height) holding every lit pixel.
    SDL_Rect litBounds() const {
        // The bounds start inside out, so the first lit pixel sets all four. If x1 is still -1 at
        // the end, nothing was lit.
        int x0 = surface_->w, y0 = surface_->h, x1 = -1, y1 = -1;
        for (int y = 0; y < surface_->h; ++y)
            for (int x = 0; x < surface_->w; ++x)
                if (lit(x, y)) x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        // Both ends are lit pixels, hence the + 1: columns 8 to 11 give a width of 11 - 8 + 1 = 4.
        return x1 < 0 ? SDL_Rect{0, 0, 0, 0} : SDL_Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
    }

private:
    // Members are initialised in this order and each is built from the one before, so the order of
    // these three must not change.
    SDL_Surface* surface_;
    SDL_Renderer* sdl_;
    std::unique_ptr<rv::Renderer> renderer_;
};

// A bitmap font whose glyphs are solid white blocks: "A" and "B" 4x8 advancing 4 (with the pair
// "AB" kerned by -1), space advancing 2, line height 8.
struct BlockFont {
    TempDir dir;
    BlockFont() {
        SDL_Surface* page = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
        // The whole 8x8 page is white, which fills both glyph cells: columns 0 to 3 for "A" and 4
        // to 7 for "B".
        SDL_FillRect(page, nullptr, SDL_MapRGBA(page->format, 255, 255, 255, 255));
        IMG_SavePNG(page, dir.file("blocks.png").c_str());
        SDL_FreeSurface(page);
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before a label can load it.
        std::ofstream(dir.file("blocks.fnt"))
            << "info face=\"Blocks\" size=8\n"
               "common lineHeight=8 base=7 scaleW=8 scaleH=8 pages=1\n"
               "page id=0 file=\"blocks.png\"\n"
               "chars count=3\n"
               "char id=65 x=0 y=0 width=4 height=8 xoffset=0 yoffset=0 xadvance=4 page=0\n"
               "char id=66 x=4 y=0 width=4 height=8 xoffset=0 yoffset=0 xadvance=4 page=0\n"
               "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=2 page=0\n"
               "kernings count=1\n"
               "kerning first=65 second=66 amount=-1\n";
    }
    std::string fnt() const { return dir.file("blocks.fnt"); }
};

}  // namespace

// Glyph sizes depend on the font found on the machine, so widths get a tolerance and heights are
// compared with the label's own line height.
TEST(Label, SystemFontLaysOutChineseAndLatin) {
    Ptr<Label> label = Label::createWithSystemFont("中文", "Arial", 30);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->getAnchorPoint(), rv::Vec2(0.5f, 0.5f));
    EXPECT_EQ(label->getDescriptionDetail(), "中文");
    float lineHeight = label->getLineHeight();
    ASSERT_GT(lineHeight, 25);
    Size one = label->getContentSize();
    EXPECT_NEAR(one.width, 60, 6);  // Chinese glyphs are about as wide as the font size
    EXPECT_FLOAT_EQ(one.height, lineHeight);

    label->setString("中文\nab");
    EXPECT_EQ(label->getLineCount(), 2);
    EXPECT_FLOAT_EQ(label->getContentSize().height, 2 * lineHeight);

    // Two glyphs of about 30 points fit in 70 and a third would need 90, so six make three lines.
    // With both dimensions set, the content size is the box and not the text's extent.
    label->setString("中文中文中文");
    label->setDimensions(70, 200);
    EXPECT_EQ(label->getLineCount(), 3);
    EXPECT_EQ(label->getContentSize(), Size(70, 200));

    // Zero dimensions lift the fixed box, so the content size follows the text again and can show
    // the effect of the line limit.
    label->setDimensions(0, 0);
    label->setString("one two three four");
    label->setMaxLineWidth(90);
    EXPECT_GT(label->getLineCount(), 1);
    EXPECT_LE(label->getContentSize().width, 90);

    label->setSystemFontSize(40);
    EXPECT_GT(label->getLineHeight(), lineHeight);
}

TEST(Label, FamilyNamesResolveToFacesCoveringChineseInTheirStyle) {
    // Adds up the alpha of every pixel in the rendered line (byte 3 of each), which grows with the
    // thickness of the strokes.
    auto ink = [](rv::SystemFont& font) {
        SDL_Surface* line = font.renderLine("未完");
        long sum = 0;
        for (int y = 0; y < line->h; ++y)
            for (int x = 0; x < line->w; ++x) sum += static_cast<const uint8_t*>(line->pixels)[y * line->pitch + x * 4 + 3];
        SDL_FreeSurface(line);
        return sum;
    };
    // Zero stands for "not measured yet", so the first name in the list supplies the regular
    // weight.
    long regularInk = 0;
    for (const char* name : {"Helvetica", "Arial", "Helvetica-Bold"}) {
        Ptr<rv::SystemFont> font = rv::SystemFont::get(name, 26);
        ASSERT_TRUE(font) << name;
        EXPECT_TRUE(font->hasGlyph(U'未')) << name << " resolved to " << font->getFileName();
        if (!regularInk) regularInk = ink(*font);
    }
    // The bold face must carry over a tenth more ink: for a regular sum of 10000 it has to exceed
    // 11000. Multiplying before dividing keeps the integer arithmetic from losing the tenth.
    EXPECT_GT(ink(*rv::SystemFont::get("Helvetica-Bold", 26)), regularInk * 11 / 10);
}

TEST(Label, UnusableFontsGiveEmptyLabelsAndOneLogLine) {
    TempDir dir;
    std::ofstream(dir.file("broken.ttf")) << "not a font";
    std::ofstream(dir.file("broken.fnt")) << "common lineHeight=eight base=6\n";
    struct Case {
        std::function<Ptr<Label>(const std::string& text)> make;
        const char* logged;
    };
    const Case cases[] = {
        {[&](const std::string& t) { return Label::createWithSystemFont(t, dir.file("missing.ttf"), 30); },
         "no font found"},
        {[&](const std::string& t) { return Label::createWithSystemFont(t, dir.file("broken.ttf"), 30); },
         "cannot open"},
        {[&](const std::string& t) { return Label::createWithBMFont(dir.file("broken.fnt"), t); },
         "bad value for lineHeight"},
    };
    for (const Case& c : cases) {
        // One capture spans two labels and a change of text, so the count of 1 shows that a failed
        // font is reported once and not per label.
        LogCapture log;
        Ptr<Label> label = c.make("未完待续");
        ASSERT_TRUE(label) << c.logged;
        EXPECT_EQ(label->getContentSize(), Size(0, 0));
        EXPECT_EQ(label->getString(), "未完待续");  // game logic compares label texts
        EXPECT_EQ(label->getLineCount(), 0);
        label->setString("again");
        c.make("a second label");
        EXPECT_EQ(log.lines().size(), 1u) << c.logged;
        EXPECT_TRUE(log.contains(c.logged)) << c.logged;
    }
    // The bitmap font cache is shared by the whole process, so it is emptied before other tests
    // run.
    rv::BMFont::removeAllFromCache();
}

TEST(Label, DrawnChineseSystemFontTextFillsItsBox) {
    Canvas canvas(240, 80);
    Ptr<Label> label = Label::createWithSystemFont("未完待续", "Arial", 40);
    ASSERT_TRUE(label);
    label->setTextColor(rv::Color4B(0, 255, 0, 255));
    label->setPosition(120, 40);
    canvas.draw(label);

    Size size = label->getContentSize();
    // The label is anchored at its centre, so the box starts half a size before it. Since 40 is
    // the middle of the 80 rows, it is the same counted from the top or the bottom.
    int left = 120 - static_cast<int>(size.width / 2), top = 40 - static_cast<int>(size.height / 2);
    int inside = canvas.litIn(left, top, left + static_cast<int>(size.width), top + static_cast<int>(size.height));
    EXPECT_GT(inside, 300);  // four strokes-heavy characters at 40 points
    EXPECT_EQ(canvas.litIn(0, 0, 240, 80), inside);  // nothing outside the box
    const uint8_t* p = canvas.brightest();
    EXPECT_LT(p[0], 64);  // the text colour tints the glyphs green
    EXPECT_GT(p[1], 200);
}

TEST(Label, BitmapFontKernsSkipsMissingCharactersAndWraps) {
    BlockFont font;
    LogCapture log;
    Ptr<Label> label = Label::createWithBMFont(font.fnt(), "AB");
    ASSERT_TRUE(label);
    // Two advances of 4 less the kerning of 1 make 7.
    EXPECT_EQ(label->getContentSize(), Size(7, 8));

    label->setString("A?B?");
    label->setString("??");
    // The missing characters take no width, but the line still has its height of 8. They occur
    // four times over the two strings and are logged once.
    EXPECT_EQ(label->getContentSize(), Size(0, 8));
    EXPECT_EQ(log.count("has no character U+003F"), 1);

    // "A A" needs 4 + 2 + 4 = 10 points, over the limit of 9, so each "A" gets its own line. The
    // space at the wrap adds no width: 4 wide and 3 * 8 = 24 high.
    label->setString("A A A");
    label->setMaxLineWidth(9);
    EXPECT_EQ(label->getLineCount(), 3);
    EXPECT_EQ(label->getContentSize(), Size(4, 24));
}

TEST(Label, BitmapGlyphsStandWhereTheAlignmentPutsThem) {
    struct Case {
        TextHAlignment h;
        TextVAlignment v;
        int x, y;  // the glyph's top-left pixel, rows from the top of the 20x20 box
    };
    // A 4x8 glyph in a 20x20 box leaves 16 points across and 12 down; centring takes half of each,
    // 8 and 6.
    const Case cases[] = {
        {TextHAlignment::LEFT, TextVAlignment::TOP, 0, 0},
        {TextHAlignment::CENTER, TextVAlignment::CENTER, 8, 6},
        {TextHAlignment::RIGHT, TextVAlignment::BOTTOM, 16, 12},
    };
    BlockFont font;
    Canvas canvas(20, 20);
    for (const Case& c : cases) {
        Ptr<Label> label = Label::createWithBMFont(font.fnt(), "A", c.h);
        label->setDimensions(20, 20);
        label->setVerticalAlignment(c.v);
        // With the corner as anchor and the position left at the origin, the box covers the canvas
        // exactly, so box and canvas pixels coincide.
        label->setAnchorPoint(rv::Vec2(0, 0));
        canvas.draw(label);
        SDL_Rect bounds = canvas.litBounds();
        EXPECT_EQ(bounds.x, c.x);
        EXPECT_EQ(bounds.y, c.y);
        EXPECT_EQ(bounds.w, 4);
        EXPECT_EQ(bounds.h, 8);
    }

    Ptr<Label> tinted = Label::createWithBMFont(font.fnt(), "A");
    tinted->setAnchorPoint(rv::Vec2(0, 0));
    tinted->setColor(rv::Color3B(255, 0, 0));
    canvas.draw(tinted);
    // Without dimensions the label is just the glyph, standing in the bottom-left corner in rows
    // 12 to 19, so (1, 15) lies well inside it.
    const uint8_t* p = canvas.pixel(1, 15);
    EXPECT_GT(p[0], 200);
    EXPECT_LT(p[1], 30);
    tinted->setOpacity(0);
    canvas.draw(tinted);
    EXPECT_EQ(canvas.litBounds().w, 0);
}
