/*
 * Text, number, time, sprite and sorting helpers, mostly thin layers over the C library and the
 * engine. Several build on one another: point texts are parsed through regexSearch, string
 * Variants come from splitToVector, and both quickSort overloads end in the QuickSort function on
 * a plain int array. Two values outlive a call: the locale that both text conversions share, and
 * the origin point cached in the singleton. The conversions switch the calling thread to that
 * locale and must switch back before they return.
 */
#include "OstClass.h"

#include <SDL_image.h>
#include <locale.h>
#include <regex.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "QuickSort.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/GreySprite.h"
#include "engine/Log.h"
#include "engine/RenderTexture.h"
#include "engine/ScreenCapture.h"
#include "engine/TextureCache.h"

namespace {

// The match array has one slot more than this, because slot 0 holds the whole match.
constexpr size_t kMaxGroups = 9;
constexpr size_t kMaxCapture = 1023;

// The game's texts are Chinese UTF-8; C.UTF-8 decodes the same bytes where the Chinese locale
// is not installed.
locale_t utf8Locale() {
    // Looked up once, on the first call, and never freed, since both conversions keep using it. It
    // stays null when neither locale is installed, which is why the callers test it.
    static locale_t locale = [] {
        locale_t found = newlocale(LC_CTYPE_MASK, "zh_CN.UTF-8", static_cast<locale_t>(0));
        if (!found) found = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
        return found;
    }();
    return locale;
}

// A lone terminator, so that callers can always free() what they got.
template <typename T>
T* emptyString() {
    // calloc zeroes the block, so its single element already is the terminator for char and
    // wchar_t alike.
    return static_cast<T*>(std::calloc(1, sizeof(T)));
}

}  // namespace

OstClass* OstClass::shared() {
    // Created on first use and never deleted, so the pointer stays valid until the process ends.
    static OstClass* instance = new OstClass();
    return instance;
}

std::vector<std::string> OstClass::splitToVector(const std::string& text, const std::string& separator) {
    // An empty separator is found at every position without moving pos forward, so the loop below
    // would not end for a non-empty text.
    if (separator.empty()) return {text};
    // The added separator closes the last piece like the others: "a|" at "|" becomes "a||" and
    // yields a and "", and an empty text becomes "|" and yields one empty piece.
    std::string rest = text + separator;
    std::vector<std::string> pieces;
    size_t pos = 0;
    while (pos < rest.size()) {
        size_t hit = rest.find(separator, pos);
        pieces.push_back(rest.substr(pos, hit - pos));
        pos = hit + separator.size();
    }
    return pieces;
}

rv::VariantList OstClass::splitToValueVector(const std::string& text, const std::string& separator) {
    rv::VariantList values;
    for (auto& piece : splitToVector(text, separator)) values.emplace_back(std::move(piece));
    return values;
}

bool OstClass::contains(const std::vector<std::string>& list, const std::string& text) {
    for (const auto& element : list) {
        if (element == text) return true;
    }
    return false;
}

bool OstClass::containsValueVector(const rv::VariantList& list, const rv::Variant& value) {
    std::string wanted = value.asString();
    for (const auto& element : list) {
        if (element.asString() == wanted) return true;
    }
    return false;
}

bool OstClass::isContainsKeyforMap(const rv::VariantMap& map, const std::string& key) {
    return map.find(key) != map.end();
}

std::string OstClass::replace(std::string& text, const std::string& from, const std::string& to) {
    if (from.empty()) return text;
    size_t pos = 0;
    while ((pos = text.find(from, pos)) != std::string::npos) {
        text.replace(pos, from.size(), to);
        // Stepping over the inserted text is what ends the loop when `to` contains `from`:
        // replacing "a" by "aa" would otherwise keep finding its own output.
        pos += to.size();
    }
    return text;
}

void OstClass::mergeDic(std::map<std::string, std::string>& into,
                        const std::map<std::string, std::string>& add) {
    for (const auto& [key, value] : add) {
        // into[key] creates an empty entry for a missing key, which atoi reads as 0. The cast
        // makes the addition 64-bit, so 2147483647 + 1 is stored as 2147483648 instead of
        // overflowing an int.
        long long sum = static_cast<long long>(std::atoi(into[key].c_str())) + std::atoi(value.c_str());
        into[key] = std::to_string(sum);
    }
}

