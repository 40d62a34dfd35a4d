// The generated demo pack (build/data) against what the game asks for: every name of
// content/manifest.txt, every atlas frame, and everything the tables and scripts name in turn.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "CsvCipher.h"
#include "CsvParse.h"
#include "engine/PlistReader.h"

namespace {

// Both roots end in a slash, so the helpers can append a pack name directly.
const std::string kPack = RIVTAN_BUILD_DIR "/data/";
const std::string kContent = RIVTAN_SOURCE_DIR "/content/";

// A missing file reads as an empty string, so the callers notice it by failed checks on the
// content and not by an exception.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool exists(const std::string& name) { return std::filesystem::is_regular_file(kPack + name); }

// A plist whose root is not a map gives an empty map. That lets the tests ask any plist for
// "frames" and simply get no for the others; a list such as sectionID.plist has to be parsed
// directly.
rv::VariantMap readMap(const std::string& name) {
    rv::Variant v = rv::PlistReader::parse(readFile(kPack + name));
    return v.getType() == rv::Variant::Type::Map ? v.asValueMap() : rv::VariantMap{};
}

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> out;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, separator)) out.push_back(part);
    // getline gives no part after a final separator, so the empty last field is added by hand:
    // "a,b," becomes "a", "b" and "". Field counts and indexes in the scripts depend on it. An
    // empty text gives no parts at all.
    if (!text.empty() && text.back() == separator) out.push_back("");
    return out;
}

// Width and height from a PNG's header.
std::pair<int, int> pngSize(const std::string& name) {
    std::string head = readFile(kPack + name).substr(0, 24);
    // A missing or cut-off picture counts as 0 by 0, and then no frame of positive size can lie
    // inside it.
    if (head.size() < 24) return {0, 0};
    // PNG stores its numbers with the highest byte first: 00 00 04 80 is 4 * 256 + 128 = 1152. The
    // casts to uint8_t keep bytes from 0x80 up from turning negative where char is signed. Width
    // stands at byte 16, height at byte 20.
    auto be = [&](size_t at) {
        return (static_cast<uint8_t>(head[at]) << 24) | (static_cast<uint8_t>(head[at + 1]) << 16) |
               (static_cast<uint8_t>(head[at + 2]) << 8) | static_cast<uint8_t>(head[at + 3]);
    };
    return {static_cast<int>(be(16)), static_cast<int>(be(20))};
}

// The frame names of an atlas and whether each lies inside its texture.
std::map<std::string, bool> framesOf(const std::string& plist) {
    std::map<std::string, bool> out;
    rv::VariantMap root = readMap(plist);
    std::string texture = root["metadata"].asValueMap()["textureFileName"].asString();
    // The texture name in the metadata is relative to the plist's own folder, so that folder is
    // put in front unless the plist lies at the root of the pack.
    std::string dir = std::filesystem::path(plist).parent_path().string();
    auto [w, h] = pngSize(dir.empty() ? texture : dir + "/" + texture);
    for (auto& [name, frame] : root["frames"].asValueMapRef()) {
        int x, y, fw, fh;
        std::string rect = frame.asValueMap()["frame"].asString();
        // The numbers are set only if all four were read. Testing parsed first in the next line
        // keeps unset ones from being used.
        bool parsed = std::sscanf(rect.c_str(), "{{%d,%d},{%d,%d}}", &x, &y, &fw, &fh) == 4;
        out[name] = parsed && x >= 0 && y >= 0 && fw > 0 && fh > 0 && x + fw <= w && y + fh <= h;
    }
    return out;
}

std::set<char32_t> fontCharacters(const std::string& fnt) {
    std::set<char32_t> out;
    std::stringstream lines(readFile(kPack + fnt));
    std::string line;
    // The prefix is eight characters long and stoul stops at the first non-digit, so "char id=65
    // x=3" gives 65. A "chars count=" line does not match, because an 's' stands where the space
    // should be.
    while (std::getline(lines, line))
        if (line.rfind("char id=", 0) == 0) out.insert(static_cast<char32_t>(std::stoul(line.substr(8))));
    return out;
}

