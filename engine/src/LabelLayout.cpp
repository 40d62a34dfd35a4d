/*
 * Splits text into lines and works out where they sit in a box, without knowing any font: widths
 * come from the Advance function the caller passes in. Bytes become code points in decodeUtf8(),
 * breakLines() gives these to a LineBreaker used once, and encodeUtf8() turns finished lines back
 * into bytes. Each stretch between newlines is wrapped on its own, filling every line as far as it
 * goes. alignX() and alignTop() return offsets from the box's left and top edges.
 */
#include "engine/LabelLayout.h"

namespace rv {

namespace {

bool isSpace(char32_t c) { return c == U' ' || c == U'\t'; }

// Marks that belong to the end of the word before them; a line starting with one looks broken.
bool isClosingPunctuation(char32_t c) {
    static constexpr std::u32string_view marks = U"，。、；：？！）》」』】〉”’…,.;:?!)";
    return marks.find(c) != std::u32string_view::npos;
}

// Needs i > 0, as it looks at the character before. After spaces the break comes before the next
// word, so the spaces stay with the line that ends.
bool canBreakBefore(const std::u32string& text, size_t i, bool breakAnywhere) {
    if (breakAnywhere) return true;
    char32_t previous = text[i - 1], c = text[i];
    if (isSpace(previous) && !isSpace(c)) return true;
    return LabelLayout::isCJK(previous) || LabelLayout::isCJK(c);
}

// Keeps references to the text and the advance function, so both must outlive it. run() moves the
// lines out, so an object serves for one run.
class LineBreaker {
public:
    LineBreaker(const std::u32string& text, float maxWidth, bool breakAnywhere, const LabelLayout::Advance& advance)
        : text_(text), maxWidth_(maxWidth), breakAnywhere_(breakAnywhere), advance_(advance) {}

    std::vector<LabelLayout::Line> run() {
        // Empty text has no lines at all, but "a\n" has two, the second one empty.
        if (text_.empty()) return {};
        size_t start = 0;
        while (true) {
            size_t end = text_.find(U'\n', start);
            if (end == std::u32string::npos) end = text_.size();
            wrapParagraph(start, end);
            if (end == text_.size()) break;
            start = end + 1;
        }
        return std::move(lines_);
    }

private:
    // Starts with previous at 0, so the first character is not kerned against the end of the line
    // before.
    float measure(size_t from, size_t to) const {
        float width = 0;
        char32_t previous = 0;
        for (size_t i = from; i < to; ++i) {
            width += advance_(previous, text_[i]);
            previous = text_[i];
        }
        return width;
    }

    // Trailing spaces go before measuring; otherwise they would push centred and right-aligned
    // lines to the left.
    void emit(size_t from, size_t to) {
        while (to > from && isSpace(text_[to - 1])) --to;
        lines_.push_back({text_.substr(from, to - from), measure(from, to)});
    }

    void wrapParagraph(size_t start, size_t end) {
        if (maxWidth_ <= 0 || start == end) {
            emit(start, end);
            return;
        }
        // Each pass emits one line and moves start past it.
        while (true) {
            float width = 0;
            char32_t previous = 0;
            size_t i = start, lastBreak = std::u32string::npos;
            for (; i < end; ++i) {
                char32_t c = text_[i];
                // Recorded before the width test, so that the character that overflows can itself
                // start the next line.
                if (i > start && canBreakBefore(text_, i, breakAnywhere_)) lastBreak = i;
                // The test below skips the first character: it is accepted even if wider than the
                // limit, so every pass makes progress.
                float step = advance_(previous, c);
                // Spaces may hang past the edge: they are dropped at the wrap anyway.
                if (i > start && !isSpace(c) && width + step > maxWidth_) break;
                width += step;
                previous = c;
            }
            if (i == end) {
                emit(start, end);
                return;
            }
            // With advances of 10 and a limit of 60, "hello world" overflows at the w, index 6,
            // which is also the last break; the line is "hello", 50 wide after trimming. A word
            // with no break in it is split where it overflows: "abcdefgh" gives "abcdef" and "gh".
            size_t cut = lastBreak != std::u32string::npos ? lastBreak : i;
            // Takes one character along so that the mark does not start a line: four ideographs
            // and a full stop, with room for four, split into three and one plus the stop. The
            // length check keeps the line from becoming empty.
            if (cut - start > 1 && isClosingPunctuation(text_[cut])) --cut;
            emit(start, cut);
            start = cut;
            while (start < end && isSpace(text_[start])) ++start;
            if (start == end) return;
        }
    }