std::string OstClass::format(const char* pattern, ...) {
    va_list args;
    va_start(args, pattern);
    va_list copy;
    // The measuring pass uses up the argument list it is given, so it gets a copy and `args` stays
    // fresh for the pass that writes.
    va_copy(copy, args);
    int needed = std::vsnprintf(nullptr, 0, pattern, copy);
    va_end(copy);
    // `needed` excludes the terminator, which the second pass puts into the string's own closing
    // null; hence size() + 1 there. An encoding error gives a negative count and so an empty text.
    std::string text(needed > 0 ? static_cast<size_t>(needed) : 0, '\0');
    if (needed > 0) std::vsnprintf(text.data(), text.size() + 1, pattern, args);
    va_end(args);
    return text;
}

std::string OstClass::IntToString(int number) {
    std::string text;
    char group[16];
    // Groups are split off from the right and put in front: 1234567 gives ",567", then ",234",
    // then the leading 1. The zero padding matters for a number like 1005, which becomes "1,005".
    // A negative number skips the loop.
    while (number >= 1000) {
        std::snprintf(group, sizeof group, ",%03d", number % 1000);
        text = group + text;
        number /= 1000;
    }
    std::snprintf(group, sizeof group, "%d", number);
    return group + text;
}

std::string OstClass::PointToStringFunc(const rv::Vec2& point) {
    char text[64];
    // %g keeps six significant digits: 141.5 stays "141.5", but 1234567 turns into "1.23457e+06".
    std::snprintf(text, sizeof text, "{%g,%g}", point.x, point.y);
    return text;
}

rv::Vec2 OstClass::stringToPointFunc(const std::string& text) {
    // The braces are escaped: unescaped, POSIX reads "{" as a repeat count and the pattern
    // does not compile.
    std::vector<std::string> parts = regexSearch(text.c_str(), "\\{(.*),(.*)\\}");
    // A match gives three elements, the whole text and the two coordinates; no match gives none.
    if (parts.size() < 3) {
        rv::log("OstClass: '%s' is not a point text", text.c_str());
        return rv::Vec2::ZERO;
    }
    return {static_cast<float>(std::atof(parts[1].c_str())), static_cast<float>(std::atof(parts[2].c_str()))};
}

std::vector<std::string> OstClass::regexSearch(const char* data, const char* pattern) {
    std::vector<std::string> result;
    if (!data || !pattern) return result;
    regex_t regex;
    // A pattern that failed to compile leaves nothing to release, so this path skips regfree;
    // every path after it must reach regfree.
    if (regcomp(&regex, pattern, REG_EXTENDED) != 0) return result;
    regmatch_t matches[kMaxGroups + 1];
    if (regexec(&regex, data, kMaxGroups + 1, matches, 0) == 0) {
        size_t groups = regex.re_nsub < kMaxGroups ? regex.re_nsub : kMaxGroups;
        for (size_t i = 0; i <= groups; ++i) {
            // A group that took no part has offset -1. The empty entry keeps the element index
            // equal to the group number.
            if (matches[i].rm_so < 0) {
                result.emplace_back();
                continue;
            }
            size_t length = static_cast<size_t>(matches[i].rm_eo - matches[i].rm_so);
            result.emplace_back(data + matches[i].rm_so, length < kMaxCapture ? length : kMaxCapture);
        }
    }
    regfree(&regex);
    return result;
}

