// The game's toolbox: text splitting and joining, number and point texts, membership tests, a
// regular-expression search, time and language helpers, sprites and screen captures, sorting
// and log dumps. A singleton reached with shared(); apart from the cached origin point the
// helpers are static and need no instance.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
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

    // printf into a string of whatever length it takes ("bg/scene_%d.jpg" and the like).
    static std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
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

    // --- Sprites and the screen ---

    // The lower-left corner of a 960 × 640 box centred in the visible area, where the story's
    // layouts for that screen size start; computed on the first call. (88, 0) on the design screen.
    rv::Vec2 getOriginPoint();
    // A sprite of `imageFile` at `position`, added to `parent` with z order `z` (which owns it);
    // null (and a log line) when the picture or the parent is missing.
    static rv::Sprite* addSprite(const std::string& imageFile, const rv::Vec2& position, rv::Node* parent, int z);
    // A sprite of `imageFile`, or, when the picture is missing, an empty sprite of `standInSize`
    // (anchored at its centre) in its place, so that the buttons and texts on it stay usable.
    static rv::Ptr<rv::Sprite> createSpriteOrStandIn(const std::string& imageFile, const rv::Size& standInSize);
    // Shows the whole of `imageFile` on `sprite`, which takes the picture's size; a missing
    // picture leaves the sprite as it was.
    static void setDisplayFrame(rv::Sprite* sprite, const std::string& imageFile);
    // Sprites drawn in grey (0.299 R + 0.587 G + 0.114 B, alpha kept) whatever their tint or
    // opacity; null when the picture or frame is missing.
    static rv::Ptr<rv::Sprite> createGraySprite(const std::string& imageFile);
    static rv::Ptr<rv::Sprite> createGraySpriteWithFrameName(const std::string& frameName);
    // Saves what the screen shows, at the window's pixel size, as the PNG `fileName` in the
    // writable directory; logs "screenshot ok" or "screenshot failed".
    static bool screenshot(const std::string& fileName);
    // Draws `sprite` alone into a picture as large as its bounding box, saves it as
    // "screenShot.png" (PNG with alpha) in the writable directory, and one frame later calls
    // `callback` with the file's full path, scheduled on `target` (so it never outlives it).
    static void saveScreenshot(rv::Sprite* sprite, const std::function<void(const std::string&)>& callback,
                               rv::Node* target);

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

    // (-1, -1) until getOriginPoint() has computed it.
    rv::Vec2 originPoint_{-1, -1};
};
