/*
 * Checks that an animation description survives writing and reading, and that invalid or damaged
 * input is turned down with a log line. sample() builds a rich description; the tests write it,
 * edit its JSON form or corrupt its MessagePack bytes, then hand the result to AnimationFile for
 * parsing or to AnimationLoader for building nodes and timelines. The fixture points the FileUtils
 * singleton at its own temporary directory, so files are written by full path and read back by
 * bare name. Several cases address nodes, tracks and events by index, so reordering sample()
 * changes what they break.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>

#include "LogCapture.h"
#include "TempDir.h"
#include "engine/AnimationFile.h"
#include "engine/AnimationLoader.h"
#include "engine/FileUtils.h"

using namespace rv;
using Json = nlohmann::ordered_json;
using Ease = AnimationFile::Ease;

namespace {

// Every kind of node and every kind of channel, with values away from the defaults.
AnimationFile sample() {
    AnimationFile file;
    file.root.name = "root";
    file.root.tag = 7;

    // hero takes its picture from an image file and star from a frame in an atlas, which covers
    // both ways of naming a sprite's picture. One malformed case relies on hero having no frame to
    // fall back on once its image is erased.
    AnimationFile::NodeDesc hero;
    hero.type = AnimationFile::NodeType::Sprite;
    hero.name = "hero";
    hero.image = "story/hero.png";
    hero.position = Vec2(100.5f, -20);
    hero.anchor = Vec2(0, 1);
    hero.scale = Vec2(2, 0.5f);
    hero.rotation = -30;
    hero.opacity = 128;
    hero.color = Color3B(10, 20, 30);
    hero.visible = false;
    hero.zOrder = -3;

    AnimationFile::NodeDesc star;
    star.type = AnimationFile::NodeType::Sprite;
    star.name = "star";
    star.frame = "star.png";
    star.atlas = "fx/fx.plist";

    // The labels differ in a similar way: caption has a named font with a size, counter a bitmap
    // font file. The non-ASCII text must also come through both encodings unchanged.
    AnimationFile::NodeDesc caption;
    caption.type = AnimationFile::NodeType::Label;
    caption.name = "caption";
    caption.text = "第一章";
    caption.font = "Helvetica-Bold";
    caption.fontSize = 40;

    AnimationFile::NodeDesc counter;
    counter.type = AnimationFile::NodeType::Label;
    counter.name = "counter";
    counter.text = "00:30";
    counter.bitmapFont = "fonts/font_1.fnt";

    // The lists take copies, so star must be complete before it goes into hero, and hero must have
    // its child before it goes into the root.
    hero.children = {star};
    file.root.children = {hero, caption, counter};

    // 90 frames at 30 a second last three seconds. The duration also bounds the events: one on
    // frame 91 is refused.
    file.timeline.frameRate = 30;
    file.timeline.duration = 90;
    AnimationFile::Track track;
    track.node = "hero";
    // Frames must strictly rise within a channel; a second key on frame 0 would be refused.
    track.position = {
        {0, Vec2(0, 0), Ease::EaseIn}, {45, Vec2(10, 20), Ease::EaseInOut}, {90, Vec2(5, 5), Ease::Linear}};
    track.scale = {{0, Vec2(1, 1), Ease::EaseOut}, {90, Vec2(2, 3), Ease::Linear}};
    // A channel may hold a single key and need not start at frame 0.
    track.rotation = {{10, 90, Ease::Constant}};
    track.opacity = {{0, 0, Ease::Linear}, {30, 255, Ease::Linear}};
    track.visible = {{0, false, Ease::Linear}, {5, true, Ease::Linear}};
    AnimationFile::Track starTrack;
    starTrack.node = "star";
    starTrack.rotation = {{0, 0, Ease::Linear}, {90, 720, Ease::Linear}};
    file.timeline.tracks = {track, starTrack};
    // Events may be out of frame order and may share a frame. The malformed cases count in this
    // order, so events[0] is the one on frame 60, not the earliest.
    file.timeline.events = {{60, "effect_30"}, {0, "music_5"}, {60, "flash"}};
    return file;
}

// Encodes JSON straight to bytes, bypassing AnimationFile::write, which refuses an invalid
// description and so could not produce the broken files.
std::string msgpack(const Json& json) {
    std::vector<uint8_t> bytes = Json::to_msgpack(json);
    return std::string(bytes.begin(), bytes.end());
}

class AnimationFileTest : public ::testing::Test {
protected:
    void SetUp() override { FileUtils::getInstance()->setSearchPaths({dir.path()}); }

    void writeBytes(const std::string& name, const std::string& bytes) {
        // Binary mode keeps newline bytes inside the data from being translated. The temporary
        // stream closes at the end of the statement, so the bytes are on disk before a test loads
        // them.
        std::ofstream(dir.file(name), std::ios::binary) << bytes;
    }

    TempDir dir;
};

}  // namespace

TEST_F(AnimationFileTest, WrittenFileReadsBackTheSameDescription) {
    AnimationFile original = sample();
    ASSERT_TRUE(original.write(dir.file("animate_1_ipad.csb")));
    std::optional<AnimationFile> read = AnimationFile::read("animate_1_ipad.csb");
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, original);

    // The same round trip through indented JSON text, without a file. The error is streamed into
    // the assertion so that a failure names the member at fault.
    std::string error;
    std::optional<AnimationFile> fromText = AnimationFile::fromJsonText(original.toJson().dump(2), error);
    ASSERT_TRUE(fromText) << error;
    EXPECT_EQ(*fromText, original);
    EXPECT_EQ(original.toJson()["format"], "rivtan-animation");
    EXPECT_EQ(original.toJson()["version"], 1);
}

TEST_F(AnimationFileTest, WriterRefusesADescriptionTheLoaderWouldRefuse) {
    AnimationFile file = sample();
    // No node in the tree has this name, so the track has nothing to drive.
    file.timeline.tracks[0].node = "nobody";
    LogCapture log;
    EXPECT_FALSE(file.write(dir.file("bad.csb")));
    EXPECT_TRUE(log.contains("timeline.tracks[0].node"));
    // The refusal must come before anything appears at the target path.
    EXPECT_FALSE(FileUtils::getInstance()->isFileExist("bad.csb"));
}

// The example in docs/formats.md is a real document.
TEST_F(AnimationFileTest, DocumentedExampleIsValid) {
    // The path starts from this source file, not the working directory. If the document can't be
    // opened the text stays empty, and the assertion on the heading fails.
    std::ifstream doc(std::filesystem::path(__FILE__).parent_path() / "../../docs/formats.md");
    std::stringstream text;
    text << doc.rdbuf();
    std::string all = text.str();
    size_t section = all.find("## Animation files (.csb)");
    ASSERT_NE(section, std::string::npos);
    size_t begin = all.find("```json\n", section);
    ASSERT_NE(begin, std::string::npos);
    // Skips the opening fence: three backticks, "json" and the newline make 8 characters.
    begin += 8;
    size_t end = all.find("```", begin);
    std::string error;
    std::optional<AnimationFile> file = AnimationFile::fromJsonText(all.substr(begin, end - begin), error);
    ASSERT_TRUE(file) << error;
    EXPECT_FALSE(file->timeline.events.empty());
    EXPECT_FALSE(file->timeline.tracks.empty());
}

// Each broken document: no tree, no timeline, one log line naming the bad member.
TEST_F(AnimationFileTest, MalformedDocumentsGiveNothingAndOneLogLine) {
    // breakIt damages one valid JSON document in place; path is the prefix the resulting error
    // must have.
    struct Case {
        const char* name;
        std::function<void(Json&)> breakIt;
        const char* path;  // starts the error
    };
    // Indices refer to sample(): children[0] is hero, children[1] caption, tracks[0] drives hero
    // and tracks[1] star. Some cases sit right at a limit: frame 91 is one past the duration of
    // 90, and moving position[1] to frame 0 only makes it equal to position[0], which already
    // counts as out of order. A tag of 1 << 40 doesn't fit in 32 bits and must be refused, not cut
    // down.
    const Case cases[] = {
        {"other format", [](Json& j) { j["format"] = "something-else"; }, "format:"},
        {"newer version",
         [](Json& j) {
             // The added member is unknown as well, yet the error must be about the version. The
             // version therefore has to be checked before unknown members are.
             j["version"] = 2;
             j["sounds"] = Json::array();
         },
         "version: 2 is not"},
        {"version as text", [](Json& j) { j["version"] = "1"; }, "version:"},
        {"no version", [](Json& j) { j.erase("version"); }, "version: missing"},
        {"no root", [](Json& j) { j.erase("root"); }, "root: missing"},
        {"no timeline", [](Json& j) { j.erase("timeline"); }, "timeline: missing"},
        {"node without type", [](Json& j) { j["root"]["children"][1].erase("type"); },
         "root.children[1].type: missing"},
        {"unknown node type", [](Json& j) { j["root"]["type"] = "button"; }, "root.type:"},
        {"position as text", [](Json& j) { j["root"]["children"][0]["position"] = "1,2"; },
         "root.children[0].position:"},
        {"position of three",
         [](Json& j) {
             j["root"]["position"] = {1, 2, 3};
         },
         "root.position:"},
        {"opacity too high", [](Json& j) { j["root"]["opacity"] = 300; }, "root.opacity:"},
        {"colour channel negative",
         [](Json& j) {
             j["root"]["color"] = {1, -2, 3};
         },
         "root.color[1]:"},
        {"tag too large", [](Json& j) { j["root"]["tag"] = 1LL << 40; }, "root.tag:"},
        {"sprite without picture", [](Json& j) { j["root"]["children"][0].erase("image"); },
         "root.children[0]:"},
        {"children not a list", [](Json& j) { j["root"]["children"] = Json::object(); }, "root.children:"},
        {"misspelt member", [](Json& j) { j["root"]["rotaton"] = 5; }, "root.rotaton: unknown member"},
        {"zero frame rate", [](Json& j) { j["timeline"]["frameRate"] = 0; }, "timeline.frameRate:"},
        {"negative duration", [](Json& j) { j["timeline"]["duration"] = -1; }, "timeline.duration:"},
        {"frame as float", [](Json& j) { j["timeline"]["events"][0]["frame"] = 1.5; },
         "timeline.events[0].frame:"},
        {"event after the end", [](Json& j) { j["timeline"]["events"][0]["frame"] = 91; },
         "timeline.events[0].frame:"},
        {"event without text", [](Json& j) { j["timeline"]["events"][1].erase("text"); },
         "timeline.events[1].text: missing"},
        {"track of nobody", [](Json& j) { j["timeline"]["tracks"][1]["node"] = "ghost"; },
         "timeline.tracks[1].node:"},
        {"two tracks of one node", [](Json& j) { j["timeline"]["tracks"][1]["node"] = "hero"; },
         "timeline.tracks[1].node:"},
        {"keyframes out of order", [](Json& j) { j["timeline"]["tracks"][0]["position"][1]["frame"] = 0; },
         "timeline.tracks[0].position[1].frame:"},
        {"unknown ease", [](Json& j) { j["timeline"]["tracks"][0]["scale"][0]["ease"] = "bounce"; },
         "timeline.tracks[0].scale[0].ease:"},
        {"ease on visibility", [](Json& j) { j["timeline"]["tracks"][0]["visible"][0]["ease"] = "linear"; },
         "timeline.tracks[0].visible[0].ease: unknown member"},
        {"visibility as number", [](Json& j) { j["timeline"]["tracks"][0]["visible"][0]["value"] = 1; },
         "timeline.tracks[0].visible[0].value:"},
        {"not an object",
         [](Json& j) {
             j = Json::array({1, 2});
         },
         "document:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh document per case, so that one case's damage doesn't carry over to the next.
        Json json = sample().toJson();
        c.breakIt(json);
        std::string error;
        EXPECT_FALSE(AnimationFile::fromJson(json, error));
        // rfind with position 0 can match only at the start, which makes this a prefix test.
        EXPECT_EQ(error.rfind(c.path, 0), 0u) << error;

        writeBytes("broken.csb", msgpack(json));
        LogCapture log;
        AnimationLoader::Loaded loaded = AnimationLoader::load("broken.csb");
        EXPECT_EQ(loaded.node, nullptr);
        EXPECT_EQ(loaded.timeline, nullptr);
        // One line although both a tree and a timeline were asked for. It has to be an assertion
        // that stops the test, because the next check reads lines()[0].
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find("Animation: broken.csb: " + std::string(c.path)), std::string::npos)
            << log.lines()[0];
    }
}

TEST_F(AnimationFileTest, BytesThatAreNotADocumentGiveNothingAndOneLogLine) {
    std::string good = sample().toMsgpack();
    // In MessagePack 0x05 is a whole document, the number 5, so it parses but isn't an object.
    // 0x91 opens an array of one element, so 100000 of them nest that deep and would exhaust a
    // reader that recursed without a limit. 0xdb announces a length in the next four bytes, here
    // far more than the three that follow. "abc" is a separate literal because a hex escape would
    // swallow its letters as further digits.
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"truncated", good.substr(0, good.size() / 2)},
        {"one byte short", good.substr(0, good.size() - 1)},
        {"trailing garbage", good + "x"},
        {"JSON text", sample().toJson().dump()},
        {"a bare number", std::string(1, '\x05')},
        {"deeply nested arrays", std::string(100000, '\x91')},
        {"a string claiming 4 GB", std::string("\xdb\xff\xff\xff\xff", 5) + "abc"},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        writeBytes("bytes.csb", bytes);
        LogCapture log;
        EXPECT_EQ(AnimationLoader::createNode("bytes.csb"), nullptr);
        EXPECT_EQ(log.lines().size(), 1u);
        EXPECT_TRUE(log.contains("Animation: bytes.csb:"));
    }
    // An absent file is reported differently from an unreadable one: the message says it can't be
    // found.
    LogCapture log;
    EXPECT_EQ(AnimationLoader::createTimeline("absent.csb"), nullptr);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("Animation: cannot find absent.csb"));
}

// Damaged and random bytes never crash the reader, and whatever reads builds and plays.
TEST_F(AnimationFileTest, DamagedBytesNeverCrash) {
    std::string good = sample().toMsgpack();
    // The fixed seed repeats the same damage on every run, so a failure can be reproduced.
    std::mt19937 random(1234);
    // Gives 0 to n - 1; n must not be 0, as it is the divisor.
    auto below = [&](size_t n) { return static_cast<size_t>(random() % n); };
    int accepted = 0;
    for (int i = 0; i < 3000; ++i) {
        std::string bytes;
        // One round in four uses up to 299 purely random bytes. The others overwrite one to four
        // bytes of a good file, which gets further into the parser.
        if (i % 4 == 0) {
            bytes.resize(below(300));
            for (char& b : bytes) b = static_cast<char>(random());
        } else {
            bytes = good;
            for (size_t flips = 1 + below(4); flips > 0; --flips)
                bytes[below(bytes.size())] = static_cast<char>(random());
            // The new size is below the old one, so this cuts at least one byte and may leave
            // none.
            if (i % 3 == 0) bytes.resize(below(bytes.size()));
        }
        std::string error;
        std::optional<AnimationFile> file = AnimationFile::fromMsgpack(bytes, error);
        if (!file) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        ++accepted;
        // Swallows loader messages, such as those for sample()'s pictures, which don't exist here.
        // Being declared before the tree and timeline, it is destroyed after them.
        LogCapture quiet;
        Ptr<Node> tree = AnimationLoader::createNode(*file);
        Ptr<AnimationTimeline> timeline = AnimationLoader::createTimeline(*file);
        ASSERT_NE(tree, nullptr);
        tree->runAction(timeline);
        timeline->gotoFrameAndPlay(0);
        // Steps the timeline by hand for five sixtieths of a second; no Director is involved.
        for (int f = 0; f < 5; ++f) timeline->step(1.0f / 60);
        tree->stopAllActions();
    }
    // Some damage only changes values; those files must still read.
    EXPECT_GT(accepted, 0);
}