wchar_t* OstClass::UnicodeToUTF8(const char* text) {
    locale_t locale = utf8Locale();
    if (!text || !locale) {
        rv::log("OstClass: no UTF-8 locale to convert text");
        return emptyString<wchar_t>();
    }
    // mbstowcs decodes by the current locale. uselocale changes it for this thread only, and the
    // old one is restored below before either return.
    locale_t previous = uselocale(locale);
    // With no destination the call only counts the wide characters, without the terminator, so the
    // buffer needs count + 1. An invalid byte sequence gives (size_t)-1.
    size_t count = std::mbstowcs(nullptr, text, 0);
    wchar_t* out = nullptr;
    if (count != static_cast<size_t>(-1)) {
        out = static_cast<wchar_t*>(std::malloc((count + 1) * sizeof(wchar_t)));
        if (out) std::mbstowcs(out, text, count + 1);
    }
    uselocale(previous);
    // Null after an invalid sequence and after a failed malloc; both end in the empty string, so
    // the caller can free the result either way.
    if (!out) {
        rv::log("OstClass: text is not valid UTF-8");
        return emptyString<wchar_t>();
    }
    rv::log("%lu", static_cast<unsigned long>(count));
    return out;
}

char* OstClass::UTF8ToUnicode(const wchar_t* text) {
    locale_t locale = utf8Locale();
    if (!text || !locale) {
        rv::log("OstClass: no UTF-8 locale to convert text");
        return emptyString<char>();
    }
    locale_t previous = uselocale(locale);
    // Here the count is in bytes, not characters: the single wide character 第 needs three bytes
    // plus the terminator.
    size_t count = std::wcstombs(nullptr, text, 0);
    char* out = nullptr;
    if (count != static_cast<size_t>(-1)) {
        out = static_cast<char*>(std::malloc(count + 1));
        if (out) std::wcstombs(out, text, count + 1);
    }
    uselocale(previous);
    if (!out) {
        rv::log("OstClass: wide text has no UTF-8 form");
        return emptyString<char>();
    }
    rv::log("%lu", static_cast<unsigned long>(count));
    return out;
}

long OstClass::getNowTime() { return static_cast<long>(std::time(nullptr)); }

long OstClass::getTodayTime() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    local.tm_hour = 0;
    local.tm_min = 0;
    local.tm_sec = 0;
    // Lets mktime work out whether daylight saving applies at midnight. Keeping the flag of the
    // current hour would be an hour off on a day when the clocks change.
    local.tm_isdst = -1;
    return static_cast<long>(std::mktime(&local));
}

std::string OstClass::getTimestamp(long seconds) {
    std::time_t time = static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&time, &local);
    char text[64];
    // tm_year counts from 1900 and tm_mon from 0, so 100 and 0 print as 2000年1月.
    std::snprintf(text, sizeof text, "%i年%i月%i日", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    return text;
}

int OstClass::getLanguageType() { return 1; }

std::string OstClass::LocalLanguages(const std::string& name) { return "zh-cn/" + name; }

void OstClass::quickSort(std::vector<int>& list) {
    if (list.empty()) return;
    // QuickSort takes an inclusive end, so the last index is passed, not the size.
    QuickSort(list.data(), 0, static_cast<int>(list.size()) - 1);
}

void OstClass::quickSort(rv::VariantList& list) {
    std::vector<int> numbers;
    numbers.reserve(list.size());
    for (const auto& element : list) numbers.push_back(element.asInt());
    quickSort(numbers);
    for (size_t i = 0; i < list.size(); ++i) list[i] = rv::Variant(numbers[i]);
}

void OstClass::logIntOfArray(const std::vector<int>& list) {
    for (int value : list) rv::log("::%i", value);
}

void OstClass::logStringOfArray(const std::vector<std::string>& list) {
    for (const auto& value : list) rv::log("::%s", value.c_str());
}

void OstClass::logStringOfValueVector(const rv::VariantList& list) {
    for (const auto& value : list) rv::log("::%s", value.asString().c_str());
}

void OstClass::logStringOfDictionary(const std::map<std::string, std::string>& map) {
    for (const auto& [key, value] : map) rv::log("key:'%s'    value:'%s'", key.c_str(), value.c_str());
}

void OstClass::logStringOfValueMap(const rv::VariantMap& map) {
    for (const auto& [key, value] : map)
        rv::log("key:'%s'  value:'%s'", key.c_str(), value.asString().c_str());
}

void OstClass::dumpMap(const rv::VariantMap&) {}

// --- Sprites and the screen ---

