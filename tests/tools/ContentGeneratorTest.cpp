// rivtan-content as a program: the same sources give the same bytes, a second run skips what
// is up to date, and a malformed source is reported with its file and line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>

#include "TempDir.h"

namespace {

namespace fs = std::filesystem;

// The sources, and the pack built from them, which must already exist for the comparison below.
const std::string kTool = RIVTAN_BUILD_DIR "/tools/rivtan-content";
const std::string kContent = RIVTAN_SOURCE_DIR "/content";
const std::string kPack = RIVTAN_BUILD_DIR "/data";

// One output of every kind of job, kept small: the sanitizer build runs this too.
const std::string kSample =
    "common/common.plist,bg/scene_2.jpg,npcEmote/npc_101.png,npcEmote/npcEmote_101.plist,fonts/font_5.fnt,"
    "music/bgm_22.mp3,music/bgm_2.mp3,csv/102.csv,csv/name.csv,chapterDetails.plist,animate_1_ipad.csb,"
    "emotePosition.plist,level/cha_thumb_1_1.jpg,particle/newChapterLight.plist";

// A missing file reads as empty, so in the comparisons below it shows up as a difference.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct ToolRun {
    int status;
    std::string err;
};

// `extra` is pasted into the command unquoted and may hold several options. Only standard error is
// captured, and the next call overwrites it.
ToolRun generate(const TempDir& scratch, const std::string& content, const std::string& out, const std::string& extra = "") {
    std::string line = kTool + " --content " + content + " --out " + out + " " + extra + " 2>" + scratch.file("stderr");
    int status = std::system(line.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(scratch.file("stderr"))};
}

// Every generated file of `dir` by name, the stamp file left out.
std::map<std::string, std::string> filesOf(const std::string& dir) {
    // Keyed by the path relative to `dir`, so that trees in different folders can be compared name
    // by name.
    std::map<std::string, std::string> out;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (!entry.is_regular_file() || entry.path().filename() == ".content-stamps") continue;
        out[fs::relative(entry.path(), dir).generic_string()] = readFile(entry.path().string());
    }
    return out;
}

TEST(ContentGenerator, TwoRunsGiveIdenticalFilesAndTheSecondSkipsThem) {
    TempDir scratch;
    std::string a = scratch.file("a"), b = scratch.file("b");
    ASSERT_EQ(generate(scratch, kContent, a, "--only " + kSample).status, 0);
    // One run uses the default number of jobs and the other a single one, so the bytes must not
    // depend on the order in which jobs finish.
    ASSERT_EQ(generate(scratch, kContent, b, "--only " + kSample + " --jobs 1").status, 0);
    auto first = filesOf(a), second = filesOf(b);
    // kSample names 14 files. At least 15 are expected because a job can write more than the file
    // it was asked for.
    EXPECT_GE(first.size(), 15u);
    EXPECT_EQ(first.size(), second.size());
    for (const auto& [name, bytes] : first) {
        // count() comes first, as second[name] would add an empty entry for a missing name.
        // Together with the equal sizes this proves that both runs made the same set of files.
        EXPECT_TRUE(second.count(name) && second[name] == bytes) << name << " differs between two runs";
        // The full pack of the build was made by the same tool: a part made alone is the same.
        EXPECT_EQ(readFile(kPack + "/" + name), bytes) << name << " differs from build/data";
    }

    ToolRun again = generate(scratch, kContent, a, "--only " + kSample);
    EXPECT_EQ(again.status, 0);
    // The leading space matters: without it "10 made" would match as well.
    EXPECT_NE(again.err.find(" 0 made"), std::string::npos) << again.err;
    // The sources are unchanged, so this checks that a lost output is noticed and that it alone is
    // made again.
    fs::remove(a + "/bg/scene_2.jpg");
    ToolRun repair = generate(scratch, kContent, a, "--only " + kSample);
    EXPECT_NE(repair.err.find(" 1 made"), std::string::npos) << repair.err;
    EXPECT_EQ(readFile(a + "/bg/scene_2.jpg"), second["bg/scene_2.jpg"]);
}

TEST(ContentGenerator, NamesTheFileAndLineOfAMalformedSource) {
    struct Case {
        const char* file;
        // Takes the whole text of the source and returns the broken one.
        std::function<std::string(const std::string&)> edit;
        const char* expected;
    };
    const Case cases[] = {
        {"story/101.csv",
         [](const std::string& text) {
             size_t at = text.find("\n", text.find("\n", text.find("\n") + 1) + 1);
             return text.substr(0, at + 1) + "4,say,0,,101,too few columns\n" + text.substr(at + 1);
         },
         "content/story/101.csv:4: \"say\" needs 8 columns"},
        {"story/102.csv", [](const std::string& text) { return text + "19,dance,0,,,,,,\n"; },
         "content/story/102.csv:19: unknown action \"dance\""},
        {"pictures.txt", [](const std::string& text) { return "picture bg/x.jpg draw=nosuch size=8x8\n" + text; },
         "content/pictures.txt:1: unknown drawer draw=nosuch"},
        {"characters.txt", [](const std::string& text) { return "character 7 name=甲 coatcolor=#12\n" + text; },
         "content/characters.txt:1: coatcolor"},
        {"chapters.json", [](const std::string& text) { return "{\n\"chapters\": [\n,\n" + text; },
         "content/chapters.json:3: not valid JSON"},
        {"sounds.txt", [](const std::string& text) { return text + "effect 99 kind=kazoo\n"; }, "unknown kind=kazoo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TempDir scratch;
        std::string content = scratch.file("content");
        // Every case breaks its own full copy, so the real sources stay untouched and one fault
        // cannot hide another.
        fs::copy(kContent, content, fs::copy_options::recursive);
        std::string path = content + "/" + c.file;
        std::string edited = c.edit(readFile(path));
        std::ofstream(path, std::ios::binary | std::ios::trunc) << edited;
        ToolRun run = generate(scratch, content, scratch.file("out"));
        EXPECT_EQ(run.status, 1);
        // The expected text starts at "content/" because the scratch folder in front of it has a
        // random name.
        EXPECT_NE(run.err.find(c.expected), std::string::npos) << run.err;
        // The intact sources do produce this file, as the sample above shows, so its absence means
        // that the run stopped before writing it.
        EXPECT_FALSE(fs::exists(scratch.file("out") + "/chapterDetails.plist")) << "nothing is made from broken sources";
    }
}

}  // namespace
