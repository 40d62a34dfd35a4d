/*
 * Follows a player's profile from the PlayerInfo object into the save files and back, checking the
 * layout on disk and the form in which values return. Numbers inside lists and level records are
 * stored as text, so reloaded ones are read through asInt or compared as text. SaveFolder::restart
 * makes the next getInstance load from disk, and the profile pointer has to be fetched again after
 * it. The last test kills a child process while it saves and checks that the parent still finds a
 * whole profile.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "LogCapture.h"
#include "OstClass.h"
#include "PlayerInfo.h"
#include "SaveFolder.h"

using nlohmann::ordered_json;

namespace {

using Names = std::vector<std::string>;

}  // namespace

TEST(PlayerInfo, NewInstallationLayout) {
    SaveFolder folder;
    PlayerInfo* profile = PlayerInfo::getInstance();
    // Creating the profile writes these three members and none of its fields; the starting values
    // checked below exist in the object alone until saveProfile.
    EXPECT_EQ(SaveFolder::memberNames(folder.backup()), (Names{"time", "playerInfo", "ismusic"}));
    EXPECT_EQ(profile->versionID.asString(), "1.0");
    EXPECT_EQ(profile->power.asInt(), 60);
    EXPECT_EQ(profile->totalPower.asInt(), 60);
    EXPECT_EQ(profile->gold.asInt(), 10);
    EXPECT_EQ(profile->chapterUnlockedVec, rv::VariantList{rv::Variant(1)});

    // Ended before the first saveProfile: the store has no fields, so totalPower reads 0.
    SaveFolder::restart();
    EXPECT_EQ(PlayerInfo::getInstance()->totalPower.asInt(), 0);

    SaveFolder::restart();
    profile = PlayerInfo::getInstance();
    profile->newGame();
    // Creates records for levels 1 to 11, of which just the first starts unlocked.
    profile->openNewChapter(1, 11);
    profile->saveProfile();

    ordered_json saved = folder.backup();
    // The order of members is part of what is checked. Each level record gets a member of its own,
    // such as chapterMessageMap_1|3, followed by the list of the chapter's level keys and then the
    // list of chapter keys.
    Names expected = {"time", "playerInfo", "ismusic",       "versionID",     "power",        "totalPower",
                      "gold", "starNum",    "lastPowerTime", "totalEventVec", "photoEventVec"};
    for (int level = 1; level <= 11; ++level)
        expected.push_back("chapterMessageMap_1|" + std::to_string(level));
    expected.insert(expected.end(), {"chapterMessageMap_1keys", "chapterMessageMapChapterKeys",
                                     "chapterUnlockedVec", "unlockedLevelVec"});
    EXPECT_EQ(SaveFolder::memberNames(saved), expected);
    EXPECT_EQ(saved["chapterMessageMapChapterKeys"], ordered_json::array({"chapterMessageMap_1"}));
    EXPECT_EQ(saved["chapterMessageMap_1keys"].size(), 11u);
    // The list held the number 1 in memory and is written as the text "1".
    EXPECT_EQ(saved["chapterUnlockedVec"], ordered_json::array({"1"}));
    EXPECT_EQ(saved["chapterMessageMap_1|1"],
              ordered_json::parse(R"({"ID":"1","highestScore":"0","locked":"0",
                                                  "star":"0","tipsNum":"5","totalScore":"0"})"));
    EXPECT_EQ(saved["chapterMessageMap_1|11"]["locked"], "1");

    SaveFolder::restart();
    profile = PlayerInfo::getInstance();
    ASSERT_EQ(profile->getChapterMessage(1).size(), 11u);
    for (int level = 1; level <= 11; ++level) {
        rv::VariantMap record = profile->getLevelMessage(1, level);
        EXPECT_EQ(record["ID"].asInt(), level);
        EXPECT_EQ(record["locked"].asInt(), level == 1 ? 0 : 1);
        EXPECT_EQ(record["tipsNum"].asInt(), 5);
    }
    // Asking for a level or chapter that does not exist gives an empty map, so callers can test
    // with empty().
    EXPECT_TRUE(profile->getLevelMessage(1, 12).empty());
    EXPECT_TRUE(profile->getChapterMessage(2).empty());
}

TEST(PlayerInfo, FinishedLevelReadsBackAsMinusOne) {
    SaveFolder folder;
    PlayerInfo* profile = PlayerInfo::getInstance();
    profile->openNewChapter(1, 11);
    // This is a copy, so the edits below reach the profile only through changeChapter.
    rv::VariantMap record = profile->getLevelMessage(1, 3);
    record["locked"] = rv::Variant(-1);
    record["highestScore"] = rv::Variant(12345);
    profile->changeChapter(1, 3, record);  // saves by itself

    SaveFolder::restart();
    // The ids are passed as text here and as numbers above; both forms must lead to the same
    // record.
    rv::VariantMap loaded = PlayerInfo::getInstance()->getLevelMessage("1", "3");
    // The number -1 was stored as text and comes back as a String, so code that checks the type
    // sees a change while asInt still gives -1.
    EXPECT_EQ(loaded["locked"].getType(), rv::Variant::Type::String);
    EXPECT_EQ(loaded["locked"].asString(), "-1");
    EXPECT_EQ(loaded["locked"].asInt(), -1);
    EXPECT_EQ(loaded["highestScore"].asInt(), 12345);
}

TEST(PlayerInfo, OlderVersionIsLoggedAndKept) {
    SaveFolder folder;
    PlayerInfo* profile = PlayerInfo::getInstance();
    profile->versionID = rv::Variant("0.9");
    profile->gold = rv::Variant(321);
    profile->saveProfile();

    SaveFolder::restart();
    // Has to exist before getInstance, because the version comparison is logged while the profile
    // loads.
    LogCapture log;
    profile = PlayerInfo::getInstance();
    EXPECT_TRUE(log.contains(">>>>>>>版本不一样，，，，"));
    EXPECT_TRUE(log.contains("lastVersion = 0.9, nowVersion = 1.0"));
    // Loading leaves the stored version as it was and resets nothing, so the gold from the older
    // save survives too.
    EXPECT_EQ(profile->versionID.asString(), "0.9");
    EXPECT_EQ(profile->gold.asInt(), 321);
}

TEST(PlayerInfo, PaidLevelIsFoundAsNumberAndAsText) {
    SaveFolder folder;
    PlayerInfo* profile = PlayerInfo::getInstance();
    profile->unlockedLevelVec.push_back(rv::Variant(203));
    // The key is composed as 2 * 100 + 3 = 203. The same search has to succeed again after the
    // restart, when the list holds the text "203" instead of the number.
    EXPECT_TRUE(OstClass::containsValueVector(profile->unlockedLevelVec, rv::Variant(2 * 100 + 3)));
    profile->saveProfile();

    SaveFolder::restart();
    profile = PlayerInfo::getInstance();
    ASSERT_EQ(profile->unlockedLevelVec.size(), 1u);
    EXPECT_EQ(profile->unlockedLevelVec[0], rv::Variant("203"));
    EXPECT_TRUE(OstClass::containsValueVector(profile->unlockedLevelVec, rv::Variant(2 * 100 + 3)));
    EXPECT_FALSE(OstClass::containsValueVector(profile->unlockedLevelVec, rv::Variant(204)));
}

TEST(PlayerInfo, MapsOfListsAndPlainMapsRoundTripAsText) {
    SaveFolder folder;
    PlayerInfo* profile = PlayerInfo::getInstance();
    // The empty list under "b" must come back as an empty list, not as a missing key.
    profile->saveMapWithVector({{"a", rv::Variant(rv::VariantList{rv::Variant(1), rv::Variant("x")})},
                                {"b", rv::Variant(rv::VariantList{})}},
                               "seen");
    profile->saveDict({{"n", rv::Variant(2.5f)}, {"t", rv::Variant("y")}}, "dict");

    // The stale entry shows that loading replaces the contents of the map instead of merging into
    // them.
    rv::VariantMap lists = {{"stale", rv::Variant(1)}};
    profile->loadMapWithVector(lists, "seen");
    EXPECT_EQ(lists, (rv::VariantMap{{"a", rv::Variant(rv::VariantList{rv::Variant("1"), rv::Variant("x")})},
                                     {"b", rv::Variant(rv::VariantList{})}}));
    rv::VariantMap dict = {{"stale", rv::Variant(1)}};
    profile->loadDict(dict, "dict");
    EXPECT_EQ(dict, (rv::VariantMap{{"n", rv::Variant("2.5")}, {"t", rv::Variant("y")}}));
}

// A save is a rewrite of both store files; whenever the game is killed, the next start must
// find the profile it had, never a new game.
TEST(PlayerInfo, KilledWhileSavingNeverLosesTheProfile) {
    SaveFolder folder;
    PlayerInfo* profile = PlayerInfo::getInstance();
    profile->openNewChapter(1, 11);
    profile->gold = rv::Variant(100);
    // Gives the first round a complete save to fall back on, with gold at 100.
    profile->saveProfile();

    int lastGold = 100;
    for (int round = 0; round < 12; ++round) {
        // The child reports through this pipe once its first save is complete, so the kill cannot
        // come before gold has risen on disk.
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            // The child works on its own copy of the parent's memory, so it counts on from the
            // gold the parent last loaded.
            PlayerInfo* saving = PlayerInfo::getInstance();
            for (bool told = false;; told = true) {
                saving->gold = rv::Variant(saving->gold.asInt() + 1);
                saving->saveProfile();
                // _exit ends the child without running the test framework's cleanup, which belongs
                // to the parent.
                if (!told && write(ready[1], "r", 1) != 1) _exit(1);
            }
        }
        // With the parent's write end closed, read returns 0 if the child dies early instead of
        // blocking for good.
        close(ready[1]);
        char byte;
        ASSERT_EQ(read(ready[0], &byte, 1), 1);
        close(ready[0]);
        // The waits run from 500 microseconds in round 0 to 8200 in round 11.
        usleep(static_cast<useconds_t>(500 + round * 700));  // lands the kill at different points
        kill(child, SIGKILL);
        // Reaps the child, which also makes sure it has stopped writing before the files are read.
        waitpid(child, nullptr, 0);

        // The parent's memory knows nothing of the child's saves, so the profile has to be loaded
        // from disk.
        SaveFolder::restart();
        LogCapture log;
        PlayerInfo* reloaded = PlayerInfo::getInstance();
        EXPECT_FALSE(log.contains("dosen't exist")) << round;
        EXPECT_FALSE(log.contains("cannot be deciphered")) << round;  // the main file is always whole
        EXPECT_EQ(reloaded->totalPower.asInt(), 60) << round;
        EXPECT_EQ(reloaded->getChapterMessage(1).size(), 11u) << round;
        // At least one save completed in this round: starting from 100, the first round must find
        // 101 or more.
        EXPECT_GT(reloaded->gold.asInt(), lastGold) << round;
        lastGold = reloaded->gold.asInt();
    }
}
