/*
 * Turns a set of characters into a font page and the text that describes it. writeBitmapFont
 * decodes the characters, measures each one on a scratch canvas, places the boxes in rows, draws
 * them and writes one line per glyph. The Glyph records carry the measured boxes through all these
 * steps, so the offsets used for drawing are the very ones that end up in the .fnt file.
 */
#include "BitmapFontWriter.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <set>
#include <vector>

#include "ContentError.h"
#include "FileOut.h"
#include "ImageFile.h"

namespace rvc {

namespace {

// The inverse of decodeUtf8 for one code point, as cairo takes its text in UTF-8: U+4E2D gives E4
// B8 AD.
std::string encodeUtf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xc0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3f));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xe0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (c & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (c & 0x3f));
    }
    return out;
}

// The offsets run from the pen position and the top of the line to the box. A width of 0 marks a
// glyph without ink: it is not drawn but is still listed for its advance.
struct Glyph {
    char32_t code;
    int x = 0, y = 0, width = 0, height = 0;
    int xOffset = 0, yOffset = 0, xAdvance = 0;
};

}  // namespace

std::u32string decodeUtf8(const std::string& text) {
    std::u32string out;
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // The last continuation byte has to lie inside the text: a lead byte that needs 2 more in
        // a two-byte text gives 0 + 2 >= 2 and throws. The added 1 keeps a final ASCII character
        // valid.
        if (extra < 0 || i + extra >= text.size() + (extra == 0 ? 1 : 0))
            throw ContentError("malformed UTF-8 in \"" + text + "\"");
        // Keeps the payload bits of the lead byte: the mask is 0x1f, 0x0f or 0x07 for 1, 2 or 3
        // further bytes.
        char32_t code = extra == 0 ? c : c & (0x3f >> extra);
        for (int k = 1; k <= extra; ++k) {
            unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next >> 6) != 2) throw ContentError("malformed UTF-8 in \"" + text + "\"");
            code = (code << 6) | (next & 0x3f);
        }
        out += code;
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