rv::Vec2 OstClass::getOriginPoint() {
    // (-1, -1) marks "not computed yet". The result is kept from then on, even if the visible size
    // changes later. At a width of 960 only the height is centred, so 960 × 720 gives (0, 40); at
    // other widths only x is shifted.
    if (originPoint_.x == -1 && originPoint_.y == -1) {
        rv::Size visible = rv::Director::getInstance()->getVisibleSize();
        if (visible.width == 960)
            originPoint_ = rv::Vec2(0, (visible.height - 640) / 2);
        else
            originPoint_ = rv::Vec2((visible.width - 960) / 2, 0);
    }
    return originPoint_;
}

rv::Sprite* OstClass::addSprite(const std::string& imageFile, const rv::Vec2& position, rv::Node* parent, int z) {
    if (!parent) {
        rv::log("OstClass: no parent for the sprite %s", imageFile.c_str());
        return nullptr;
    }
    rv::Ptr<rv::Sprite> sprite = rv::Sprite::create(imageFile);
    if (!sprite) return nullptr;
    sprite->setPosition(position);
    parent->addChild(sprite, z);
    // The local pointer gives up its hold on return; the parent's keeps the sprite alive, so the
    // result is valid only while the sprite stays attached.
    return sprite.get();
}

rv::Ptr<rv::Sprite> OstClass::createSpriteOrStandIn(const std::string& imageFile, const rv::Size& standInSize) {
    rv::Ptr<rv::Sprite> sprite = rv::Sprite::create(imageFile);
    if (sprite) return sprite;
    sprite = rv::Sprite::create();
    sprite->setContentSize(standInSize);
    sprite->setAnchorPoint(rv::Vec2(0.5f, 0.5f));
    return sprite;
}

void OstClass::setDisplayFrame(rv::Sprite* sprite, const std::string& imageFile) {
    if (!sprite) return;
    rv::Texture2D* texture = rv::TextureCache::getInstance()->addImage(imageFile);
    if (texture) sprite->setTexture(texture);
}

rv::Ptr<rv::Sprite> OstClass::createGraySprite(const std::string& imageFile) {
    return rv::GreySprite::create(imageFile);
}

rv::Ptr<rv::Sprite> OstClass::createGraySpriteWithFrameName(const std::string& frameName) {
    return rv::GreySprite::createWithSpriteFrameName(frameName);
}

bool OstClass::screenshot(const std::string& fileName) {
    std::string path = rv::FileUtils::getInstance()->getWritablePath() + fileName;
    SDL_Surface* frame = rv::ScreenCapture::captureFrame();
    // IMG_SavePNG returns 0 on success. The surface belongs to this method and is freed whether or
    // not the saving worked.
    bool ok = frame && IMG_SavePNG(frame, path.c_str()) == 0;
    if (frame) SDL_FreeSurface(frame);
    rv::log(ok ? "screenshot ok" : "screenshot failed");
    return ok;
}

void OstClass::saveScreenshot(rv::Sprite* sprite, const std::function<void(const std::string&)>& callback,
                              rv::Node* target) {
    if (!sprite || !target) return;
    rv::Rect box = sprite->getBoundingBox();
    // Rounded up so that a fractional edge is not cut off: a box 100.2 wide gets a picture 101
    // wide.
    rv::Ptr<rv::RenderTexture> picture = rv::RenderTexture::create(static_cast<int>(std::ceil(box.size.width)),
                                                                   static_cast<int>(std::ceil(box.size.height)));
    if (picture) {
        // Drawn with its bounding box's corner on the picture's, wherever the sprite stands.
        rv::Vec2 position = sprite->getPosition();
        // For a 100 × 100 sprite centred at (300, 200) the box starts at (250, 150), so it is
        // drawn at (50, 50). Its own position is put back right after, since the sprite may be
        // part of a running scene.
        sprite->setPosition(position - box.origin);
        picture->renderNode(sprite);
        sprite->setPosition(position);
        picture->saveToFile("screenShot.png");
    }
    std::string path = rv::FileUtils::getInstance()->getWritablePath() + "screenShot.png";
    // The lambda copies the callback and the path because both are gone by the next frame. It is
    // scheduled whatever the saving gave, so being called does not prove that the file was
    // written.
    target->scheduleOnce([callback, path](float) { callback(path); }, 0, "screenshot");
}
