// The player's whole progress (economy, events and pictures seen, chapters and paid levels,
// one record per level), kept in the default store category. Screens read and change the
// fields directly and call saveProfile() after every change that must last.
//
// Chapter record: VariantMap from level number ("1", "2", ...) to level record. Level record:
// VariantMap with "ID", "highestScore", "totalScore", "star", "tipsNum" and "locked" (1 locked,
// 0 open, -1 finished). After a reload every value in them is text.
#pragma once

#include "DataManager.h"

class PlayerInfo : public DataManager {
public:
    // The profile, created on first use by initPlayerInfo().
    static PlayerInfo* getInstance();
    // Drops the profile, so that the next getInstance() builds it again from the store, as a
    // restarted game does. Call OstUserDefault::purge() too to re-read the store's files.
    // Tests and developer tools only.
    static void purge();

    // Loads the profile when the store holds one, else starts a new game and marks the store
    // (playerInfo, ismusic) without saving the fields yet.
    void initPlayerInfo();
    // Every field to its new-game value; chapter records cleared. Saves nothing.
    void newGame();
    // Writes every field to the store and flushes it.
    void saveProfile();
    // Reads every field from the store; a missing number reads as 0, a missing list as empty.
    void loadProfile();

    // Replaces the record of `chapter` with `levelCount` new level records. Not saved.
    void openNewChapter(const rv::Variant& chapter, int levelCount);
    // Adds level records "1" to `levelCount` to `record`: level 1 open, the rest locked, 5 hints.
    void initNewChapter(rv::VariantMap& record, const rv::Variant& chapter, int levelCount);
    // Stores `levelRecord` as the record of that level and saves the profile.
    void changeChapter(const rv::Variant& chapter, const rv::Variant& level,
                       const rv::VariantMap& levelRecord);
    // Copies; empty when the chapter or level has no record.
    rv::VariantMap getChapterMessage(const rv::Variant& chapter);
    rv::VariantMap getLevelMessage(const rv::Variant& chapter, const rv::Variant& level);

private:
    PlayerInfo() = default;
};
