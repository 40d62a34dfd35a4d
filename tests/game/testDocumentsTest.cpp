// The script checker on small scripts over the story's stand-in pictures (bodies 5, 7, 101 to
// 103; sheets with expressions 1 to 6 for 5 and 101 to 103; name plates 5 and 101 to 103;
// backgrounds 1 and 3; pictures 8, 12 and 13).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "FreshGame.h"
#include "GameManager.h"
#include "LogCapture.h"
#include "RC4Base64.h"
#include "RivtanSettings.h"
#include "StoryPictures.h"
#include "engine/FileUtils.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "testDocuments.h"

namespace {

// Runs the checker on scripts a test writes into a fresh game folder, then reads its verdict back
// from the log. The order in a test matters: write the data, then call checker(), then compare
// problems() with what is expected. The checker and both caches are singletons that outlive a
// test, so they are emptied around it and nothing loaded for one test can satisfy a lookup in the
// next.
class ScriptCheckerTest : public ::testing::Test {
protected:
    void SetUp() override {
        testDocuments::purge();
        std::vector<std::string> paths = rv::FileUtils::getInstance()->getSearchPaths();
        paths.push_back(storyPicturesDir());
        rv::FileUtils::getInstance()->setSearchPaths(paths);
    }
    void TearDown() override {
        testDocuments::purge();
        rv::SpriteFrameCache::getInstance()->removeSpriteFrames();
        rv::TextureCache::getInstance()->removeAllTextures();
    }

    // The checker, made once the data are written (the game data load with it).
    testDocuments* checker() {
        GameManager::getInstance()->serverTime = 1;  // no time request
        return testDocuments::getInstance();
    }

    // Stores `lines` as the event script csv/<id>.csv, enciphered with the CSV key. Lines are
    // given without their endings; each gets CRLF here. The cipher text arrives as a raw C buffer,
    // hence the unique_ptr with std::free instead of delete.
    void writeScript(int id, const std::vector<std::string>& lines) const {
        std::string text;
        // With no lines the text stays empty, which is how the test below makes an empty script.
        for (const std::string& line : lines) text += line + "\r\n";
        std::unique_ptr<char, decltype(&std::free)> cipher(rc4_base64_encrypt(RIVTAN_CSV_KEY, text.c_str()),
                                                           &std::free);
        game.writeData("csv/" + std::to_string(id) + ".csv", cipher.get());
    }

    // The lines of the checker's problem reports ("N行：…", an empty script).
    std::vector<std::string> problems() const {
        // Matching is by text: "2行：2号位上有npc存在" is kept, while the header "当前事件id: 100" has no "行："
        // and is dropped. Log order is kept, so comparing the result also checks the order of the
        // reports.
        std::vector<std::string> found;
        for (const std::string& line : logs.lines()) {
            if (line.find("行：") != std::string::npos || line == "Event 不能为空") found.push_back(line);
        }
        return found;
    }

    // Declared before `logs` on purpose: the capture starts after the game is set up and, as
    // members are destroyed in reverse, ends before the game goes away.
    FreshGame game;
    LogCapture logs;
};

// Wraps `body` as a whole property list. It must be a single complete element, here the root
// <dict>.
std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body + "</plist>\n";
}

// One script and the exact reports it must give, in order; an empty `problems` means that the
// checker must stay silent.
struct ScriptCase {
    const char* what;
    std::vector<std::string> script;
    std::vector<std::string> problems;
};

