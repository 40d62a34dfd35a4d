// Renders a set of characters in the game font into a page picture and writes the text .fnt
// file that describes it ("info", "common", "page", "chars", one "char" line per glyph).
#pragma once

#include <string>

#include "Canvas.h"

namespace rvc {

struct BitmapFontStyle {
    double size = 32;
    Color top{1, 1, 1, 1};        // the fill runs from `top` at the cap line ...
    Color bottom{1, 1, 1, 1};     // ... to `bottom` at the baseline
    Color outline{0, 0, 0, 0};
    double outlineWidth = 0;
    Color shadow{0, 0, 0, 0};
    double shadowOffset = 0;
    int spacing = 0;              // extra advance between glyphs, in pixels
};

// Writes `fntPath` and its page "<base>.png" beside it for every distinct character of
// `characters` (UTF-8; the blank is always included). Throws ContentError on bad UTF-8.
void writeBitmapFont(const std::string& fntPath, const std::string& characters, const BitmapFontStyle& style);

// The code points of a UTF-8 text, in order; throws ContentError on a malformed sequence.
std::u32string decodeUtf8(const std::string& text);

}  // namespace rvc
