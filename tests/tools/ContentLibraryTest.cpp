// The content library's writers, read back by the game's own readers where the game has one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include "AtlasPacker.h"
#include "ContentError.h"
#include "CsvCipher.h"
#include "CsvParse.h"
#include "Mp3Encoder.h"
#include "PlistValue.h"
#include "Recipe.h"
#include "SoundSynth.h"
#include "TempDir.h"
#include "engine/PlistReader.h"

namespace {

// The stream is binary so that the "\r\n" and enciphered bytes the tests compare come through
// unchanged. A file that can't be opened gives an empty string, not an error.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ContentLibrary, PlistXmlReadsBackThroughTheGameReader) {
    // One value of each kind goes through the writer: text with XML markup characters, a negative
    // whole number, a fraction, a boolean, a list holding non-ASCII text and an empty map.
    auto json = nlohmann::ordered_json::parse(
        R"({"name": "a <b> & c", "count": -3, "ratio": 0.25, "on": true, "list": [1, "二"], "empty": {}})");
    rv::Variant back = rv::PlistReader::parse(rvc::PlistValue::fromJson(json).toXml());
    ASSERT_EQ(back.getType(), rv::Variant::Type::Map);
    rv::VariantMap map = back.asValueMap();
    EXPECT_EQ(map["name"].asString(), "a <b> & c");
    EXPECT_EQ(map["count"].asInt(), -3);
    EXPECT_DOUBLE_EQ(map["ratio"].asDouble(), 0.25);
    EXPECT_TRUE(map["on"].asBool());
    ASSERT_EQ(map["list"].asValueVector().size(), 2u);
    EXPECT_EQ(map["list"].asValueVector()[1].asString(), "二");
    // An empty object must keep its type and not come back as a missing or null value.
    EXPECT_EQ(map["empty"].getType(), rv::Variant::Type::Map);
    // JSON null is refused even inside a list, and with std::invalid_argument, not the
    // ContentError the other writers throw.
    EXPECT_THROW(rvc::PlistValue::fromJson(nlohmann::ordered_json::parse("[null]")), std::invalid_argument);
}

TEST(ContentLibrary, AtlasFramesNeitherOverlapNorLeaveTheSheet) {
    TempDir dir;
    rvc::AtlasPacker packer;
    // The remainders spread the sizes over widths 10 to 99 and heights 8 to 77 while keeping them
    // the same on each run. For i = 3 the canvas is 10 + 111 % 90 = 31 wide and 8 + 159 % 70 = 27
    // high.
    for (int i = 0; i < 40; ++i)
        packer.add("f" + std::to_string(i) + ".png", std::make_unique<rvc::Canvas>(10 + (i * 37) % 90, 8 + (i * 53) % 70));
    // A second picture under a used name is refused at add(), and the count of 40 at the end shows
    // that the refusal left the sheet as it was.
    EXPECT_THROW(packer.add("f3.png", std::make_unique<rvc::Canvas>(4, 4)), rvc::ContentError);
    packer.write(dir.file("sheet.plist"));

    rv::VariantMap root = rv::PlistReader::parse(readFile(dir.file("sheet.plist"))).asValueMap();
    EXPECT_EQ(root["metadata"].asValueMap()["textureFileName"].asString(), "sheet.png");
    std::string sheetSize = root["metadata"].asValueMap()["size"].asString();
    int sw = 0, sh = 0;
    ASSERT_EQ(std::sscanf(sheetSize.c_str(), "{%d,%d}", &sw, &sh), 2);
    struct Box {
        int x, y, w, h;
    };
    std::vector<Box> boxes;
    for (auto& [name, frame] : root["frames"].asValueMapRef()) {
        rv::VariantMap f = frame.asValueMap();
        Box b{};
        ASSERT_EQ(std::sscanf(f["frame"].asString().c_str(), "{{%d,%d},{%d,%d}}", &b.x, &b.y, &b.w, &b.h), 4);
        // Equal sizes mean that a frame is stored whole, with no trimmed border to restore.
        EXPECT_EQ(f["sourceSize"].asString(), "{" + std::to_string(b.w) + "," + std::to_string(b.h) + "}");
        EXPECT_FALSE(f["rotated"].asBool());
        EXPECT_TRUE(b.x >= 0 && b.y >= 0 && b.x + b.w <= sw && b.y + b.h <= sh) << name;
        // Two boxes overlap when each begins before the other ends on both axes. Edges that only
        // touch pass: with x = 0, w = 10 beside x = 10, the test 10 < 10 is false. Comparing with
        // the earlier boxes alone still covers each pair once.
        for (const Box& o : boxes)
            EXPECT_FALSE(b.x < o.x + o.w && o.x < b.x + b.w && b.y < o.y + o.h && o.y < b.y + b.h) << name << " overlaps";
        boxes.push_back(b);
    }
    EXPECT_EQ(boxes.size(), 40u);
}

