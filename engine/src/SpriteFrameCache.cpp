/*
 * Reads texture atlases from plist files and hands out their frames by name. Loading goes through
 * fixed stages: parse every entry, load the texture, check every rectangle against it, and only
 * then fill the two maps. One map holds the frames by name, each with the plist it came from; the
 * other holds the user count and frame names of each loaded plist. Removal needs both, to drop an
 * atlas with its last user and leave alone frames that have since been replaced.
 */
#include "engine/SpriteFrameCache.h"

#include <cmath>
#include <cstdlib>

#include "engine/Log.h"
#include "engine/PlistReader.h"
#include "engine/TextureCache.h"

namespace rv {

namespace {

// An atlas frame as read, before its texture is known.
struct FrameData {
    std::string name;
    // The size is that of the upright picture, even when the sheet stores it turned.
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    Size originalSize;
};

// Reads exactly `count` numbers out of "{{x,y},{w,h}}", "{x,y}" or "{w,h}".
bool parseNumbers(const std::string& text, float* out, int count) {
    int found = 0;
    const char* p = text.c_str();
    while (*p) {
        // Braces, commas and blanks are all just separators, so nesting is not checked:
        // "{{2,4},{30,20}}" and "2,4,30,20" both give 2, 4, 30, 20.
        if (*p == '{' || *p == '}' || *p == ',' || *p == ' ' || *p == '\t') {
            ++p;
            continue;
        }
        char* end = nullptr;
        float value = std::strtof(p, &end);
        // Stops at text that is not a number, at infinity or NaN, and at one number too many; the
        // last test also keeps the write below inside `out`.
        if (end == p || !std::isfinite(value) || found == count) return false;
        out[found++] = value;
        p = end;
    }
    return found == count;
}

const Variant* find(const VariantMap& map, const char* key) {
    auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}

// The first key wins when both are present; the older one is read only if the first is missing.
const Variant* findEither(const VariantMap& map, const char* key, const char* olderKey) {
    const Variant* value = find(map, key);
    return value ? value : find(map, olderKey);
}

// Fills `frame` from one entry of "frames"; returns what is wrong with it, or "" when it is sound.
std::string readFrame(const VariantMap& entry, FrameData& frame) {
    float n[4];
    if (const Variant* rect = findEither(entry, "frame", "textureRect")) {
        if (!parseNumbers(rect->asString(), n, 4)) return "bad rectangle \"" + rect->asString() + "\"";
        frame.rect = Rect(n[0], n[1], n[2], n[3]);
        // An untrimmed default, which a source size further down may replace.
        frame.originalSize = frame.rect.size;
        if (const Variant* offset = findEither(entry, "offset", "spriteOffset")) {
            if (!parseNumbers(offset->asString(), n, 2)) return "bad offset \"" + offset->asString() + "\"";
            frame.offset = Vec2(n[0], n[1]);
        }
        if (const Variant* rotated = findEither(entry, "rotated", "textureRotated"))
            frame.rotated = rotated->asBool();
        if (const Variant* size = findEither(entry, "sourceSize", "spriteSourceSize")) {
            if (!parseNumbers(size->asString(), n, 2)) return "bad source size \"" + size->asString() + "\"";
            frame.originalSize = Size(n[0], n[1]);
        }
    } else if (find(entry, "x")) {
        // The oldest layout: one number per key.
        auto number = [&](const char* key, float fallback) {
            const Variant* value = find(entry, key);
            return value ? value->asFloat() : fallback;
        };
        // Missing keys count as 0, so an entry without a width or height is turned down by the
        // size check below.
        frame.rect = Rect(number("x", 0), number("y", 0), number("width", 0), number("height", 0));
        frame.offset = Vec2(number("offsetX", 0), number("offsetY", 0));
        // Some writers stored the original width negated.
        frame.originalSize = Size(std::fabs(number("originalWidth", frame.rect.size.width)),
                                  std::fabs(number("originalHeight", frame.rect.size.height)));
    } else {
        return "no frame rectangle";
    }
    // Applies to both layouts. An origin of 0 is fine, but a size of 0 is not. The far edges are
    // checked later, once the texture's size is known.
    if (frame.rect.size.width <= 0 || frame.rect.size.height <= 0 || frame.rect.origin.x < 0 ||
        frame.rect.origin.y < 0)
        return "empty or negative rectangle";
    if (frame.originalSize.width <= 0 || frame.originalSize.height <= 0) return "empty source size";
    return "";
}

// Keeps the slash, so the result can be put straight in front of a file name: "ui/menu.plist"
// gives "ui/", and "menu.plist" gives "".
std::string directoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// A name in the metadata is taken relative to the plist's own directory. Without one, the plist's
// extension is swapped: "ui/menu.plist" becomes "ui/menu.png".
std::string textureNameFor(const std::string& plist, const VariantMap& atlas) {
    if (const Variant* metadata = find(atlas, "metadata");
        metadata && metadata->getType() == Variant::Type::Map) {
        for (const char* key : {"textureFileName", "realTextureFileName"}) {
            const Variant* name = find(metadata->asValueMapRef(), key);
            if (name && !name->asString().empty()) return directoryOf(plist) + name->asString();
        }
    }
    size_t dot = plist.rfind('.');
    // A dot inside the directory part is no extension: "v1.2/menu" has its last dot at 2, before
    // the directory's length of 5, so the stem stays whole and gives "v1.2/menu.png".
    std::string stem =
        (dot == std::string::npos || dot < directoryOf(plist).size()) ? plist : plist.substr(0, dot);
    return stem + ".png";
}

}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    // Leaked on purpose, like the texture cache: frames hold textures.
    static SpriteFrameCache* instance = new SpriteFrameCache();
    return instance;
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    if (auto loaded = atlases_.find(plist); loaded != atlases_.end()) {
        // A repeated load reads nothing and only adds a user, so each load needs its own
        // removeSpriteFramesFromFile().
        ++loaded->second.users;
        return;
    }
    VariantMap atlas = PlistReader::readMap(plist);
    if (atlas.empty()) return;  // the reader said why
    const Variant* framesValue = find(atlas, "frames");
    if (!framesValue || framesValue->getType() != Variant::Type::Map) {
        log("SpriteFrameCache: %s has no \"frames\" dictionary", plist.c_str());
        return;
    }
    // The whole atlas is read before anything is added, so a bad one leaves the cache as it was.
    std::vector<FrameData> frames;
    for (const auto& [name, value] : framesValue->asValueMapRef()) {
        FrameData frame;
        frame.name = name;
        std::string problem = value.getType() == Variant::Type::Map ? readFrame(value.asValueMapRef(), frame)
                                                                    : "not a dictionary";
        if (!problem.empty()) {
            log("SpriteFrameCache: %s: frame %s: %s", plist.c_str(), name.c_str(), problem.c_str());
            return;
        }
        frames.push_back(frame);
    }
    // Loaded only after every entry has parsed, so a malformed plist does not put its texture into
    // the texture cache.
    Texture2D* texture = TextureCache::getInstance()->addImage(textureNameFor(plist, atlas));
    if (!texture) return;
    for (const FrameData& frame : frames) {
        // A turned picture swaps its sides on the sheet: one of 30x20 at x = 100 covers 20 across
        // and 30 down, so it ends at x = 120, not 130.
        float sheetWidth = frame.rotated ? frame.rect.size.height : frame.rect.size.width;
        float sheetHeight = frame.rotated ? frame.rect.size.width : frame.rect.size.height;
        if (frame.rect.getMinX() + sheetWidth > texture->getPixelsWide() ||
            frame.rect.getMinY() + sheetHeight > texture->getPixelsHigh()) {
            log("SpriteFrameCache: %s: frame %s lies outside its %dx%d texture", plist.c_str(),
                frame.name.c_str(), texture->getPixelsWide(), texture->getPixelsHigh());
            return;
        }
    }
    // This creates the entry that marks the plist as loaded. It comes after the last check, so a
    // failed load can be tried again.
    std::vector<std::string>& names = atlases_[plist].frameNames;
    for (const FrameData& frame : frames) {
        Ptr<SpriteFrame> made =
            SpriteFrame::create(texture, frame.rect, frame.rotated, frame.offset, frame.originalSize);
        made->setName(frame.name);
        // A frame of the same name from elsewhere is replaced, and the entry now names this plist
        // as its source.
        frames_[frame.name] = Entry{made, plist};
        names.push_back(frame.name);
    }
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    return atlases_.count(plist) != 0;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    // The name is written into the frame object itself, so a frame added under two names reports
    // the later one.
    frame->setName(name);
    frames_[name] = Entry{frame, ""};
}

// Gives null for an unknown name. The cache holds its own reference, which ends when the entry is
// removed or replaced.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second.frame.get();
}

// The atlas still counts as loaded and keeps the name in its list, so loading the plist again does
// not bring the frame back while it has users.
void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) { frames_.erase(name); }

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    auto atlas = atlases_.find(plist);
    // An unknown plist is ignored. Otherwise one user is taken off, and the frames stay while
    // others remain.
    if (atlas == atlases_.end() || --atlas->second.users > 0) return;
    for (const std::string& name : atlas->second.frameNames) {
        auto it = frames_.find(name);
        // The name may have been removed, or taken over by another atlas or by addSpriteFrame();
        // the source check keeps such a newer frame.
        if (it != frames_.end() && it->second.atlas == plist) frames_.erase(it);
    }
    atlases_.erase(atlas);
}

// Forgets the user counts as well, so the next load of any plist reads it afresh.
void SpriteFrameCache::removeSpriteFrames() {
    frames_.clear();
    atlases_.clear();
}

}  // namespace rv