const ScriptCase kScripts[] = {
    {"a character placed on a taken position",
     {"1,in,0,,,5,left|0.5,2,0", "2,in,0,,,7,right|0.5,2,0", "3,fin,0,,,,,,"},
     {"2行：2号位上有npc存在"}},
    {"a say line of 7 columns is reported for that and nothing else (6 has no name plate)",
     {"1,say,0,,6,你好,", "2,fin,0,,,,,,"},
     {"1行：分号数目不对"}},
    {"picture actions before cgin and after cgout",
     {"1,cgmove,0,,2,,,,", "2,cgin,0,,12,,,,", "3,cgscale,0,,1.2,1,,,", "4,cgmove,0,,2,,,,",
      "5,cgout,0,,,,,,", "6,cgmove,0,,2,,,,", "7,cgout,0,,,,,,", "8,fin,0,,,,,,"},
     {"1行：当前没有cg", "6行：当前没有cg", "7行：当前没有cg"}},
    {"an effect line is walked past",
     {"1,effect,0,41,,,,,", "2,scene,0,,9,,,,", "3,fin,0,,,,,,"},
     {"2行：bg/scene_9.jpg 不存在"}},
    {"missing background, picture, body and name plate; speaker 0 and none need no plate",
     {"1,scene,0,,3,,,,", "2,cgin,0,,9,,,,", "3,in,0,,,6,left|0.5,1,0", "4,say,0,,6,谁？,,,",
      "5,say,0,,0,旁白,,,", "6,say,0,,,旁白,,,", "7,fin,0,,,,,,"},
     {"2行：9 cg不存在", "3行：6人物立绘不存在", "4行：6人物名字不存在"}},
    {"expression frames: a sheet comes with in and goes with the last out of its character (two 5s "
     "stand until line 7, so line 8 still finds the face); 103 has one, 7 none",
     {"1,in,0,,,5,left|0.5,1,3", "2,in,0,,,5,left|0.5,2,9", "3,say,0,,5,嗯,,1|4,", "4,say,0,,5,嗯,,1|8,",
      "5,emote,0,,5,2,,,", "6,emote,0,,5,7,,,", "7,out,0,,1,left|0.5,,", "8,emote,0,,5,3,,,",
      "9,in,0,,,7,left|0.5,3,2", "10,in,0,,,103,left|0.5,4,6", "11,say,0,,103,是我,,4|6,",
      "12,out,0,,2,left|0.5,,", "13,emote,0,,5,3,,,", "14,fin,0,,,,,,"},
     {"2行：5人物9表情不存在", "4行：5人物8表情不存在", "6行：5人物7表情不存在", "9行：7人物2表情不存在",
      "13行：5人物3表情不存在"}},
    {"the stage follows in, move and out; flip and shake need someone there",
     {"1,shake,0,,6,,,,", "2,shake,0,,7,,,,", "3,in,0,,,5,left|0.5,2,0", "4,move,0,,2,4,1,,",
      "5,out,0,,2,left|0.5,,", "6,flip,0,,4,,,,", "7,shake,0,,4,,,,", "8,shake,0,,3,,,,", "9,move,0,,1,4,1,,",
      "10,move,0,,4,4,1,,", "11,out,0,,4,left|0.5,,", "12,flip,0,,4,,,,", "13,shake,0,,8,,,,",
      "14,fin,0,,,,,,"},
     {"1行：当前没有bg", "2行：当前没有cg", "5行：2位上没有立绘", "8行：3位子上没有NPC", "9行：1位上没有立绘",
      "9行：4位上有立绘", "10行：4位上有立绘", "12行：4位子上没有NPC"}},
    {"positions the stage has no slot for",
     {"1,in,0,,,5,left|0.5,7,0", "2,move,0,,0,6,1,,", "3,out,0,,-1,left|0.5,,", "4,shake,0,,-2,,,,",
      "5,flip,0,,9,,,,", "6,fin,0,,,,,,"},
     {"1行：没有7号位（只有1到5号位）", "2行：没有6号位（只有1到5号位）", "2行：0位上没有立绘",
      "3行：没有-1号位（只有1到5号位）", "4行：没有-2号位（只有1到5号位）",
      "5行：没有9号位（只有1到5号位）"}},
    {"jumps are followed; a choice falls through to its next line",
     {"1,wait,3,,1,,,,", "2,scene,0,,8,,,,", "3,choose,0,,1||是||5,2||否||2,,", "4,cgin,6,,9,,,,",
      "5,scene,0,,7,,,,", "6,fin,0,,,,,,"},
     {"4行：9 cg不存在"}},
    {"a keyword the checker does not know ends the walk silently",
     {"1,dance,0,,,,,,", "2,scene,0,,9,,,,", "3,fin,0,,,,,,"},
     {}},
    {"a jump back onto a line already examined ends the walk",
     {"1,scene,0,,1,,,,", "2,wait,1,,1,,,,", "3,fin,0,,,,,,"},
     {"2行：跳回已检查过的第1行，脚本会一直循环，到不了fin"}},
    {"a jump out of the script",
     {"1,scene,0,,1,,,,", "2,wait,9,,1,,,,", "3,fin,0,,,,,,"},
     {"2行：跳转到第9行，但脚本只有3行"}},
    {"a script that ends without fin",
     {"1,scene,0,,1,,,,", "2,wait,0,,1,,,,"},
     {"2行：脚本到此结束，没有fin"}},
};

// Each case overwrites event 100 and is walked with no purge in between. The count therefore has
// to start again with every testEvent(): the first two cases expect one problem each, not one and
// then two.
TEST_F(ScriptCheckerTest, ReportsEachProblemOnItsLine) {
    for (const ScriptCase& c : kScripts) {
        SCOPED_TRACE(c.what);
        writeScript(100, c.script);
        // Drops the reports of the case before, which problems() would otherwise return again.
        logs.clear();
        checker()->testEvent();
        EXPECT_EQ(problems(), c.problems);
        EXPECT_EQ(checker()->getProblemCount(), static_cast<int>(c.problems.size()));
        EXPECT_TRUE(logs.contains("**************当前事件id: 100****************"));
        // A character still on stage at the end, such as 103 in the expression case, may leave its
        // sheet loaded. A later case could then find a face that it should miss.
        rv::SpriteFrameCache::getInstance()->removeSpriteFrames();
    }
}