// Expects valid UTF-8: the first byte of a sequence alone decides how many bytes follow.
std::u32string utf32(const std::string& text) {
    std::u32string out;
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        int extra = c < 0x80 ? 0 : c < 0xe0 ? 1 : c < 0xf0 ? 2 : 3;
        // The shift leaves just the payload bits of the first byte: five, four or three for one,
        // two or three following bytes. For E7 AC AC it keeps 7, and adding six bits twice gives
        // 0x7B2C, the character 第.
        char32_t code = extra == 0 ? c : c & (0x3f >> extra);
        // The bound on i + k stops a sequence cut off at the end of the text from reading past it.
        for (int k = 1; k <= extra && i + k < text.size(); ++k) code = (code << 6) | (text[i + k] & 0x3f);
        out += code;
        i += extra + 1;
    }
    return out;
}

// Rows of the enciphered story script "csv/N.csv", split at commas as the game splits them.
std::vector<std::vector<std::string>> script(int event) {
    std::vector<std::vector<std::string>> rows;
    std::string plain = rvc::decipherCsv(readFile(kPack + "csv/" + std::to_string(event) + ".csv"));
    // Cutting at '\r' leaves the '\n' of each line end at the start of the next line, so it is
    // removed before the fields are split. Otherwise it would stick to the first field.
    for (const std::string& line : split(plain, '\r')) {
        std::string clean;
        for (char c : line)
            if (c != '\n') clean += c;
        rows.push_back(split(clean, ','));
    }
    return rows;
}

TEST(ContentPack, HoldsEveryNameOfTheManifestAndEveryAtlasFrame) {
    // In the manifest a line starting in the first column names a file of the pack, an indented
    // line names a frame of the last atlas above it, and '#' starts a comment.
    std::stringstream manifest(readFile(kContent + "manifest.txt"));
    ASSERT_FALSE(manifest.str().empty()) << "content/manifest.txt is missing";
    std::string line, atlas;
    std::map<std::string, bool> frames;
    int checked = 0;
    while (std::getline(manifest, line)) {
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == ' ') {
            std::string frame = line.substr(line.find_first_not_of(' '));
            ASSERT_FALSE(atlas.empty()) << frame << " is listed before any atlas";
            // The count must come before the lookup below, since operator[] adds a missing frame
            // with the value false. A missing frame therefore fails both checks.
            EXPECT_TRUE(frames.count(frame)) << atlas << " lacks the frame " << frame;
            EXPECT_TRUE(frames[frame]) << atlas << ": " << frame << " lies outside its texture";
            continue;
        }
        EXPECT_TRUE(exists(line)) << line << " is missing from the pack";
        ++checked;
        // The length test comes first because line.size() - 6 would wrap around for a shorter
        // name. Files that are not atlases leave the current atlas in place.
        if (line.size() > 6 && line.compare(line.size() - 6, 6, ".plist") == 0 && readMap(line).count("frames")) {
            atlas = line;
            frames = framesOf(line);
            EXPECT_FALSE(frames.empty()) << atlas;
        }
    }
    // A floor on the number of files, so that a manifest cut short can't pass by asking for
    // little. Frame lines are not counted.
    EXPECT_GT(checked, 100);
}

TEST(ContentPack, EveryAtlasFrameLiesInsideItsTexture) {
    // Walks the pack itself, so atlases and frames that the manifest does not list are checked as
    // well.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(kPack)) {
        if (entry.path().extension() != ".plist") continue;
        // framesOf and readMap put kPack in front themselves, so they need the path relative to
        // the pack, with forward slashes.
        std::string name = std::filesystem::relative(entry.path(), kPack).generic_string();
        if (!readMap(name).count("frames")) continue;
        for (const auto& [frame, inside] : framesOf(name)) EXPECT_TRUE(inside) << name << ": " << frame;
    }
}

