/*
 * Checks the variant value type: how each kind converts to numbers, text and truth values, when
 * two values are equal, and how containers copy and move. Conversions never fail here; a value
 * that doesn't fit gives zero, empty text, false or an empty container.
 */
#include <gtest/gtest.h>

#include "engine/Variant.h"

using rv::Variant;
using rv::VariantList;
using rv::VariantMap;

TEST(Variant, ConversionsBetweenKinds) {
    struct Case {
        Variant value;
        int asInt;
        double asDouble;
        const char* asString;
        bool asBool;
    };
    // Text is read as a number from its start: leading blanks are skipped and reading stops at the
    // first character that doesn't fit, so "  42abc" gives 42 and "lamp" gives 0. Fractions are
    // cut off, not rounded, for integers: 1.75 gives 1. Truth of text is a separate rule: "" and
    // "0" are false, while "lamp" is true although its number is 0.
    const Case cases[] = {
        {Variant(), 0, 0.0, "", false},
        {Variant(static_cast<unsigned char>(200)), 200, 200.0, "200", true},
        {Variant(3), 3, 3.0, "3", true},
        {Variant(-1), -1, -1.0, "-1", true},
        {Variant(1.5f), 1, 1.5, "1.5", true},
        {Variant(2.25), 2, 2.25, "2.25", true},
        {Variant(3.0), 3, 3.0, "3", true},
        {Variant(true), 1, 1.0, "true", true},
        {Variant("3"), 3, 3.0, "3", true},
        {Variant("-1"), -1, -1.0, "-1", true},
        {Variant("  42abc"), 42, 42.0, "  42abc", true},
        {Variant("lamp"), 0, 0.0, "lamp", true},
        {Variant(""), 0, 0.0, "", false},
        {Variant("0"), 0, 0.0, "0", false},
        {Variant("1.75"), 1, 1.75, "1.75", true},
        {Variant(VariantList{Variant(1)}), 0, 0.0, "", false},
    };
    for (const auto& c : cases) {
        // Names the failing value, since the checks below are shared by all the cases.
        SCOPED_TRACE(c.value.getDescription());
        EXPECT_EQ(c.value.asInt(), c.asInt);
        EXPECT_DOUBLE_EQ(c.value.asDouble(), c.asDouble);
        EXPECT_EQ(c.value.asString(), c.asString);
        EXPECT_EQ(c.value.asBool(), c.asBool);
    }
}

TEST(Variant, IntegerAndTextShareTheirStringForm) {
    EXPECT_EQ(Variant(203).asString(), Variant("203").asString());
    EXPECT_EQ(Variant(0).asString(), "0");
    EXPECT_NE(Variant(203), Variant("203"));  // equality itself still sees the kind
}

TEST(Variant, ContainersCopyDeeplyAndMoveCheaply) {
    VariantMap level{{"ID", Variant(1)}, {"locked", Variant(-1)}};
    Variant chapter(VariantMap{{"1", Variant(level)}});
    Variant copy = chapter;
    // The Ref accessors give access to the stored map itself, so this writes two levels down
    // inside the copy. Had the inner map been shared, the original's -1 would have become 0 as
    // well.
    copy.asValueMapRef()["1"].asValueMapRef()["locked"] = Variant("0");
    EXPECT_EQ(chapter.asValueMapRef()["1"].asValueMapRef()["locked"].asInt(), -1);
    EXPECT_EQ(copy.asValueMapRef()["1"].asValueMapRef()["locked"].asInt(), 0);

    Variant moved = std::move(copy);
    EXPECT_EQ(moved.getType(), Variant::Type::Map);
    EXPECT_TRUE(copy.isNull());  // NOLINT(bugprone-use-after-move): the moved-from value is empty
}

// Asking a value for a container it doesn't hold gives an empty one, so callers can loop over the
// result without checking the kind first.
TEST(Variant, WrongKindGivesEmptyContainerCopies) {
    EXPECT_TRUE(Variant(5).asValueMap().empty());
    EXPECT_TRUE(Variant("x").asValueVector().empty());
    EXPECT_TRUE(Variant().asIntKeyMap().empty());
}
