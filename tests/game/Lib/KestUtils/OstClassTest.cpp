/*
 * Pins down the utility class's text, point, container, time, sorting and logging helpers. Most
 * tests run a small table of inputs through a static helper and compare the result with a literal,
 * so the tables record the edge cases callers can count on. Helpers whose effect is a log line are
 * checked through a LogCapture, which has to exist before the call. The tests share no fixture and
 * can run in any order.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <cwchar>

#include "LogCapture.h"
#include "OstClass.h"

using Strings = std::vector<std::string>;

// Text with n separators gives n + 1 pieces, so "1|2|" ends in an empty piece and an empty text
// gives one empty piece. A longer separator is matched as a whole, and an empty one leaves the
// text in one piece.
TEST(OstClass, SplitToVectorKeepsEmptyPieces) {
    const struct {
        const char* text;
        const char* separator;
        Strings pieces;
    } cases[] = {
        {"a|b|c", "|", {"a", "b", "c"}},
        {"a||b", "|", {"a", "", "b"}},
        {"1|2|", "|", {"1", "2", ""}},
        {"", "|", {""}},
        {"a||b", "||", {"a", "b"}},
        {"abc", "|", {"abc"}},
        {"abc", "", {"abc"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OstClass::splitToVector(c.text, c.separator), c.pieces) << c.text << " at " << c.separator;
        rv::VariantList values = OstClass::splitToValueVector(c.text, c.separator);
        // Stops the test on a size mismatch, because the loop below indexes both lists with the
        // same counter.
        ASSERT_EQ(values.size(), c.pieces.size());
        for (size_t i = 0; i < values.size(); ++i) EXPECT_EQ(values[i], rv::Variant(c.pieces[i]));
    }
}

// Each of the three letters in "aaa" becomes "aa", giving six. Searching the inserted text again
// would find another "a" each time and never finish. An empty search text changes nothing.
TEST(OstClass, ReplaceNeverRescansWhatItInserted) {
    const struct {
        const char* text;
        const char* from;
        const char* to;
        const char* result;
    } cases[] = {
        {"aaa", "a", "aa", "aaaaaa"},
        {"a\nb\n", "\n", "", "ab"},
        {"abc", "", "x", "abc"},
        {"xyx", "x", "<x>", "<x>y<x>"},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(OstClass::replace(text, c.from, c.to), c.result);
        // The helper changes its argument in place as well as returning the result, so a caller
        // who needs the old text must copy it first.
        EXPECT_EQ(text, c.result);
    }
}

// Groups after the first keep their zeros: 1005 becomes "1,005", not "1,5". Negative numbers stay
// ungrouped, and the last row is the largest 32-bit int.
TEST(OstClass, IntToStringGroupsThousands) {
    const struct {
        int number;
        const char* text;
    } cases[] = {{0, "0"},
                 {999, "999"},
                 {1000, "1,000"},
                 {1005, "1,005"},
                 {1234567, "1,234,567"},
                 {-5000, "-5000"},
                 {2147483647, "2,147,483,647"}};
    for (const auto& c : cases) EXPECT_EQ(OstClass::IntToString(c.number), c.text) << c.number;
}

TEST(OstClass, PointTexts) {
    EXPECT_EQ(OstClass::PointToStringFunc({100, 50}), "{100,50}");
    EXPECT_EQ(OstClass::PointToStringFunc({1.5f, -2}), "{1.5,-2}");

    const struct {
        const char* text;
        rv::Vec2 point;
    } cases[] = {
        {"{1.5,-2}", {1.5f, -2}}, {"{480,320}", {480, 320}}, {"{1,2,3}", {1, 3}}, {"480,320", {0, 0}}};
    for (const auto& c : cases) EXPECT_EQ(OstClass::stringToPointFunc(c.text), c.point) << c.text;
}

TEST(OstClass, RegexSearchReturnsTheMatchThenItsGroups) {
    EXPECT_TRUE(OstClass::regexSearch("abc", "x").empty());
    EXPECT_TRUE(OstClass::regexSearch("abc", "(").empty());  // does not compile
    // Element 0 is the whole match and the groups follow in order.
    EXPECT_EQ(OstClass::regexSearch("p={3,4};", "\\{([0-9]+),([0-9]+)\\}"), (Strings{"{3,4}", "3", "4"}));
    // A group that took no part still fills its place with an empty string, so later groups keep
    // their index.
    EXPECT_EQ(OstClass::regexSearch("ac", "a(b)?(c)"), (Strings{"ac", "", "c"}));
    // A match is cut at 1023 characters: 2000 go in and 1023 come back.
    EXPECT_EQ(OstClass::regexSearch(std::string(2000, 'z').c_str(), "z+")[0].size(), 1023u);
}

TEST(OstClass, MembershipTests) {
    rv::VariantList list = {rv::Variant(12), rv::Variant("x")};
    // A number and its text count as equal, but the whole value has to match: 1 is not found in
    // 12.
    EXPECT_TRUE(OstClass::containsValueVector(list, rv::Variant("12")));
    EXPECT_TRUE(OstClass::containsValueVector(list, rv::Variant("x")));
    EXPECT_FALSE(OstClass::containsValueVector(list, rv::Variant(1)));
    EXPECT_TRUE(OstClass::contains({"a", "b"}, "b"));
    EXPECT_FALSE(OstClass::contains({"a", "b"}, "B"));
    EXPECT_TRUE(OstClass::isContainsKeyforMap({{"k", rv::Variant(1)}}, "k"));
    EXPECT_FALSE(OstClass::isContainsKeyforMap({{"k", rv::Variant(1)}}, "K"));
}

// For "a", 1 + 2 gives "3". The text "x" counts as 0, so "b" becomes 0 + 3. A key missing from the
// target is added, and one missing from the source stays as it was.
TEST(OstClass, MergeDicAddsValuesAsIntegers) {
    std::map<std::string, std::string> into = {{"a", "1"}, {"b", "x"}, {"d", "4"}};
    OstClass::mergeDic(into, {{"a", "2"}, {"b", "3"}, {"c", "5"}});
    EXPECT_EQ(into, (std::map<std::string, std::string>{{"a", "3"}, {"b", "3"}, {"c", "5"}, {"d", "4"}}));
}

TEST(OstClass, WideTextRoundTrip) {
    LogCapture log;
    // Despite its name this call turns UTF-8 into wide characters, and UTF8ToUnicode goes the
    // other way. Both return a buffer that the caller releases with free.
    wchar_t* wide = OstClass::UnicodeToUTF8("你好abc");
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(std::wcslen(wide), 5u);
    char* back = OstClass::UTF8ToUnicode(wide);
    EXPECT_STREQ(back, "你好abc");
    // Two Chinese characters of three bytes each and three ASCII letters make 9 bytes for 5 wide
    // characters.
    EXPECT_EQ(log.lines(), (Strings{"5", "9"}));  // wide characters, then UTF-8 bytes
    std::free(wide);
    std::free(back);

    // These bytes never occur in valid UTF-8. The result is an empty string and not null, and it
    // still has to be freed.
    wchar_t* broken = OstClass::UnicodeToUTF8("\xff\xfe");
    EXPECT_STREQ(broken, L"");
    std::free(broken);
}

TEST(OstClass, TimeAndLanguage) {
    long now = OstClass::getNowTime();
    long today = OstClass::getTodayTime();
    EXPECT_LE(today, now);
    EXPECT_LT(now - today, 25 * 3600);  // a day may have 25 hours when the clocks change
    std::time_t midnight = today;
    std::tm local{};
    localtime_r(&midnight, &local);
    EXPECT_EQ(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec, 0);
    // tm counts years from 1900 and months from 0, hence the additions. Month and day are written
    // without leading zeros.
    EXPECT_EQ(OstClass::getTimestamp(today), std::to_string(local.tm_year + 1900) + "年" +
                                                 std::to_string(local.tm_mon + 1) + "月" +
                                                 std::to_string(local.tm_mday) + "日");
    EXPECT_EQ(OstClass::getLanguageType(), 1);
    EXPECT_EQ(OstClass::LocalLanguages("title.png"), "zh-cn/title.png");
}

// Values are read as integers, sorted and stored back as integers, so the original contents are
// lost: "x" becomes 0 and 2.9 becomes 2.
TEST(OstClass, QuickSortOfAValueListWritesIntegersBack) {
    rv::VariantList list = {rv::Variant("30"), rv::Variant(2), rv::Variant("x"), rv::Variant(2.9f)};
    OstClass::quickSort(list);
    EXPECT_EQ(list, (rv::VariantList{rv::Variant(0), rv::Variant(2), rv::Variant(2), rv::Variant(30)}));
    std::vector<int> empty;
    OstClass::quickSort(empty);
    EXPECT_TRUE(empty.empty());
}

TEST(OstClass, LogDumps) {
    LogCapture log;
    OstClass::logIntOfArray({4});
    OstClass::logStringOfValueVector({rv::Variant(5)});
    OstClass::logStringOfDictionary({{"k", "v"}});
    OstClass::logStringOfValueMap({{"m", rv::Variant(1)}});
    OstClass::dumpMap({{"m", rv::Variant(1)}});
    // Five calls give four lines, since dumpMap logs nothing. The spacing before "value:" differs
    // between the two map dumps.
    EXPECT_EQ(log.lines(), (Strings{"::4", "::5", "key:'k'    value:'v'", "key:'m'  value:'1'"}));
}
