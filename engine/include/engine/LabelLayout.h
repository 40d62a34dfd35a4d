// How a label's text falls into lines and where the lines stand in the label's box. Kept apart
// from the fonts so that the rules can be checked with made-up glyph widths.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rv {

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

class LabelLayout {
public:
    // The width `c` adds to a line when it follows `previous` (0 at the start of a line),
    // kerning included.
    using Advance = std::function<float(char32_t previous, char32_t c)>;

    struct Line {
        std::u32string text;
        float width = 0;  // trailing spaces not counted
    };

    // The code points of `utf8`. Malformed, overlong or cut-off sequences are dropped, so a text
    // cut in the middle of a character loses that character instead of showing garbage.
    static std::u32string decodeUtf8(std::string_view utf8);
    static std::string encodeUtf8(std::u32string_view text);

    // The lines of `text`. "\n" always breaks. With `maxWidth` > 0 a line that would grow wider
    // breaks at its last opportunity: before or after a CJK character, after a run of spaces
    // (the spaces at a wrap are dropped), or anywhere when `breakAnywhere`; a word with no
    // opportunity is cut where it overflows. Closing punctuation never starts a wrapped line.
    // Every line holds at least one character, so a glyph wider than `maxWidth` stands alone.
    // An empty text has no lines; "a\n" has two ("a" and "").
    static std::vector<Line> breakLines(const std::u32string& text, float maxWidth, bool breakAnywhere,
                                        const Advance& advance);

    // The x of a line `lineWidth` wide inside a box `boxWidth` wide.
    static float alignX(TextHAlignment align, float boxWidth, float lineWidth);
    // The distance from the box's top to the top of a text block `textHeight` high (negative
    // when a centred or bottom-aligned text is taller than its box).
    static float alignTop(TextVAlignment align, float boxHeight, float textHeight);

    // Han, kana, hangul, CJK punctuation and full-width forms: text that wraps at any character.
    static bool isCJK(char32_t c);
};

}  // namespace rv
