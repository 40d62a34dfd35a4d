/*
 * Keeps one profile object in memory and mirrors it to the key-value store. On first use it either
 * reads the stored fields or sets new-game values; from then on the copy in memory is the one that
 * counts, and the store catches up in saveProfile(). Chapter records are maps nested in
 * chapterMessageMap, keyed by the text of the chapter and level numbers. saveProfile() and
 * loadProfile() must name the same keys, field by field.
 */
#include "PlayerInfo.h"

#include "OstUserDefault.h"
#include "engine/Log.h"

namespace {

constexpr const char* kProfileVersion = "1.0";
constexpr const char* kChapterBase = "chapterMessageMap";

PlayerInfo* instance = nullptr;

}  // namespace

PlayerInfo* PlayerInfo::getInstance() {
    if (!instance) {
        // Set before initPlayerInfo() runs, so a getInstance() call from within it would find this
        // object and not build another.
        instance = new PlayerInfo();
        instance->initPlayerInfo();
    }
    return instance;
}

void PlayerInfo::purge() {
    delete instance;
    instance = nullptr;
}

void PlayerInfo::initPlayerInfo() {
    OstUserDefault* store = OstUserDefault::shared();
    if (store->loadBool("playerInfo")) {
        std::string stored = store->loadString("versionID");
        // The stored text is kept rather than the current version, and saveProfile() writes it
        // back unchanged.
        versionID = rv::Variant(stored);
        // No conversion exists between layouts: an older profile loads as it is.
        if (stored != kProfileVersion) {
            rv::log(">>>>>>>版本不一样，，，，");
            rv::log("lastVersion = %s, nowVersion = %s", stored.c_str(), kProfileVersion);
        }
        loadProfile();
        return;
    }
    newGame();
    store->saveBool("playerInfo", true);
    store->saveBool("ismusic", true);
    store->flush();
}

void PlayerInfo::newGame() {
    versionID = rv::Variant(kProfileVersion);
    power = rv::Variant(60);
    totalPower = rv::Variant(60);
    gold = rv::Variant(10);
    starNum = rv::Variant(0);
    lastPowerTime = rv::Variant(0);
    totalEventVec.clear();
    chapterMessageMap.clear();
    photoEventVec.clear();
    // Chapter 1 is unlocked, yet it has no record in chapterMessageMap until openNewChapter() or
    // changeChapter() adds one.
    chapterUnlockedVec = {rv::Variant(1)};
    unlockedLevelVec.clear();
}

void PlayerInfo::saveProfile() {
    OstUserDefault* store = OstUserDefault::shared();
    store->saveBool("playerInfo", true);
    store->saveString("versionID", versionID.asString());
    store->saveInt("power", power.asInt());
    store->saveInt("totalPower", totalPower.asInt());
    store->saveInt("gold", gold.asInt());
    store->saveInt("starNum", starNum.asInt());
    store->saveInt("lastPowerTime", lastPowerTime.asInt());
    saveArray(totalEventVec, "totalEventVec");
    saveArray(photoEventVec, "photoEventVec");
    saveChapterMessage(chapterMessageMap, kChapterBase);
    saveArray(chapterUnlockedVec, "chapterUnlockedVec");
    saveArray(unlockedLevelVec, "unlockedLevelVec");
    // Has to come last, since the saves above change memory only; one write then covers all
    // fields.
    store->flush();
}

void PlayerInfo::loadProfile() {
    OstUserDefault* store = OstUserDefault::shared();
    versionID = rv::Variant(store->loadString("versionID"));
    power = rv::Variant(store->loadInt("power"));
    totalPower = rv::Variant(store->loadInt("totalPower"));
    gold = rv::Variant(store->loadInt("gold"));
    starNum = rv::Variant(store->loadInt("starNum"));
    lastPowerTime = rv::Variant(store->loadInt("lastPowerTime"));
    loadArray(totalEventVec, "totalEventVec");
    loadArray(photoEventVec, "photoEventVec");
    loadChapterMessage(chapterMessageMap, kChapterBase);
    loadArray(chapterUnlockedVec, "chapterUnlockedVec");
    loadArray(unlockedLevelVec, "unlockedLevelVec");
}

void PlayerInfo::openNewChapter(const rv::Variant& chapter, int levelCount) {
    rv::VariantMap record;
    initNewChapter(record, chapter, levelCount);
    // Assigning the whole map drops any earlier record of the chapter, scores and stars included.
    chapterMessageMap[chapter.asString()] = rv::Variant(std::move(record));
}

void PlayerInfo::initNewChapter(rv::VariantMap& record, const rv::Variant& chapter, int levelCount) {
    rv::log("PlayerInfo: chapter %s with %d levels", chapter.asString().c_str(), levelCount);
    for (int level = 1; level <= levelCount; ++level) {
        // With a levelCount of 3, level 1 gets locked 0 while 2 and 3 get locked 1. Entries
        // already in the record under these numbers are overwritten, others are left alone, and a
        // count of 0 adds nothing.
        record[std::to_string(level)] = rv::Variant(rv::VariantMap{
            {"ID", rv::Variant(level)},
            {"highestScore", rv::Variant(0)},
            {"totalScore", rv::Variant(0)},
            {"star", rv::Variant(0)},
            {"tipsNum", rv::Variant(5)},
            {"locked", rv::Variant(level == 1 ? 0 : 1)},
        });
    }
}

void PlayerInfo::changeChapter(const rv::Variant& chapter, const rv::Variant& level,
                               const rv::VariantMap& levelRecord) {
    // The index operator makes an empty entry for a chapter without a record; the type check below
    // turns it into a map, which is needed to write a level into it.
    rv::Variant& record = chapterMessageMap[chapter.asString()];
    if (record.getType() != rv::Variant::Type::Map) record = rv::Variant(rv::VariantMap{});
    record.asValueMapRef()[level.asString()] = rv::Variant(levelRecord);
    saveProfile();
}

rv::VariantMap PlayerInfo::getChapterMessage(const rv::Variant& chapter) {
    // Uses find() because the index operator would add an empty chapter that the next save would
    // store. The result is a copy, so edits to it must be handed to changeChapter() to last.
    auto it = chapterMessageMap.find(chapter.asString());
    return it == chapterMessageMap.end() ? rv::VariantMap{} : it->second.asValueMap();
}

rv::VariantMap PlayerInfo::getLevelMessage(const rv::Variant& chapter, const rv::Variant& level) {
    // An unknown chapter gives an empty map here, so the search below fails by itself and needs no
    // separate case.
    rv::VariantMap record = getChapterMessage(chapter);
    auto it = record.find(level.asString());
    return it == record.end() ? rv::VariantMap{} : it->second.asValueMap();
}
