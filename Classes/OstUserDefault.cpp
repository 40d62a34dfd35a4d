/*
 * Stores settings as JSON objects, one document per category, each cached in memory from its first
 * use. The load and save methods work on the cached document, and flush writes it out as an
 * enciphered main file and a plain backup. A category is read from the main file, failing that
 * from the backup, and failing both it starts as a new document holding only the current time.
 * Calls given a null category use the one last selected with setCategory.
 */
#include "OstUserDefault.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

#include "OstClass.h"
#include "RC4Base64.h"
#include "RivtanSettings.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

using nlohmann::ordered_json;

namespace {

constexpr const char* kDefaultCategory = "OUD_Default.bin";
constexpr const char* kBackupSuffix = ".bac";

OstUserDefault* instance = nullptr;

using CText = std::unique_ptr<char, decltype(&std::free)>;

// A directory of that name does not count, so the category is then treated as having no file.
bool isFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Finds the size by seeking to the end, then reads everything in one go. Any failure, including a
// short read, leaves the output empty. An empty file counts as a success here and is rejected
// later by the parser.
bool readWholeFile(const std::string& path, std::string& out) {
    out.clear();
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    bool ok = std::fseek(file, 0, SEEK_END) == 0;
    long size = ok ? std::ftell(file) : -1;
    ok = size >= 0 && std::fseek(file, 0, SEEK_SET) == 0;
    if (ok) {
        out.resize(static_cast<size_t>(size));
        ok = std::fread(out.data(), 1, out.size(), file) == out.size();
    }
    std::fclose(file);
    if (!ok) out.clear();
    return ok;
}

// Only an object is a category document; anything else counts as unreadable.
bool parseDocument(const std::string& text, ordered_json& out) {
    // With exceptions switched off, malformed text comes back as a discarded value; the output is
    // assigned only after both checks pass.
    ordered_json parsed = ordered_json::parse(text, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) return false;
    out = std::move(parsed);
    return true;
}

// Texts that are not valid UTF-8 are written with replacement characters rather than failing.
std::string dumpDocument(const ordered_json& document, int indent) {
    return document.dump(indent, ' ', false, ordered_json::error_handler_t::replace);
}

template <typename T>
int clampToInt(T value) {
    // The limits are tested before the cast, because converting an out-of-range double to int is
    // undefined. So 3e9 becomes 2147483647, while -7.9 is simply cut to -7.
    if (value <= static_cast<T>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    if (value >= static_cast<T>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return static_cast<int>(value);
}

// A number of any JSON kind as an int; a hand-edited file may hold values beyond int.
int toInt(const ordered_json& value) {
    // Unsigned must be tested first: the library also reports unsigned values as integers, and
    // reading 18446744073709551615 as int64_t would give -1 instead of the int maximum.
    if (value.is_number_unsigned()) {
        auto number = value.get<uint64_t>();
        return number > static_cast<uint64_t>(std::numeric_limits<int>::max())
                   ? std::numeric_limits<int>::max()
                   : static_cast<int>(number);
    }
    if (value.is_number_integer()) return clampToInt(value.get<int64_t>());
    return clampToInt(value.get<double>());
}

// Strings come back without quotes, other values as compact JSON: 12 gives "12" and true gives
// "true".
std::string toText(const ordered_json& value) {
    return value.is_string() ? value.get<std::string>() : dumpDocument(value, -1);
}

// A null child marks the end of what was written; the rest of the container is not read.
bool ranOut(const ordered_json& child) {
    if (!child.is_null()) return false;
    rv::log("run out\n");
    return true;
}

}  // namespace

OstUserDefault* OstUserDefault::shared() {
    if (!instance) instance = new OstUserDefault();
    return instance;
}

// Pointers obtained from shared() are invalid afterwards. Nothing is flushed here, so flush first;
// the next shared() builds a new instance that reads the default category from disk.
void OstUserDefault::purge() {
    delete instance;
    instance = nullptr;
}

OstUserDefault::OstUserDefault() : category_(kDefaultCategory) {
    rv::log("%s", getLocalFile(kDefaultCategory).c_str());
    initCategory(kDefaultCategory);
}

// The reference points into the cache, so assigning through it changes the document that flush
// will write.
ordered_json& OstUserDefault::node(const char* category) {
    return getCategoryNode(category ? category : category_.c_str());
}

// Not const, since looking up a key may first load the category. The pointer leads into the
// document and is good only until the next save to that category, because adding a key can move
// the entries.
const ordered_json* OstUserDefault::find(const char* key, const char* category) {
    ordered_json& document = node(category);
    auto it = document.find(key);
    return it == document.end() ? nullptr : &*it;
}

// No conversion takes place: a stored number 1 yields the default, not true.
bool OstUserDefault::loadBool(const char* key, bool defaultValue, const char* category) {
    const ordered_json* value = find(key, category);
    return value && value->is_boolean() ? value->get<bool>() : defaultValue;
}

// Fractions are accepted and cut, so 2.9 loads as 2; a number stored as a string yields the
// default.
int OstUserDefault::loadInt(const char* key, int defaultValue, const char* category) {
    const ordered_json* value = find(key, category);
    return value && value->is_number() ? toInt(*value) : defaultValue;
}

float OstUserDefault::loadFloat(const char* key, float defaultValue, const char* category) {
    const ordered_json* value = find(key, category);
    return value && value->is_number() ? static_cast<float>(value->get<double>()) : defaultValue;
}

std::string OstUserDefault::loadString(const char* key, const char* defaultValue, const char* category) {
    const ordered_json* value = find(key, category);
    // An empty stored string counts as absent, so the caller gets the default for it.
    if (value && value->is_string() && !value->get_ref<const std::string&>().empty())
        return value->get<std::string>();
    return defaultValue ? defaultValue : "";
}

OstUserDefault::StringMap OstUserDefault::loadMapSS(const char* key, const char* category) {
    StringMap map;
    const ordered_json* value = find(key, category);
    if (!value || !value->is_object()) return map;
    for (const auto& [name, child] : value->items()) {
        // Stopping rather than skipping means {"a":"x","b":null,"c":"y"} loads only "a".
        if (ranOut(child)) break;
        map[name] = toText(child);
    }
    return map;
}

OstUserDefault::IntMap OstUserDefault::loadMapSI(const char* key, const char* category) {
    IntMap map;
    const ordered_json* value = find(key, category);
    if (!value || !value->is_object()) return map;
    for (const auto& [name, child] : value->items()) {
        if (ranOut(child)) break;
        // Text is read up to its first non-digit: "12abc" gives 12, while "abc" and true both give
        // 0.
        map[name] = child.is_number() ? toInt(child) : std::atoi(toText(child).c_str());
    }
    return map;
}

// A missing key, a value that is not an array and an empty array all give an empty list, so
// callers cannot tell them apart.
std::vector<std::string> OstUserDefault::loadVectorString(const char* key, const char* category) {
    std::vector<std::string> list;
    const ordered_json* value = find(key, category);
    if (!value || !value->is_array()) return list;
    for (const auto& child : *value) {
        if (ranOut(child)) break;
        list.push_back(toText(child));
    }
    return list;
}

std::vector<int> OstUserDefault::loadVectorInt(const char* key, const char* category) {
    std::vector<int> list;
    const ordered_json* value = find(key, category);
    if (!value || !value->is_array()) return list;
    for (const auto& child : *value) {
        if (ranOut(child)) break;
        list.push_back(child.is_number() ? toInt(child) : std::atoi(toText(child).c_str()));
    }
    return list;
}

// Like the other save methods, this adds the key or replaces its old value, whatever type that
// had, and changes memory only until flush.
void OstUserDefault::saveBool(const char* key, bool value, const char* category) {
    node(category)[key] = value;
}

void OstUserDefault::saveInt(const char* key, int value, const char* category) {
    node(category)[key] = value;
}

// The value is widened to double, so 0.1f appears in the file with extra digits but loads back as
// the same float.
void OstUserDefault::saveFlaot(const char* key, float value, const char* category) {
    node(category)[key] = value;
}

void OstUserDefault::saveString(const char* key, const std::string& value, const char* category) {
    node(category)[key] = value;
}

// The stored map is replaced as a whole; names missing from the new map disappear instead of being
// merged.
void OstUserDefault::saveMapSS(const char* key, const StringMap& map, const char* category) {
    ordered_json object = ordered_json::object();
    for (const auto& [name, value] : map) object[name] = value;
    // Starting from an explicit object makes an empty map save as {} rather than null.
    node(category)[key] = std::move(object);
}

void OstUserDefault::saveMapSI(const char* key, const IntMap& map, const char* category) {
    ordered_json object = ordered_json::object();
    for (const auto& [name, value] : map) object[name] = value;
    node(category)[key] = std::move(object);
}

void OstUserDefault::saveVectorString(const char* key, const std::vector<std::string>& list,
                                      const char* category) {
    node(category)[key] = ordered_json(list);
}

void OstUserDefault::saveVectorInt(const char* key, const std::vector<int>& list, const char* category) {
    node(category)[key] = ordered_json(list);
}

// Writes one category only; changes in other cached categories wait for their own flush.
bool OstUserDefault::flush(const char* category) {
    std::string name = category ? category : category_;
    std::string text = dumpDocument(getCategoryNode(name.c_str()), -1);
    // The cipher takes a C string, which cuts nothing off because the JSON text writes a NUL
    // character as an escape.
    CText enciphered(rc4_base64_encrypt(RIVTAN_STORE_KEY, text.c_str()), &std::free);
    if (!enciphered) {
        rv::log("OstUserDefault: out of memory while saving %s", name.c_str());
        return false;
    }
    std::string path = getLocalFile(name.c_str());
    size_t written = std::strlen(enciphered.get());
    // The plain copy is written second, so that whatever happens in between, one of the two
    // files holds a complete document.
    if (!rv::FileUtils::writeFileAtomically(path, enciphered.get()) ||
        !rv::FileUtils::writeFileAtomically(path + kBackupSuffix, text)) {
        // If the main file fails, the backup write is not attempted, so the previous backup stays
        // as it was.
        rv::log("OstUserDefault: %s was not saved", name.c_str());
        return false;
    }
    rv::log("save to %s %lu", name.c_str(), static_cast<unsigned long>(written));
    return true;
}

// Only the selection changes: the new category is loaded on its first access, and unsaved changes
// in the previous one stay cached.
void OstUserDefault::setCategory(const char* name) { category_ = name ? name : kDefaultCategory; }

ordered_json& OstUserDefault::getCategoryNode(const char* category) {
    auto it = categories_.find(category);
    if (it == categories_.end()) {
        initCategory(category);
        // The second lookup succeeds because initCategory stores a document on every path.
        it = categories_.find(category);
    }
    return it->second;
}

// Every path must store the document before calling flush. Flush fetches it through
// getCategoryNode, which would otherwise find no entry and call this method again without end.
void OstUserDefault::initCategory(const char* category) {
    std::string path = getLocalFile(category);
    std::string backupPath = path + kBackupSuffix;
    ordered_json document;
    if (isFile(path)) {
        if (parseDocument(readFile(category), document)) {
            categories_[category] = std::move(document);
            return;
        }
        rv::log("OstUserDefault: %s cannot be deciphered or parsed; trying %s%s", category, category,
                kBackupSuffix);
    } else if (isFile(backupPath)) {
        rv::log("OstUserDefault: %s is missing; trying %s%s", category, category, kBackupSuffix);
    } else {
        rv::log("Category:%s dosen't exist, create file", category);
        categories_[category] = ordered_json{{"time", OstClass::getNowTime()}};
        flush(category);
        return;
    }

    // Reached when the main file is unreadable, or missing while a backup exists.
    std::string backup;
    if (readWholeFile(backupPath, backup) && parseDocument(backup, document)) {
        rv::log("OstUserDefault: recovered %s from %s%s", category, category, kBackupSuffix);
        categories_[category] = std::move(document);
    } else {
        rv::log("OstUserDefault: %s%s is unusable too; starting a new document", category, kBackupSuffix);
        categories_[category] = ordered_json{{"time", OstClass::getNowTime()}};
    }
    // Rewrite both files now, so that the next start finds a readable main file.
    flush(category);
}

// Returns an empty string both when the file cannot be read and when deciphering gives nothing;
// that never parses as an object, so initCategory moves on to the backup.
std::string OstUserDefault::readFile(const char* category) {
    rv::log("load file:%s", category);
    std::string data;
    if (!readWholeFile(getLocalFile(category), data)) return "";
    CText plain(rc4_base64_decryptLength(RIVTAN_STORE_KEY, data.data(), data.size()), &std::free);
    return plain ? std::string(plain.get()) : std::string();
}

// The name is appended without a separator, so the writable path has to end in one.
std::string OstUserDefault::getLocalFile(const char* name) {
    return rv::FileUtils::getInstance()->getWritablePath() + name;
}

void OstUserDefault::printf(const char* category) {
    // Indented for reading, unlike the compact saved form. Passing the text as an argument keeps
    // percent signs in the data from being taken as format codes.
    rv::log("json: %s", dumpDocument(node(category), 4).c_str());
}
