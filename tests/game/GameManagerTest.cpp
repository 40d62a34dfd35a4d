/*
 * Checks that the game manager fills its tables from the data folder when it is created, and that
 * it opens story events on a given layer. Each test builds a FreshGame first, so the first
 * getInstance call creates a new manager. Data files therefore have to be written before that
 * call. Missing or malformed files are expected to leave a table empty and not to stop the game.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "FreshGame.h"
#include "GameManager.h"
#include "LogCapture.h"
#include "Norvik_android.h"
#include "PlayerInfo.h"
#include "RC4Base64.h"
#include "RivtanSettings.h"
#include "engine/Layer.h"

namespace {

// `body` must be one complete property list element, such as a dict, since only the header and the
// outer tag are added here.
std::string plist(const std::string& body) {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">)" + body + "</plist>\n";
}

// The returned string is copied from the buffer before the pointer frees it, so callers hold no
// reference to freed memory.
std::string enciphered(const char* text) {
    std::unique_ptr<char, decltype(&std::free)> data(rc4_base64_encrypt(RIVTAN_CSV_KEY, text), &std::free);
    return data.get();
}

}  // namespace

TEST(GameManager, LoadsTheTablesOnceAtCreation) {
    FreshGame game;
    game.writeData("chapterDetails.plist", plist(R"(<dict>
  <key>1</key><dict>
    <key>1</key><dict><key>levelName</key><string>序章</string><key>levelType</key><string>event</string>
                      <key>coinType</key><string>hp</string><key>coinNum</key><integer>5</integer></dict>
    <key>2</key><dict><key>levelName</key><string>Ghosts</string><key>levelType</key><string>fight</string>
                      <key>coinType</key><string>coin</string></dict>
    <key>3</key><dict><key>levelType</key><string>game</string></dict>
  </dict>
</dict>)"));
    game.writeData("emotePosition.plist", plist("<dict><key>101</key><string>{10,20}</string></dict>"));
    // This table gets broken content and the special find items get no file at all, so both ways
    // of failing are covered beside tables that load.
    game.writeData("hideAndSeek.plist", "not a property list");
    game.writeData("csv/name.csv", enciphered("id,name\r\n12,lamp\r\n7,clock\r\n"));

    GameManager* manager = GameManager::getInstance();
    ASSERT_EQ(manager->chapterDetailsMap.size(), 1u);
    const rv::VariantMap& chapter = manager->chapterDetailsMap["1"].asValueMapRef();
    // The third level has nothing but a type and still counts.
    EXPECT_EQ(chapter.size(), 3u) << "the level count is the number of entries";
    EXPECT_EQ(chapter.at("1").asValueMapRef().at("levelName").asString(), "序章");
    EXPECT_EQ(chapter.at("1").asValueMapRef().at("coinNum").asInt(), 5);
    // A copy is taken because operator[] may add a missing key, which the const reference above
    // does not allow; at() would throw for the absent price.
    rv::VariantMap free = chapter.at("2").asValueMap();
    EXPECT_EQ(free["coinNum"].asInt(), 0) << "a level without a price is free";
    EXPECT_EQ(manager->emotePositionMap["101"].asString(), "{10,20}");
    EXPECT_TRUE(manager->hideAndSeekMap.empty()) << "malformed";
    EXPECT_TRUE(manager->specialFindItemMap.empty()) << "missing";
    // Rows are keyed by their first field, the id, and the header line gives no entry: "12" and
    // "7" remain.
    ASSERT_EQ(manager->nameMap.size(), 2u);
    EXPECT_EQ(manager->nameMap["12"].asValueMapRef().at("name").asString(), "lamp");
    EXPECT_EQ(manager->nameMap["7"].asValueMapRef().at("id").asString(), "7");

    EXPECT_EQ(manager->playerInfo, PlayerInfo::getInstance());
    ASSERT_TRUE(manager->norvik);
    EXPECT_FALSE(manager->newChapterOpened);
    EXPECT_EQ(manager->serverTime, 0);
    EXPECT_FALSE(manager->isPowerRestoreRunning());
    EXPECT_EQ(GameManager::getInstance(), manager);

    // Loaded once: a changed file is not seen by the same run.
    game.writeData("emotePosition.plist", plist("<dict/>"));
    // The file now holds an empty dict, so a reload would give 0 entries; 1 shows that the first
    // load is still in use.
    EXPECT_EQ(GameManager::getInstance()->emotePositionMap.size(), 1u);
}

// No data file is written, so all five tables meet a missing file.
TEST(GameManager, EmptyDataFolderGivesEmptyTables) {
    FreshGame game;
    GameManager* manager = GameManager::getInstance();
    for (const rv::VariantMap* table : {&manager->chapterDetailsMap, &manager->hideAndSeekMap, &manager->nameMap,
                                        &manager->specialFindItemMap, &manager->emotePositionMap})
        EXPECT_TRUE(table->empty());
}

TEST(GameManager, StoryEventsOpenOnTheirParent) {
    FreshGame game;
    LogCapture log;
    GameManager::getInstance()->serverTime = 1;  // no time request from the story layer
    auto parent = rv::Layer::create();
    // The third argument comes back below as the z-order of the new child.
    GameManager::getInstance()->addEvent(parent, 101, 10, true);
    ASSERT_EQ(parent->getChildren().size(), 1u);
    EXPECT_EQ(parent->getChildren()[0]->getClassName(), "EventLayer");
    EXPECT_EQ(parent->getChildren()[0]->getLocalZOrder(), 10);
    // Without a parent the event is only logged, with its number, and the call must return without
    // touching the null pointer.
    GameManager::getInstance()->addEvent(nullptr, 102, 10, true);
    EXPECT_TRUE(log.contains("GameManager: no layer to play event 102 on"));
}
