/*
 * Flattens nested Variant containers into string lists and string maps in the OstUserDefault store
 * and rebuilds them from there. Lists and plain maps are written directly; a map of containers
 * gets one store entry per key plus a list of those entry keys, and chapter records put one more
 * such level on top. A nested load follows the key list its save wrote, so both sides must agree
 * on suffixes and separators.
 */
#include "DataManager.h"

#include <algorithm>
#include <map>
#include <vector>

#include "OstClass.h"
#include "OstUserDefault.h"
#include "engine/Log.h"

namespace {

// Map keys in a stable order so that the same profile always gives the same file; numbers by
// value ("2" before "10").
std::vector<std::string> sortedKeys(const rv::VariantMap& map) {
    std::vector<std::string> keys;
    keys.reserve(map.size());
    for (const auto& entry : map) keys.push_back(entry.first);
    // A shorter key comes first and equal lengths compare as text, which matches numeric order for
    // whole numbers without sign or leading zeros.
    std::sort(keys.begin(), keys.end(), [](const std::string& a, const std::string& b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    return keys;
}

// The part of a compound store key after its first `separator`: "chapterMessageMap_2" -> "2".
bool keyAfter(const std::string& key, const char* separator, std::string& out) {
    // The key is cut at every separator and the second piece is taken, so neither the store name
    // nor the key after it may contain that separator: "a_b_2" split at "_" would give "b", not
    // "2".
    std::vector<std::string> pieces = OstClass::splitToVector(key, separator);
    if (pieces.size() < 2) {
        rv::log("DataManager: store key '%s' has no '%s'; skipped", key.c_str(), separator);
        return false;
    }
    out = pieces[1];
    return true;
}

}  // namespace

void DataManager::saveArray(const rv::VariantList& list, const std::string& name) {
    std::vector<std::string> texts;
    texts.reserve(list.size());
    // Values are stored as text, so the original type is not kept.
    for (const auto& value : list) texts.push_back(value.asString());
    OstUserDefault::shared()->saveVectorString(name.c_str(), texts);
}

void DataManager::loadArray(rv::VariantList& list, const std::string& name) {
    list.clear();
    for (auto& text : OstUserDefault::shared()->loadVectorString(name.c_str()))
        list.emplace_back(std::move(text));
}

void DataManager::saveDict(const rv::VariantMap& map, const std::string& name) {
    OstUserDefault::StringMap texts;
    for (const auto& [key, value] : map) texts[key] = value.asString();
    OstUserDefault::shared()->saveMapSS(name.c_str(), texts);
}

void DataManager::loadDict(rv::VariantMap& map, const std::string& name) {
    map.clear();
    for (auto& [key, text] : OstUserDefault::shared()->loadMapSS(name.c_str())) map[key] = rv::Variant(text);
}

void DataManager::saveMapWithMap(const rv::VariantMap& map, const std::string& name) {
    std::vector<std::string> keys;
    for (const auto& key : sortedKeys(map)) {
        // Entries use "|" and chapters "_", so that a key carrying both still splits:
        // "chapterMessageMap_2|3" cut at "|" gives "3".
        std::string entryKey = name + "|" + key;
        saveDict(map.at(key).asValueMap(), entryKey);
        keys.push_back(entryKey);
    }
    // This list is what makes an entry visible to loading. An entry whose key has left the map is
    // not erased here, but it is no longer listed and so no longer loaded.
    OstUserDefault::shared()->saveVectorString((name + "keys").c_str(), keys);
}

void DataManager::loadMapWithMap(rv::VariantMap& map, const std::string& name) {
    map.clear();
    for (const auto& entryKey : OstUserDefault::shared()->loadVectorString((name + "keys").c_str())) {
        std::string key;
        // A malformed key costs only its own entry; the others still load.
        if (!keyAfter(entryKey, "|", key)) continue;
        rv::VariantMap record;
        loadDict(record, entryKey);
        map[key] = rv::Variant(std::move(record));
    }
}

void DataManager::saveChapterMessage(const rv::VariantMap& map, const std::string& name) {
    std::vector<std::string> keys;
    for (const auto& chapter : sortedKeys(map)) {
        std::string chapterKey = name + "_" + chapter;
        // For chapter "2" with an inner key "3" under the name chapterMessageMap, the record goes
        // to "chapterMessageMap_2|3", that key is listed under "chapterMessageMap_2keys", and
        // "chapterMessageMap_2" is listed under "chapterMessageMapChapterKeys".
        saveMapWithMap(map.at(chapter).asValueMap(), chapterKey);
        keys.push_back(chapterKey);
    }
    OstUserDefault::shared()->saveVectorString((name + "ChapterKeys").c_str(), keys);
}

void DataManager::loadChapterMessage(rv::VariantMap& map, const std::string& name) {
    map.clear();
    for (const auto& chapterKey :
         OstUserDefault::shared()->loadVectorString((name + "ChapterKeys").c_str())) {
        std::string chapter;
        if (!keyAfter(chapterKey, "_", chapter)) continue;
        rv::VariantMap record;
        loadMapWithMap(record, chapterKey);
        map[chapter] = rv::Variant(std::move(record));
    }
}

// Works like saveMapWithMap() with lists as the inner containers. Both build the same "name|key"
// and "namekeys" store keys, so one name must not be used for a map of maps and a map of lists at
// once.
void DataManager::saveMapWithVector(const rv::VariantMap& map, const std::string& name) {
    std::vector<std::string> keys;
    for (const auto& key : sortedKeys(map)) {
        std::string entryKey = name + "|" + key;
        saveArray(map.at(key).asValueVector(), entryKey);
        keys.push_back(entryKey);
    }
    OstUserDefault::shared()->saveVectorString((name + "keys").c_str(), keys);
}

void DataManager::loadMapWithVector(rv::VariantMap& map, const std::string& name) {
    map.clear();
    for (const auto& entryKey : OstUserDefault::shared()->loadVectorString((name + "keys").c_str())) {
        std::string key;
        if (!keyAfter(entryKey, "|", key)) continue;
        rv::VariantList list;
        loadArray(list, entryKey);
        map[key] = rv::Variant(std::move(list));
    }
}
