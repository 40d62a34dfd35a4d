/*
 * Checks a store of named values that lives in memory and reaches two files per category through
 * flush: an enciphered main file and a readable JSON backup with the suffix .bac. SaveFolder comes
 * first in each test so that the store works in a folder of the test's own. After
 * SaveFolder::restart the next shared() reads from disk again, so pointers fetched earlier must
 * not be used. The later tests damage the files or fill them with unexpected values and check what
 * can still be loaded.
 */
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

#include "LogCapture.h"
#include "OstUserDefault.h"
#include "SaveFolder.h"

using nlohmann::ordered_json;

namespace {

using Names = std::vector<std::string>;

}  // namespace

TEST(OstUserDefault, FirstUseCreatesBothFilesHoldingOnlyTime) {
    SaveFolder folder;
    LogCapture log;
    // The result is not needed: obtaining the store is enough to create both files.
    OstUserDefault::shared();

    EXPECT_TRUE(log.contains("Category:OUD_Default.bin dosen't exist, create file"));
    ordered_json backup = folder.backup();
    EXPECT_EQ(SaveFolder::memberNames(backup), Names{"time"});
    EXPECT_NEAR(backup["time"].get<double>(), static_cast<double>(std::time(nullptr)), 5);
    // The main file must decipher to exactly the bytes of the backup, so that either one can
    // replace the other.
    EXPECT_EQ(folder.deciphered(), folder.read("OUD_Default.bin.bac"));
}

TEST(OstUserDefault, SavesReachTheDiskOnlyWithFlush) {
    SaveFolder folder;
    OstUserDefault* store = OstUserDefault::shared();
    store->saveInt("gold", 5);
    EXPECT_EQ(store->loadInt("gold"), 5);

    SaveFolder::restart();
    // The default of -1 shows that the key is missing: the unflushed 5 went away with the old
    // instance.
    EXPECT_EQ(OstUserDefault::shared()->loadInt("gold", -1), -1);

    OstUserDefault::shared()->saveInt("gold", 5);
    EXPECT_TRUE(OstUserDefault::shared()->flush());
    EXPECT_EQ(OstUserDefault::shared()->loadInt("gold"), 5);
    SaveFolder::restart();
    EXPECT_EQ(OstUserDefault::shared()->loadInt("gold"), 5);
}

TEST(OstUserDefault, ValuesRoundTripInFirstWrittenOrder) {
    SaveFolder folder;
    OstUserDefault* store = OstUserDefault::shared();
    store->saveString("versionID", "");
    store->saveBool("ismusic", true);
    store->saveFlaot("volume", 0.5f);
    store->saveVectorString("events", {"1", "2", "3"});
    store->saveMapSI("counts", {{"b", 2}, {"a", 1}});
    store->saveVectorInt("ids", {3, -1});
    store->saveMapSS("names", {{"x", "甲"}});
    store->saveInt("gold", 1);
    // Writing an existing key replaces the whole array, so three entries become one, and the key
    // keeps its place between volume and counts in the order checked below.
    store->saveVectorString("events", {"9"});  // shorter list, same place
    store->flush();

    SaveFolder::restart();
    store = OstUserDefault::shared();
    EXPECT_EQ(store->loadString("versionID", "1.0"), "1.0");  // an empty text loads the default
    EXPECT_TRUE(store->loadBool("ismusic"));
    EXPECT_FLOAT_EQ(store->loadFloat("volume"), 0.5f);
    EXPECT_EQ(store->loadVectorString("events"), Names{"9"});
    EXPECT_EQ(store->loadMapSI("counts"), (OstUserDefault::IntMap{{"a", 1}, {"b", 2}}));
    EXPECT_EQ(store->loadVectorInt("ids"), (std::vector<int>{3, -1}));
    EXPECT_EQ(store->loadMapSS("names"), (OstUserDefault::StringMap{{"x", "甲"}}));
    EXPECT_EQ(store->loadMapSS("missing"), OstUserDefault::StringMap{});
    EXPECT_EQ(SaveFolder::memberNames(folder.backup()),
              (Names{"time", "versionID", "ismusic", "volume", "events", "counts", "ids", "names", "gold"}));
    EXPECT_EQ(folder.backup()["events"], ordered_json::array({"9"}));
    EXPECT_EQ(folder.deciphered(), folder.read("OUD_Default.bin.bac"));
}

TEST(OstUserDefault, CategoriesHaveTheirOwnFiles) {
    SaveFolder folder;
    OstUserDefault* store = OstUserDefault::shared();
    store->saveInt("level", 3, "Other.bin");
    store->flush("Other.bin");
    EXPECT_TRUE(std::filesystem::exists(folder.path("Other.bin.bac")));
    // The same key in the default category is untouched, so the lookup gives the default of 0.
    EXPECT_EQ(store->loadInt("level"), 0);

    // Calls that name no category use this one from here on, so the level that read 0 a moment ago
    // now reads 3.
    store->setCategory("Other.bin");
    EXPECT_EQ(store->getCategory(), "Other.bin");
    EXPECT_EQ(store->loadInt("level"), 3);
    EXPECT_EQ(store->getLocalFile("Other.bin"), folder.path("Other.bin"));
}