void writeBitmapFont(const std::string& fntPath, const std::string& characters, const BitmapFontStyle& style) {
    // The set drops repeats and sorts by code point. Control characters such as line breaks are
    // skipped below, so the text may span several lines.
    std::set<char32_t> codes{U' '};
    for (char32_t c : decodeUtf8(characters))
        if (c >= 32) codes.insert(c);

    // Measure with a scratch surface; every glyph gets room for its outline and shadow.
    Canvas scratch(8, 8);
    Canvas::useGameFont(scratch.cr(), style.size);
    cairo_font_extents_t font;
    cairo_font_extents(scratch.cr(), &font);
    // An outline of 2 and a shadow offset of 3 give 5 + 1 = 6 pixels on each side.
    int pad = static_cast<int>(std::ceil(style.outlineWidth + std::abs(style.shadowOffset))) + 1;
    int base = static_cast<int>(std::ceil(font.ascent)) + pad;
    int lineHeight = static_cast<int>(std::ceil(font.ascent + font.descent)) + pad * 2;

    std::vector<Glyph> glyphs;
    for (char32_t code : codes) {
        std::string utf8 = encodeUtf8(code);
        cairo_text_extents_t ext;
        cairo_text_extents(scratch.cr(), utf8.c_str(), &ext);
        Glyph g;
        g.code = code;
        g.xAdvance = static_cast<int>(std::lround(ext.x_advance)) + style.spacing;
        if (ext.width > 0) {
            // Rounds outwards so that no ink is cut: a bearing of 1.4, a width of 20.3 and a pad
            // of 6 give left = -5 and a box width of 22 + 6 + 5 = 33.
            int left = static_cast<int>(std::floor(ext.x_bearing)) - pad;
            int top = static_cast<int>(std::floor(ext.y_bearing)) - pad;
            g.width = static_cast<int>(std::ceil(ext.x_bearing + ext.width)) + pad - left;
            g.height = static_cast<int>(std::ceil(ext.y_bearing + ext.height)) + pad - top;
            g.xOffset = left;
            // `top` is measured from the baseline and is negative above it; adding `base` makes it
            // a distance from the top of the line.
            g.yOffset = base + top;
        }
        glyphs.push_back(g);
    }

    // Shelf-pack the glyphs onto one page.
    int pageWidth = 256;
    // Counts every glyph at full line height, as the rows below do. The page width doubles from
    // 256 until its square holds one and a half times this area.
    long area = 0;
    for (const Glyph& g : glyphs) area += static_cast<long>(g.width + 2) * (lineHeight + 2);
    while (static_cast<long>(pageWidth) * pageWidth < area * 3 / 2) pageWidth *= 2;
    int x = 1, y = 1;
    for (Glyph& g : glyphs) {
        if (x + g.width + 1 > pageWidth) {
            x = 1;
            y += lineHeight + 2;
        }
        g.x = x;
        g.y = y;
        x += g.width + 2;
    }
    int pageHeight = y + lineHeight + 2;

    Canvas page(pageWidth, pageHeight);
    cairo_t* cr = page.cr();
    for (const Glyph& g : glyphs) {
        if (g.width == 0) continue;
        std::string utf8 = encodeUtf8(g.code);
        // Takes the offsets back out to find the pen position. The baseline comes to g.y - top, so
        // a box with top = -32 at y = 1 has it at 33.
        double originX = g.x - g.xOffset, baseline = g.y - g.yOffset + base;
        cairo_save(cr);
        // The clip keeps a glyph's outline and shadow out of its neighbours' boxes; cairo_restore
        // lifts it again.
        cairo_rectangle(cr, g.x, g.y, g.width, g.height);
        cairo_clip(cr);
        Canvas::useGameFont(cr, style.size);
        auto path = [&](double dx, double dy) {
            cairo_new_path(cr);
            cairo_move_to(cr, originX + dx, baseline + dy);
            cairo_text_path(cr, utf8.c_str());
        };
        if (style.shadowOffset != 0 && style.shadow.a > 0) {
            path(0, style.shadowOffset);
            // A stroke lies half inside the contour, hence twice the width. The path is kept for
            // the fill, which covers the inner half.
            if (style.outlineWidth > 0) page.stroke(style.shadow, style.outlineWidth * 2, true);
            page.fill(style.shadow);
        }
        path(0, 0);
        if (style.outlineWidth > 0) page.stroke(style.outline, style.outlineWidth * 2, true);
        // Beyond its two ends the gradient keeps the end colours, so parts below the baseline are
        // drawn in `bottom`.
        page.fillLinear(0, baseline - font.ascent * 0.8, 0, baseline, {{0, style.top}, {1, style.bottom}});
        cairo_restore(cr);
    }

    std::filesystem::path fnt(fntPath);
    std::filesystem::path png = fnt;
    png.replace_extension(".png");
    std::string face = "WenQuanYi Micro Hei";
    std::string out = "info face=\"" + face + "\" size=" + std::to_string(static_cast<int>(style.size)) +
                      " bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=" +
                      std::to_string(pad) + "," + std::to_string(pad) + "," + std::to_string(pad) + "," +
                      std::to_string(pad) + " spacing=1,1\n";
    out += "common lineHeight=" + std::to_string(lineHeight) + " base=" + std::to_string(base) +
           " scaleW=" + std::to_string(pageWidth) + " scaleH=" + std::to_string(pageHeight) +
           " pages=1 packed=0\n";
    // Only the file name is written, so the page has to stay in the same folder as the .fnt file.
    out += "page id=0 file=\"" + png.filename().string() + "\"\n";
    out += "chars count=" + std::to_string(glyphs.size()) + "\n";
    for (const Glyph& g : glyphs) {
        out += "char id=" + std::to_string(static_cast<uint32_t>(g.code)) + " x=" + std::to_string(g.x) +
               " y=" + std::to_string(g.y) + " width=" + std::to_string(g.width) + " height=" +
               std::to_string(g.height) + " xoffset=" + std::to_string(g.xOffset) + " yoffset=" +
               std::to_string(g.yOffset) + " xadvance=" + std::to_string(g.xAdvance) + " page=0 chnl=15\n";
    }
    writePng(page, png.string());
    writeFileAtomically(fntPath, out);
}

}  // namespace rvc