    const std::u32string& text_;
    float maxWidth_;
    bool breakAnywhere_;
    const LabelLayout::Advance& advance_;
    std::vector<LabelLayout::Line> lines_;
};

}  // namespace

// Malformed input is dropped without a replacement character, so the result may hold fewer
// characters than expected. The bytes C3 A9 give (3 << 6) | 0x29 = 0xE9.
std::u32string LabelLayout::decodeUtf8(std::string_view utf8) {
    std::u32string out;
    out.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        unsigned char lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        // Sequence length, payload bits of the lead byte, and the smallest code point that
        // needs this length (anything below is an overlong form).
        size_t length = 0;
        char32_t c = 0, smallest = 0;
        if ((lead & 0xE0) == 0xC0) {
            length = 2;
            c = lead & 0x1F;
            smallest = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            c = lead & 0x0F;
            smallest = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            c = lead & 0x07;
            smallest = 0x10000;
        } else {
            ++i;  // a stray continuation byte or a byte that never starts a character
            continue;
        }
        size_t k = 1;
        for (; k < length && i + k < utf8.size(); ++k) {
            unsigned char next = static_cast<unsigned char>(utf8[i + k]);
            if ((next & 0xC0) != 0x80) break;
            c = (c << 6) | (next & 0x3F);
        }
        // For E2 82 41, two bytes are skipped and the 41 is then read as "A".
        i += k;  // a cut-off sequence resumes at the byte that interrupted it
        if (k < length) continue;
        // Overlong forms, values past the end of Unicode and surrogate halves are dropped whole;
        // C0 80, for one, gives 0, which is below 0x80.
        if (c < smallest || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) continue;
        out.push_back(c);
    }
    return out;
}

// Expects code points in the range decodeUtf8() lets through. 0x20AC takes the three-byte branch
// and becomes E2 82 AC.
std::string LabelLayout::encodeUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

std::vector<LabelLayout::Line> LabelLayout::breakLines(const std::u32string& text, float maxWidth, bool breakAnywhere,
                                                       const Advance& advance) {
    return LineBreaker(text, maxWidth, breakAnywhere, advance).run();
}

// Negative for a line wider than the box: centred text then overhangs equally on both sides,
// right-aligned text on the left.
float LabelLayout::alignX(TextHAlignment align, float boxWidth, float lineWidth) {
    switch (align) {
        case TextHAlignment::CENTER: return (boxWidth - lineWidth) / 2;
        case TextHAlignment::RIGHT: return boxWidth - lineWidth;
        case TextHAlignment::LEFT: break;
    }
    return 0;
}

float LabelLayout::alignTop(TextVAlignment align, float boxHeight, float textHeight) {
    switch (align) {
        case TextVAlignment::CENTER: return (boxHeight - textHeight) / 2;
        case TextVAlignment::BOTTOM: return boxHeight - textHeight;
        case TextVAlignment::TOP: break;
    }
    return 0;
}

// Characters in these ranges allow a break on either side without a space. Hangul is included, so
// Korean words may also be split between syllables.
bool LabelLayout::isCJK(char32_t c) {
    return (c >= 0x1100 && c <= 0x11FF) ||    // hangul jamo
           (c >= 0x2E80 && c <= 0x9FFF) ||    // radicals, CJK punctuation, kana, unified ideographs
           (c >= 0xAC00 && c <= 0xD7AF) ||    // hangul syllables
           (c >= 0xF900 && c <= 0xFAFF) ||    // compatibility ideographs
           (c >= 0xFE30 && c <= 0xFE4F) ||    // compatibility forms
           (c >= 0xFF00 && c <= 0xFFEF) ||    // full-width forms
           (c >= 0x20000 && c <= 0x3FFFF);    // supplementary ideographs
}

}  // namespace rv
