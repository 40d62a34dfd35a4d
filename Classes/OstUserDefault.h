// The game's only persistent storage: a key-value store with one JSON document per category,
// held in memory from its first use and written by flush() to "<writable dir><category>"
// (enciphered with the build's store key) and "<category>.bac" (the same JSON in plain text).
// Members keep the order in which they were first written; saving an existing key replaces its
// value in place. Every load and save takes an optional category; none (null) means the current
// one, "OUD_Default.bin" unless changed. Main thread only.
#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

class OstUserDefault {
public:
    using StringMap = std::map<std::string, std::string>;
    using IntMap = std::map<std::string, int>;

    static OstUserDefault* shared();
    // Drops the store and all it holds in memory, unsaved changes included, so that the next
    // shared() reads the files again as a restarted game does. Tests and developer tools only.
    static void purge();

    // Loads give `defaultValue` (or an empty container) when the key is missing or holds a
    // value of another kind; loadString also when the stored text is empty.
    bool loadBool(const char* key, bool defaultValue = false, const char* category = nullptr);
    int loadInt(const char* key, int defaultValue = 0, const char* category = nullptr);
    float loadFloat(const char* key, float defaultValue = 0, const char* category = nullptr);
    std::string loadString(const char* key, const char* defaultValue = "", const char* category = nullptr);
    StringMap loadMapSS(const char* key, const char* category = nullptr);
    IntMap loadMapSI(const char* key, const char* category = nullptr);
    std::vector<std::string> loadVectorString(const char* key, const char* category = nullptr);
    std::vector<int> loadVectorInt(const char* key, const char* category = nullptr);

    // Saves change the document in memory only; flush() writes it.
    void saveBool(const char* key, bool value, const char* category = nullptr);
    void saveInt(const char* key, int value, const char* category = nullptr);
    void saveFlaot(const char* key, float value, const char* category = nullptr);
    void saveString(const char* key, const std::string& value, const char* category = nullptr);
    void saveMapSS(const char* key, const StringMap& map, const char* category = nullptr);
    void saveMapSI(const char* key, const IntMap& map, const char* category = nullptr);
    void saveVectorString(const char* key, const std::vector<std::string>& list,
                          const char* category = nullptr);
    void saveVectorInt(const char* key, const std::vector<int>& list, const char* category = nullptr);

    // Writes the category's file and its ".bac" copy, each by replacing it whole with a
    // completely written new file, so a crash leaves either the old or the new one. False (and
    // logged) when a file could not be written.
    bool flush(const char* category = nullptr);

    const std::string& getCategory() const { return category_; }
    // Changes the current category; nothing is loaded until it is used.
    void setCategory(const char* name);

    // The category's document, loaded or created first when needed.
    nlohmann::ordered_json& getCategoryNode(const char* category);
    // Loads the category from its file, else from its ".bac" copy (repairing the file), else
    // starts a new document holding only "time" and writes it at once.
    void initCategory(const char* category);
    // The deciphered text of the category's file; "" when it cannot be read or deciphered.
    std::string readFile(const char* category);
    // The writable directory followed by `name`.
    std::string getLocalFile(const char* name);
    // Logs the category's document as formatted JSON.
    void printf(const char* category);

private:
    OstUserDefault();

    nlohmann::ordered_json& node(const char* category);
    const nlohmann::ordered_json* find(const char* key, const char* category);

    std::map<std::string, nlohmann::ordered_json> categories_;
    std::string category_;
};