TEST(ContentLibrary, EncipheredCsvReadsBackLineByLineInTheGame) {
    TempDir dir;
    // The input mixes "\n" and "\r\n" on purpose. The writer brings both to "\r\n" and drops the
    // last line end, as the next check shows.
    std::string enciphered = rvc::encipherCsv("id,name\n12,铜钥匙\r\n13,lamp\n");
    EXPECT_EQ(rvc::decipherCsv(enciphered), "id,name\r\n12,铜钥匙\r\n13,lamp");
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the game's reader opens the file.
    std::ofstream(dir.file("name.csv"), std::ios::binary) << enciphered;
    rv::VariantList rows = CsvParse::creatWithArray(dir.file("name.csv").c_str());
    ASSERT_EQ(rows.size(), 2u) << "a final line end must not come back as an empty row";
    EXPECT_EQ(rows[0].asValueVector()[1].asString(), "铜钥匙");
    // The length is given because a string built from the bare literal would end at the zero byte
    // and hold only "a".
    EXPECT_THROW(rvc::encipherCsv(std::string("a\0b", 3)), rvc::ContentError);
}

TEST(ContentLibrary, RecipeLinesAndTheirFaults) {
    auto lines = rvc::parseRecipe(
        "# a comment\n\nframe a.png draw=button text=\"两 个\" color=#ff8000 # trailing note\n", "r.txt");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].line, 3);
    EXPECT_EQ(lines[0].word(0), "a.png");
    EXPECT_EQ(lines[0].get("text"), "两 个");
    // The green part of ff8000 is hex 80, which is 128 of 255.
    EXPECT_DOUBLE_EQ(lines[0].color("color", {}).g, 128 / 255.0);
    EXPECT_EQ(lines[0].values.size(), 3u);

    struct Case {
        const char* text;
        // Left null where parseRecipe itself must throw; otherwise it makes the call on the parsed
        // line that must fail.
        std::function<void(const rvc::RecipeLine&)> use;
        const char* message;
    };
    const Case cases[] = {
        {"\nx a=1 a=2\n", nullptr, "r.txt:2: the setting a= is given twice"},
        {"x text=\"open\n", nullptr, "r.txt:1: a quoted value is not closed"},
        {"x size=12\n", [](const rvc::RecipeLine& l) { l.size("size"); }, "r.txt:1: size=12 is not a size"},
        {"x colour=red\n", [](const rvc::RecipeLine& l) { l.allowOnly({"color"}); }, "r.txt:1: \"x\" has no setting colour="},
        {"x n=1.5\n", [](const rvc::RecipeLine& l) { l.integer("n"); }, "r.txt:1: n=1.5 is not a whole number"},
    };
    for (const Case& c : cases) {
        try {
            auto parsed = rvc::parseRecipe(c.text, "r.txt");
            if (c.use) c.use(parsed.at(0));
            // Reached only when nothing was thrown. ADD_FAILURE records the failure and lets the
            // loop go on to the next case.
            ADD_FAILURE() << c.text << " was accepted";
        } catch (const rvc::ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(ContentLibrary, SoundsAreRepeatableDistinctMp3s) {
    rvc::EffectRecipe click, coin;
    coin.kind = "coin";
    std::string a = rvc::encodeMp3(rvc::synthesizeEffect(click), rvc::kSoundRate);
    // Both steps run afresh, so a random seed or a time stamp in either the synthesis or the
    // encoder would show up here.
    EXPECT_EQ(a, rvc::encodeMp3(rvc::synthesizeEffect(click), rvc::kSoundRate));
    EXPECT_NE(a, rvc::encodeMp3(rvc::synthesizeEffect(coin), rvc::kSoundRate));
    ASSERT_GT(a.size(), 2u);
    // An MPEG audio frame opens with eleven set bits: all of the first byte and the top three of
    // the second, hence the mask 0xe0.
    EXPECT_EQ(static_cast<unsigned char>(a[0]), 0xff);
    EXPECT_EQ(static_cast<unsigned char>(a[1]) & 0xe0, 0xe0);
    rvc::MusicRecipe calm, battle;
    battle.mood = "battle";
    // Equal bar counts leave the mood as the only setting in which the two recipes differ.
    calm.bars = battle.bars = 2;
    EXPECT_NE(rvc::synthesizeMusic(calm), rvc::synthesizeMusic(battle));
    EXPECT_THROW(rvc::synthesizeMusic(rvc::MusicRecipe{"jazz"}), rvc::ContentError);
}

}  // namespace
