// The game's toolbox: text splitting and joining, number and point texts, membership tests, a
// regular-expression search, time and language helpers, sorting and log dumps. A singleton
// reached with shared(); the helpers themselves are static and need no instance.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Variant.h"

class OstClass {
public:
    static OstClass* shared();

    // --- Text and lists ---

    // Pieces of `text` between occurrences of `separator` (any length): "a||b" at "|" gives
    // a, "", b; "a|" gives a, ""; "" gives one empty piece. An empty separator gives {text}.
    static std::vector<std::string> splitToVector(const std::string& text, const std::string& separator);
    // The same pieces as string Variants.
    static rv::VariantList splitToValueVector(const std::string& text, const std::string& separator);
    // True when an element equals `text` exactly.
    static bool contains(const std::vector<std::string>& list, const std::string& text);
    // True when an element's string form equals `value`'s (the integer 3 matches "3").
    static bool containsValueVector(const rv::VariantList& list, const rv::Variant& value);
    static bool isContainsKeyforMap(const rv::VariantMap& map, const std::string& key);
    // Replaces every `from` in `text` (in place) by `to`, never re-scanning an inserted `to`;
    // returns the changed text. An empty `from` changes nothing.
    static std::string replace(std::string& text, const std::string& from, const std::string& to);
    // For every key of `add`: into[key] = into[key] + add[key], both read as integers (missing
    // or non-numeric = 0) and written back as decimal text.
    static void mergeDic(std::map<std::string, std::string>& into,
                         const std::map<std::string, std::string>& add);

    // --- Numbers and points ---

    // Decimal text with a comma before each group of three digits ("1,234,567"); negative
    // numbers get no separators.
    static std::string IntToString(int number);
    // "{x,y}" with both coordinates in their shortest "%g" form.
    static std::string PointToStringFunc(const rv::Vec2& point);
    // The point of a text such as "{480,320}"; the last comma inside the braces separates x from
    // y. (0, 0) and a log line when the text is not of that form.
    static rv::Vec2 stringToPointFunc(const std::string& text);
    // The first match of the POSIX extended `pattern` in `data`: element 0 the whole match, then
    // groups 1 to 9 (a group that took no part gives ""), each cut at 1,023 bytes. Empty when
    // the pattern does not compile or nothing matches.
    static std::vector<std::string> regexSearch(const char* data, const char* pattern);
    // UTF-8 to a wide string and back. The result comes from malloc (release it with free());
    // an input that is not valid in its encoding gives an empty string and a log line.
    static wchar_t* UnicodeToUTF8(const char* text);
    static char* UTF8ToUnicode(const wchar_t* text);

    // --- Time and language ---

    // Device clock, whole seconds since 1970.
    static long getNowTime();
    // Seconds since 1970 of today's local midnight.
    static long getTodayTime();
    // The local date of `seconds` as "%i年%i月%i日".
    static std::string getTimestamp(long seconds);
    // The game ships one language: always 1.
    static int getLanguageType();
    // "zh-cn/" + name: the folder of the localised pictures.
    static std::string LocalLanguages(const std::string& name);

    // --- Sorting ---

    // Ascending, in place.
    static void quickSort(std::vector<int>& list);
    // Reads every element as an integer and writes them back sorted, as integer Variants.
    static void quickSort(rv::VariantList& list);

    // --- Log dumps, one line per element, for debugging ---

    static void logIntOfArray(const std::vector<int>& list);
    static void logStringOfArray(const std::vector<std::string>& list);
    static void logStringOfValueVector(const rv::VariantList& list);
    static void logStringOfDictionary(const std::map<std::string, std::string>& map);
    static void logStringOfValueMap(const rv::VariantMap& map);
    // Prints nothing: a full nested dump flooded the log; logStringOfValueMap shows one level.
    static void dumpMap(const rv::VariantMap& map);

private:
    OstClass() = default;
};