// Everything a level plays, from the chapter table down to the files its scripts name.
TEST(ContentPack, EveryLevelPlaysFromItsFirstSectionToItsEnd) {
    rv::VariantMap chapters = readMap("chapterDetails.plist");
    ASSERT_EQ(chapters.size(), 11u);
    rv::VariantMap stages = readMap("stage.plist");
    rv::VariantMap hidden = readMap("hideAndSeek.plist");
    // Gathered over all chapters and compared at the end, to show that each level type and each
    // kind of price occurs somewhere and no other does.
    std::set<std::string> types, prices;
    for (int c = 1; c <= 11; ++c) {
        SCOPED_TRACE("chapter " + std::to_string(c));
        rv::VariantMap levels = chapters[std::to_string(c)].asValueMap();
        rv::VariantMap sections = readMap("sectionList_" + std::to_string(c) + ".plist");
        // Both tables use level numbers from "1" up as keys, so equal sizes are needed before the
        // loop reads them side by side.
        ASSERT_EQ(levels.size(), sections.size());
        if (c == 1)
            EXPECT_EQ(levels.size(), 11u);
        else
            EXPECT_TRUE(levels.size() >= 3 && levels.size() <= 6) << levels.size();
        for (size_t l = 1; l <= levels.size(); ++l) {
            std::string key = std::to_string(l);
            SCOPED_TRACE("level " + key);
            rv::VariantMap level = levels[key].asValueMap();
            types.insert(level["levelType"].asString());
            // A level with coinNum 0 counts as free whatever its coinType says.
            prices.insert(level["coinNum"].asInt() == 0 ? "free" : level["coinType"].asString());
            EXPECT_FALSE(level["levelName"].asString().empty());
            EXPECT_TRUE(exists("level/cha_thumb_" + std::to_string(c) + "_" + key + ".jpg"));
            rv::VariantList entries = sections[key].asValueVector();
            ASSERT_FALSE(entries.empty());
            for (size_t i = 0; i < entries.size(); ++i) {
                // An entry is a kind followed by its arguments, split at '|'. Even the closing
                // entry must have a second field.
                std::vector<std::string> f = split(entries[i].asString(), '|');
                ASSERT_GE(f.size(), 2u) << entries[i].asString();
                bool last = i + 1 == entries.size();
                // Comparing the two truth values checks both directions: the last entry must be
                // "end" or "over", and no earlier one may be, since it would cut the level short.
                EXPECT_EQ(last, f[0] == "end" || f[0] == "over") << entries[i].asString();
                if (f[0] == "story") {
                    EXPECT_FALSE(script(std::stoi(f[1])).empty()) << "csv/" << f[1] << ".csv";
                } else if (f[0] == "stage") {
                    // Asserted, not merely expected, because the lookup below would otherwise make
                    // an empty stage and report misleading missing pictures.
                    ASSERT_TRUE(stages.count(f[1])) << "fight " << f[1];
                    rv::VariantMap stage = stages[f[1]].asValueMap();
                    EXPECT_TRUE(exists("bg/scene_" + stage["scene"].asString() + ".jpg"));
                    EXPECT_TRUE(exists("attack/ghost_" + stage["monster"].asString() + ".png"));
                } else if (f[0] == "smallGamePlay") {
                    ASSERT_EQ(f.size(), 3u);
                    // The second field picks the game: "1" is a hidden-object scene looked up in
                    // hideAndSeek.plist, anything else a puzzle with a picture of its own.
                    if (f[1] == "1")
                        EXPECT_TRUE(hidden.count(f[2])) << "hidden-object scene " << f[2];
                    else
                        EXPECT_TRUE(exists("puzzle/pz_" + f[2] + ".jpg"));
                } else if (f[0] == "movie") {
                    EXPECT_TRUE(exists("animate_" + f[1] + "_ipad.csb"));
                }
            }
        }
    }
    EXPECT_EQ(types, (std::set<std::string>{"event", "fight", "game"}));
    EXPECT_EQ(prices, (std::set<std::string>{"free", "hp", "coin"}));
}