TEST(OstUserDefault, UnreadableMainFileIsRecoveredFromTheBackup) {
    using Damage = void (*)(std::string & file);
    // Each damage function edits the main file's text in place; the null entry means the file is
    // deleted instead.
    const struct {
        const char* name;
        Damage damage;
    } cases[] = {
        {"truncated", [](std::string& f) { f.resize(f.size() / 2); }},
        {"all zero bytes", [](std::string& f) { f.assign(f.size(), '\0'); }},
        {"zero bytes first", [](std::string& f) { std::fill(f.begin(), f.begin() + 100, '\0'); }},
        {"empty", [](std::string& f) { f.clear(); }},
        {"not Base64 of JSON", [](std::string& f) { f = "hello"; }},
        {"deleted", nullptr},
    };
    for (const auto& c : cases) {
        // A new folder per case keeps one kind of damage from reaching the next.
        SaveFolder folder;
        OstUserDefault::shared()->saveInt("gold", 77);
        // Makes the file long enough for the case that overwrites its first 100 bytes: forty
        // quoted entries alone take 240 characters of JSON.
        OstUserDefault::shared()->saveVectorString("totalEventVec", std::vector<std::string>(40, "1001"));
        OstUserDefault::shared()->flush();
        // The instance in memory is dropped before the damage is done, so the load below has to go
        // to the damaged file.
        SaveFolder::restart();

        if (c.damage) {
            std::string main = folder.read("OUD_Default.bin");
            c.damage(main);
            folder.write("OUD_Default.bin", main);
        } else {
            std::filesystem::remove(folder.path("OUD_Default.bin"));
        }
        LogCapture log;
        EXPECT_EQ(OstUserDefault::shared()->loadInt("gold"), 77) << c.name;
        EXPECT_TRUE(log.contains("recovered OUD_Default.bin from OUD_Default.bin.bac")) << c.name;
        // The main file is rewritten at once, so the next start needs no rescue.
        EXPECT_EQ(folder.deciphered(), folder.read("OUD_Default.bin.bac")) << c.name;
    }
}

TEST(OstUserDefault, StartsANewDocumentOnlyWhenBothFilesAreUnusable) {
    SaveFolder folder;
    folder.write("OUD_Default.bin", "garbage");
    // JSON cut off after a key, so the backup fails to parse just as the main file does.
    folder.write("OUD_Default.bin.bac", "{\"gold\":");
    LogCapture log;
    EXPECT_EQ(OstUserDefault::shared()->loadInt("gold", -1), -1);
    EXPECT_TRUE(log.contains("unusable too; starting a new document"));
    // The unusable backup has been replaced by a valid document holding nothing but the time.
    EXPECT_EQ(SaveFolder::memberNames(folder.backup()), Names{"time"});
}

TEST(OstUserDefault, ValuesOfTheWrongKindLoadAsDefaults) {
    SaveFolder folder;
    // Puts JSON straight into the main file, because the store's own save methods would not
    // produce these mismatched kinds.
    folder.writeMain(R"({"time":1,"gold":"abc","list":5,"big":1e30,"neg":-99999999999,)"
                     R"("ss":{"a":1,"b":null,"c":"z"},"flag":1,"words":[7,"x"]})");
    LogCapture log;
    OstUserDefault* store = OstUserDefault::shared();
    EXPECT_EQ(store->loadInt("gold", 7), 7);
    EXPECT_TRUE(store->loadVectorString("list").empty());
    // Numbers outside the int range are clamped to the nearest limit: 1e30 gives INT_MAX and
    // -99999999999 gives INT_MIN, with no wrap-around and no fall back to the default.
    EXPECT_EQ(store->loadInt("big"), INT_MAX);
    EXPECT_EQ(store->loadInt("neg"), INT_MIN);
    // The number 1 is taken as the text "1", but the null ends the reading, so "c" is lost
    // although its value is a proper text.
    EXPECT_EQ(store->loadMapSS("ss"), (OstUserDefault::StringMap{{"a", "1"}}));  // stops at the null
    EXPECT_TRUE(log.contains("run out"));
    // A number is not accepted as a bool, so 1 loads as the default false.
    EXPECT_FALSE(store->loadBool("flag"));
    EXPECT_EQ(store->loadVectorString("words"), (Names{"7", "x"}));
    EXPECT_EQ(store->loadString("gold"), "abc");
}