// Checks which events are walked and that the stage is emptied between them. Numbers without a
// script file are passed over without a header.
TEST_F(ScriptCheckerTest, WalksEveryExistingEventFromAFreshStage) {
    // Event 100 leaves a character at position 1; 1199 must not see it there.
    writeScript(100, {"1,in,0,,,5,left|0.5,1,0", "2,fin,0,,,,,,"});
    writeScript(640, {"1,fin,0,,,,,,"});
    writeScript(1199, {"1,in,0,,,7,left|0.5,1,0", "2,fin,0,,,,,,"});
    // 99 and 1200 lie just outside the walked range of 100 to 1199. Both ask for a missing
    // background, so walking either would add a report as well as a header.
    writeScript(99, {"1,scene,0,,9,,,,", "2,fin,0,,,,,,"});
    writeScript(1200, {"1,scene,0,,9,,,,", "2,fin,0,,,,,,"});
    writeScript(641, {});
    checker()->testEvent();

    std::vector<std::string> headers;
    for (const std::string& line : logs.lines()) {
        if (line.find("当前事件id") != std::string::npos) headers.push_back(line);
    }
    // 641 was written last but comes before 1199: the walk goes by number.
    EXPECT_EQ(headers, (std::vector<std::string>{"**************当前事件id: 100****************",
                                                 "**************当前事件id: 640****************",
                                                 "**************当前事件id: 641****************",
                                                 "**************当前事件id: 1199****************"}));
    // An existing but empty script gets its header and counts as one problem, unlike a number with
    // no file.
    EXPECT_EQ(problems(), std::vector<std::string>{"Event 不能为空"});
    EXPECT_EQ(checker()->getProblemCount(), 1);
}

// The list nests scene, position and item, and the frame looked up is
// bg_<scene>_<position>_<item>.png. Item 31 at position 1 of scene 2 thus becomes bg_2_1_31.png.
TEST_F(ScriptCheckerTest, FindsTheMissingHiddenObjectFramesAndUnloadsTheAtlases) {
    // Scene 2's atlas lacks item 31 at position 1; scene 3 has no atlas at all.
    game.writeData("hideAndSeek.plist", plist("<dict>"
                                              "<key>2</key><dict>"
                                              "<key>1</key><dict><key>availableItem</key><array>"
                                              "<integer>30</integer><integer>31</integer></array></dict>"
                                              "<key>2</key><dict><key>availableItem</key><array>"
                                              "<integer>30</integer></array></dict></dict>"
                                              "<key>3</key><dict>"
                                              "<key>1</key><dict><key>availableItem</key><array>"
                                              "<integer>40</integer></array></dict></dict>"
                                              "</dict>"));
    // The atlas offers item 30 at both positions and leaves out 31, so one of scene 2's three
    // lookups fails.
    std::string frames;
    for (const char* frame : {"bg_2_1_30.png", "bg_2_2_30.png"})
        frames += std::string("<key>") + frame +
                  "</key><dict><key>frame</key><string>{{0,0},{8,8}}</string></dict>";
    game.writeData("hideAndSeek/HideAndSeek_pic2.plist",
                   plist("<dict><key>frames</key><dict>" + frames +
                         "</dict><key>metadata</key><dict><key>textureFileName</key>"
                         "<string>HideAndSeek_pic2.png</string></dict></dict>"));
    // The atlas needs a texture that loads. The lookups go by frame name, so any existing picture
    // will do.
    std::ifstream picture(storyPicturesDir() + "button_dialog.png", std::ios::binary);
    game.writeData("hideAndSeek/HideAndSeek_pic2.png",
                   std::string(std::istreambuf_iterator<char>(picture), {}));

    checker()->testHideAndSeekPlist();
    std::vector<std::string> report;
    // Keeps the two markers and the missing frames; whatever else is logged on the way, for
    // instance while loading, does not affect the comparison.
    for (const std::string& line : logs.lines()) {
        if (line.starts_with("****") || line.starts_with(">>>>")) report.push_back(line);
    }
    EXPECT_EQ(report,
              (std::vector<std::string>{"************find start*************", ">>>>>>>>>>>>>bg_2_1_31.png",
                                        ">>>>>>>>>>>>>bg_3_1_40.png", "************find end*************"}));
    EXPECT_EQ(checker()->getProblemCount(), 2);
    // This frame was found during the check, since it is not in the report. Its absence now shows
    // that the atlas was unloaded, not that it never loaded.
    EXPECT_EQ(rv::SpriteFrameCache::getInstance()->getSpriteFrameByName("bg_2_1_30.png"), nullptr);
    EXPECT_EQ(rv::TextureCache::getInstance()->getTextureForKey("hideAndSeek/HideAndSeek_pic2.png"), nullptr);
}

}  // namespace