// The names a story script uses, found as the game's script checker looks for them.
TEST(ContentPack, StoryScriptsNameOnlyWhatThePackHolds) {
    // Frame names by the file name of their atlas in npcEmote, read once so that the scripts need
    // no further plist parsing.
    std::map<std::string, std::set<std::string>> expressions;
    for (const auto& entry : std::filesystem::directory_iterator(kPack + "npcEmote")) {
        std::string name = entry.path().filename().string();
        if (entry.path().extension() == ".plist")
            for (const auto& [frame, inside] : framesOf("npcEmote/" + name)) expressions[name].insert(frame);
    }
    auto hasExpression = [&](const std::string& who, const std::string& e) {
        // "0", "1" and an empty field need no frame of their own. Any other value does: character
        // 5 with expression 3 needs emote_5_3.png in npcEmote_5.plist.
        if (e == "0" || e == "1" || e.empty()) return true;
        std::string frame = "emote_" + who + "_" + e + ".png";
        // For a character without an atlas, operator[] gives an empty set, so the answer is false.
        return expressions["npcEmote_" + who + ".plist"].count(frame) != 0;
    };
    int scripts = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kPack + "csv")) {
        std::string stem = entry.path().stem().string();
        // name.csv is the table of names that shares the folder with the scripts; its stem is no
        // number and std::stoi would throw on it.
        if (stem == "name") continue;
        ++scripts;
        auto rows = script(std::stoi(stem));
        SCOPED_TRACE("csv/" + stem + ".csv");
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows.back()[1], "fin");
        for (const auto& c : rows) {
            ASSERT_GE(c.size(), 2u);
            // The second field holds the command, and the meaning of the later fields depends on
            // it. The size checks in the branches below cover the highest index each one reads.
            const std::string& k = c[1];
            if (k == "scene") {
                EXPECT_TRUE(exists("bg/scene_" + c[4] + ".jpg")) << c[4];
            }
            if (k == "cgin") {
                EXPECT_TRUE(exists("cg/cg_" + c[4] + ".jpg")) << c[4];
            }
            // Music and effects share the bgm_ prefix. An empty field names no sound, so there is
            // nothing to look for.
            if ((k == "music" || k == "effect") && !c[3].empty()) {
                EXPECT_TRUE(exists("music/bgm_" + c[3] + ".mp3")) << c[3];
            }
            if (k == "in") {
                ASSERT_GE(c.size(), 9u);
                EXPECT_TRUE(exists("npcEmote/npc_" + c[5] + ".png")) << c[5];
                EXPECT_TRUE(hasExpression(c[5], c[8])) << c[5] << " " << c[8];
            }
            if (k == "say") {
                ASSERT_GE(c.size(), 8u);
                // A line with an empty or "0" speaker needs no name picture.
                if (!c[4].empty() && c[4] != "0") {
                    EXPECT_TRUE(exists("name_" + c[4] + ".png")) << c[4];
                }
                // The expression is the part after the first '|', so "2|3" asks for expression 3.
                // A field without '|' asks for none.
                std::vector<std::string> pe = split(c[7], '|');
                if (pe.size() > 1) {
                    EXPECT_TRUE(hasExpression(c[4], pe[1])) << c[4] << " " << pe[1];
                }
            }
        }
    }
    EXPECT_GT(scripts, 30);
}

TEST(ContentPack, HiddenObjectScenesHaveTheirPicturesFramesAndNames) {
    rv::VariantMap scenes = readMap("hideAndSeek.plist");
    // Rows are looked up by item or character number, and each row is a map holding the "name"
    // column.
    rv::VariantMap names = CsvParse::creatWithMapMap((kPack + "csv/name.csv").c_str());
    ASSERT_GE(scenes.size(), 3u);
    for (auto& [id, positions] : scenes) {
        SCOPED_TRACE("scene " + id);
        EXPECT_GE(positions.asValueMapRef().size(), 20u);
        auto frames = framesOf("hideAndSeek/HideAndSeek_pic" + id + ".plist");
        auto [w, h] = pngSize("hideAndSeek/bg_" + id + ".png");
        std::map<std::string, std::string> standsAt;  // the scene tells its objects apart by number
        EXPECT_TRUE(w > 1136 && h > 852) << "the picture must be larger than the screen to scroll";
        for (auto& [pos, spot] : positions.asValueMapRef()) {
            rv::VariantMap s = spot.asValueMap();
            rv::VariantList items = s["availableItem"].asValueVector();
            EXPECT_FALSE(items.empty()) << "position " << pos;
            // Starting at -1 makes a position that can't be parsed fail the range check too.
            float x = -1, y = -1;
            EXPECT_EQ(std::sscanf(s["position"].asString().c_str(), "{%f,%f}", &x, &y), 2);
            EXPECT_TRUE(x >= 0 && y >= 0 && x < w && y < h) << s["position"].asString();
            for (const rv::Variant& item : items) {
                std::string i = item.asString();
                // emplace leaves an existing entry alone, so after a clash standsAt still holds
                // the first position and the message can name both.
                EXPECT_TRUE(standsAt.emplace(i, pos).second) << "item " << i << " at positions " << standsAt[i] << " and " << pos;
                // Each item needs two frames, one for its place in the scene and one for the item
                // alone. Item 12 at position 3 of scene 1 needs bg_1_3_12.png and bg_1_12.png.
                EXPECT_TRUE(frames.count("bg_" + id + "_" + pos + "_" + i + ".png")) << pos << " " << i;
                EXPECT_TRUE(frames.count("bg_" + id + "_" + i + ".png")) << i;
                EXPECT_FALSE(names[i].asValueMap()["name"].asString().empty()) << "no name for item " << i;
            }
        }
    }
    for (auto& [id, specials] : readMap("SpecialFindItem.plist")) {
        for (const rv::Variant& special : specials.asValueVectorRef()) {
            rv::VariantMap s = special.asValueMap();
            // An unknown scene number gives an empty map here, so a special item of a scene that
            // does not exist fails the check as well.
            rv::VariantMap positions = scenes[id].asValueMap();
            EXPECT_TRUE(positions.count(s["posID"].asString())) << "scene " << id << " special " << s["posID"].asString();
        }
    }
}

