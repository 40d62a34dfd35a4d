// The player's persistent fields and the operations that map Variant containers onto store keys
// of the default category. PlayerInfo adds the profile's behaviour. Values come back from the
// store as text Variants ("5", "-1"): readers convert with asInt()/asString().
#pragma once

#include <string>

#include "engine/Variant.h"

class DataManager {
public:
    rv::Variant versionID;               // layout version of the profile, "1.0"
    rv::Variant power;                   // stamina spent to enter levels
    rv::Variant totalPower;              // refill cap; 0 means the profile was never set up
    rv::Variant gold;                    // coins
    rv::Variant starNum;                 // stars owned
    rv::Variant lastPowerTime;           // server time (s) from which the next power point counts
    rv::VariantList totalEventVec;       // story events already played
    rv::VariantMap chapterMessageMap;    // chapter number (text) -> chapter record
    rv::VariantList photoEventVec;       // pictures unlocked for the album
    rv::VariantList chapterUnlockedVec;  // chapters unlocked on the map
    rv::VariantList unlockedLevelVec;    // paid levels, chapter * 100 + level

    // Every load clears its target first; a missing key loads as empty.

    // A list of values as the list of their string forms under `name`.
    void saveArray(const rv::VariantList& list, const std::string& name);
    void loadArray(rv::VariantList& list, const std::string& name);
    // A map of plain values as a string-to-string map under `name`.
    void saveDict(const rv::VariantMap& map, const std::string& name);
    void loadDict(rv::VariantMap& map, const std::string& name);
    // A map of maps: each inner map under "name|key", the keys listed under "namekeys".
    void saveMapWithMap(const rv::VariantMap& map, const std::string& name);
    void loadMapWithMap(rv::VariantMap& map, const std::string& name);
    // Chapter records (a map of maps of maps): each chapter saved with saveMapWithMap under
    // "name_chapter", those keys listed under "nameChapterKeys".
    void saveChapterMessage(const rv::VariantMap& map, const std::string& name);
    void loadChapterMessage(rv::VariantMap& map, const std::string& name);
    // A map of lists: each list under "name|key", the keys listed under "namekeys".
    void saveMapWithVector(const rv::VariantMap& map, const std::string& name);
    void loadMapWithVector(rv::VariantMap& map, const std::string& name);
};
