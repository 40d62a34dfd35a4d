#include <gtest/gtest.h>

#include "engine/LabelLayout.h"

using rv::LabelLayout;
using rv::TextHAlignment;
using rv::TextVAlignment;

namespace {

// Latin 10 points wide, CJK 20, and "A" followed by "V" pulled 3 closer.
float fakeAdvance(char32_t previous, char32_t c) {
    float width = LabelLayout::isCJK(c) ? 20.0f : 10.0f;
    if (previous == U'A' && c == U'V') width -= 3;
    return width;
}

std::vector<std::string> breakInto(const std::string& text, float maxWidth, bool breakAnywhere = false) {
    std::vector<std::string> out;
    for (const auto& line : LabelLayout::breakLines(LabelLayout::decodeUtf8(text), maxWidth, breakAnywhere, fakeAdvance))
        out.push_back(LabelLayout::encodeUtf8(line.text));
    return out;
}

}  // namespace

TEST(LabelLayout, BreaksLines) {
    struct Case {
        const char* text;
        float maxWidth;
        bool breakAnywhere;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"", 0, false, {}},
        {"hello world", 0, false, {"hello world"}},
        {"hello world", 60, false, {"hello", "world"}},
        {"hello world foo", 110, false, {"hello world", "foo"}},  // exactly full still fits
        {"ab  cd", 30, false, {"ab", "cd"}},                     // spaces at a wrap vanish
        {"abcdefgh", 50, false, {"abcde", "fgh"}},               // a word with no space is cut
        {"ab cdefgh", 60, false, {"ab", "cdefgh"}},
        {"ab cdefgh", 60, true, {"ab cde", "fgh"}},
        {"中文字符测试", 50, false, {"中文", "字符", "测试"}},   // Chinese at any character
        {"ab中文", 50, false, {"ab中", "文"}},
        {"我说中，好", 60, false, {"我说", "中，好"}},       // the comma keeps its word
        {"a\nb", 0, false, {"a", "b"}},
        {"a\n\nb", 0, false, {"a", "", "b"}},
        {"a\n", 0, false, {"a", ""}},
        {"abc def\nghi", 40, false, {"abc", "def", "ghi"}},
        {"中文", 5, false, {"中", "文"}},                       // a glyph wider than the line stands alone
    };
    for (const Case& c : cases)
        EXPECT_EQ(breakInto(c.text, c.maxWidth, c.breakAnywhere), c.lines)
            << '"' << c.text << "\" in " << c.maxWidth;
}

TEST(LabelLayout, LineWidthsCountKerningButNotTrailingSpaces) {
    auto lines = LabelLayout::breakLines(U"AVA  \nab", 0, false, fakeAdvance);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_FLOAT_EQ(lines[0].width, 27);
    EXPECT_FLOAT_EQ(lines[1].width, 20);
}

TEST(LabelLayout, AlignsInsideTheBox) {
    struct Case {
        TextHAlignment h;
        TextVAlignment v;
        float x, top;
    };
    const Case cases[] = {
        {TextHAlignment::LEFT, TextVAlignment::TOP, 0, 0},
        {TextHAlignment::CENTER, TextVAlignment::CENTER, 30, 20},
        {TextHAlignment::RIGHT, TextVAlignment::BOTTOM, 60, 40},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(LabelLayout::alignX(c.h, 100, 40), c.x);
        EXPECT_FLOAT_EQ(LabelLayout::alignTop(c.v, 60, 20), c.top);
    }
    EXPECT_FLOAT_EQ(LabelLayout::alignTop(TextVAlignment::CENTER, 20, 40), -10);
}

TEST(LabelLayout, DecodesUtf8AndDropsBrokenSequences) {
    struct Case {
        std::string bytes;
        std::u32string text;
    };
    const Case cases[] = {
        {"a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80", U"a\u00E9\u4E2D\U0001F600"},
        {"\xE4\xB8\xAD\xE6\x96", U"\u4E2D"},     // a character cut off at the end
        {"\xE4\xB8" "a", U"a"},                   // cut off in the middle: the next byte survives
        {"\x80" "b\xFF", U"b"},                    // stray continuation and invalid bytes
        {"\xC0\xAF\xED\xA0\x80", U""},             // overlong form and a surrogate
    };
    for (const Case& c : cases) EXPECT_EQ(LabelLayout::decodeUtf8(c.bytes), c.text);
    EXPECT_EQ(LabelLayout::encodeUtf8(cases[0].text), cases[0].bytes);
}