TEST(ContentPack, FontsCoverEveryCharacterTheyShow) {
    // The root of this plist is a list, which readMap would turn into an empty map, so it is
    // parsed directly.
    rv::Variant captions = rv::PlistReader::parse(readFile(kPack + "sectionID.plist"));
    std::string chapterTexts = "第章0123456789";
    // The font must cover the captions actually in the pack, so a new caption with a new character
    // fails here until the font is extended.
    for (const rv::Variant& caption : captions.asValueVector()) chapterTexts += caption.asString();
    const std::map<std::string, std::string> shown = {
        {"fonts/font_1.fnt", "0123456789/,:"}, {"fonts/font_2.fnt", "0123456789,+"},
        {"fonts/font_3.fnt", "0123456789"},    {"fonts/font_4.fnt", "0123456789"},
        {"fonts/font_5.fnt", chapterTexts},
    };
    for (const auto& [font, text] : shown) {
        std::set<char32_t> glyphs = fontCharacters(font);
        for (char32_t c : utf32(text)) EXPECT_TRUE(glyphs.count(c)) << font << " lacks U+" << std::hex << static_cast<uint32_t>(c);
        // Swaps the four characters ".fnt" for ".png". A missing page has width 0 and fails the
        // next check.
        std::string page = font.substr(0, font.size() - 4) + ".png";
        EXPECT_GT(pngSize(page).first, 0) << page;
    }
}

TEST(ContentPack, AlbumCharactersAndSoundsAreComplete) {
    for (const rv::Variant& n : rv::PlistReader::parse(readFile(kPack + "totalPhotoID.plist")).asValueVector()) {
        EXPECT_TRUE(exists("cg/cg_" + n.asString() + ".jpg")) << n.asString();
        EXPECT_TRUE(exists("cg/btn_cg_" + n.asString() + ".png")) << n.asString();
    }
    rv::VariantMap positions = readMap("emotePosition.plist");
    rv::VariantMap names = CsvParse::creatWithMapMap((kPack + "csv/name.csv").c_str());
    // Each of these character numbers needs both an emote position and a name.
    for (int id : {4, 5, 6, 9, 11, 12, 15, 18, 101, 102, 103, 201, 202, 301, 302}) {
        std::string key = std::to_string(id);
        EXPECT_TRUE(positions.count(key)) << key;
        EXPECT_FALSE(names[key].asValueMap()["name"].asString().empty()) << key;
    }
    for (const auto& entry : std::filesystem::directory_iterator(kPack + "music")) {
        std::string head = readFile(entry.path().string()).substr(0, 3);
        // An MP3 starts either with an ID3 tag or directly with a frame, whose first eleven bits
        // are set. The size is tested first so that the bytes of a shorter file are not read.
        bool mpeg = head.size() == 3 && (head == "ID3" || (static_cast<uint8_t>(head[0]) == 0xff && (static_cast<uint8_t>(head[1]) & 0xe0) == 0xe0));
        EXPECT_TRUE(mpeg) << entry.path() << " is not an MP3 file";
    }
}

}  // namespace
