/*
 * Turns an animation description, a node tree plus a timeline, into JSON and MessagePack and back.
 * MessagePack bytes pass a depth check, then the parser, then readDocument(), which checks the
 * members while it fills the AnimationFile. The readers share one Checker, which keeps the first
 * problem with its path, and they hand a false result up the chain. The tree is read before the
 * timeline, because tracks are matched against the node names collected from it. write() puts its
 * own output through the same checks before it touches the disk.
 */
#include "engine/AnimationFile.h"

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <map>
#include <set>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace rv {

using Json = nlohmann::ordered_json;

namespace {

// Deeper trees than this are refused: the builder and the checker walk the tree recursively.
constexpr int kMaxTreeDepth = 32;
// Containers nested deeper than this are refused before the document is built; hostile bytes
// ("array of array of …") would otherwise recurse the parser off the stack. A tree of the
// deepest kind allowed needs two levels per node plus a few for the timeline.
constexpr int kMaxContainerDepth = 2 * kMaxTreeDepth + 16;
// Bounds that keep the player's frame arithmetic in range.
constexpr int kMaxDuration = 1000000;
constexpr float kMaxFrameRate = 1000;

// Writing and reading share this table, so both directions use the same spelling.
const std::pair<AnimationFile::NodeType, const char*> kNodeTypes[] = {
    {AnimationFile::NodeType::Node, "node"},
    {AnimationFile::NodeType::Sprite, "sprite"},
    {AnimationFile::NodeType::Label, "label"},
};

// A new ease needs an entry here: without one, nameOf() writes it as "linear" and the reader
// refuses its name.
const std::pair<AnimationFile::Ease, const char*> kEases[] = {
    {AnimationFile::Ease::Linear, "linear"},     {AnimationFile::Ease::EaseIn, "easeIn"},
    {AnimationFile::Ease::EaseOut, "easeOut"},   {AnimationFile::Ease::EaseInOut, "easeInOut"},
    {AnimationFile::Ease::Constant, "constant"},
};

template <typename Enum, size_t N>
const char* nameOf(const std::pair<Enum, const char*> (&table)[N], Enum value) {
    for (const auto& [v, name] : table)
        if (v == value) return name;
    // A value that is not in the table gets the first name.
    return table[0].second;
}

// The two-element form that Checker::vec2() reads back.
Json xy(const Vec2& v) { return Json::array({v.x, v.y}); }

// --- writing

Json nodeToJson(const AnimationFile::NodeDesc& node) {
    // The ordered JSON type keeps members in the order they are assigned, so the same description
    // gives the same output order.
    Json j;
    j["type"] = nameOf(kNodeTypes, node.type);
    j["name"] = node.name;
    j["tag"] = node.tag;
    j["position"] = xy(node.position);
    // An unset anchor gets no member, rather than a made-up value.
    if (node.anchor) j["anchor"] = xy(*node.anchor);
    j["scale"] = xy(node.scale);
    j["rotation"] = node.rotation;
    j["opacity"] = node.opacity;
    j["color"] = Json::array({node.color.r, node.color.g, node.color.b});
    j["visible"] = node.visible;
    j["zOrder"] = node.zOrder;
    // Only members that readNode() accepts for this type are written; any other would be refused
    // as unknown when read back. Empty names are left out, as an empty string there means "not
    // given".
    if (node.type == AnimationFile::NodeType::Sprite) {
        if (!node.image.empty()) j["image"] = node.image;
        if (!node.frame.empty()) j["frame"] = node.frame;
        if (!node.atlas.empty()) j["atlas"] = node.atlas;
    } else if (node.type == AnimationFile::NodeType::Label) {
        j["text"] = node.text;
        // The two kinds of font exclude each other, because readNode() refuses a label that has
        // members of both.
        if (node.bitmapFont.empty()) {
            j["font"] = node.font;
            j["fontSize"] = node.fontSize;
        } else {
            j["bitmapFont"] = node.bitmapFont;
        }
    }
    // A leaf has no "children" member. The recursion goes as deep as the tree; the depth limit is
    // checked on reading, not here.
    if (!node.children.empty()) {
        Json children = Json::array();
        for (const auto& child : node.children) children.push_back(nodeToJson(child));
        j["children"] = std::move(children);
    }
    return j;
}

template <typename T, typename ValueToJson>
Json keysToJson(const std::vector<AnimationFile::Keyframe<T>>& keys, bool withEase, ValueToJson valueToJson) {
    Json list = Json::array();
    for (const auto& key : keys) {
        Json j;
        j["frame"] = key.frame;
        j["value"] = valueToJson(key.value);
        // Visibility keys are written without an ease, since readKeys() refuses that member for
        // them.
        if (withEase) j["ease"] = nameOf(kEases, key.ease);
        list.push_back(std::move(j));
    }
    return list;
}

Json trackToJson(const AnimationFile::Track& track) {
    auto number = [](float v) { return Json(v); };
    Json j;
    j["node"] = track.node;
    // A channel without keys gets no member at all.
    if (!track.position.empty()) j["position"] = keysToJson(track.position, true, xy);
    if (!track.scale.empty()) j["scale"] = keysToJson(track.scale, true, xy);
    if (!track.rotation.empty()) j["rotation"] = keysToJson(track.rotation, true, number);
    if (!track.opacity.empty()) j["opacity"] = keysToJson(track.opacity, true, number);
    if (!track.visible.empty()) j["visible"] = keysToJson(track.visible, false, [](bool v) { return Json(v); });
    return j;
}

// --- checking: each reader stops at the first problem and records its path

class Checker {
public:
    // The first problem found, as "path: problem"; empty as long as there is none.
    std::string error;

    // Returns false so that a reader can report and leave in one statement. An error already
    // stored is kept. A node without a type, for example, gives "root.type: missing".
    bool fail(const std::string& path, const std::string& problem) {
        if (error.empty()) error = path + ": " + problem;
        return false;
    }

    // Refuses anything but an object, and any member outside `allowed`, so a misspelt key is an
    // error instead of being silently ignored. It does not ask for the allowed members to be
    // present; the callers check the required ones.
    bool object(const Json& v, const std::string& path, std::initializer_list<const char*> allowed) {
        if (!v.is_object()) return fail(path, "expected an object");
        for (const auto& item : v.items()) {
            bool known = false;
            for (const char* key : allowed) known = known || item.key() == key;
            if (!known) return fail(path + "." + item.key(), "unknown member");
        }
        return true;
    }

    // Both bounds are included, `hi` must not be negative, and the range must fit in an int
    // because of the final cast. With bounds 0 and 255, 256 fails in the unsigned branch and -1 in
    // the signed one. A floating-point 3.0 takes neither branch and is refused. `out` is written
    // only on success.
    bool integer(const Json& v, const std::string& path, int64_t lo, int64_t hi, int& out) {
        bool inRange = false;
        if (v.is_number_unsigned()) {
            uint64_t u = v.get<uint64_t>();
            // Compared as unsigned, so a value beyond the int64_t range is refused instead of
            // turning negative. A `lo` of 0 or below needs no test here, and a negative one would
            // become huge in the cast and refuse good values.
            inRange = u <= static_cast<uint64_t>(hi) && (lo <= 0 || u >= static_cast<uint64_t>(lo));
        } else if (v.is_number_integer()) {
            int64_t s = v.get<int64_t>();
            inRange = s >= lo && s <= hi;
        }
        if (!inRange)
            return fail(path, "expected an integer from " + std::to_string(lo) + " to " + std::to_string(hi));
        out = static_cast<int>(v.get<int64_t>());
        return true;
    }

    bool number(const Json& v, const std::string& path, float& out) {
        // A value that is not a number becomes NAN, so the finite test refuses it as well. The
        // float limit is tested on the double, before the cast: 1e39 is a finite double but too
        // large for a float.
        double d = v.is_number() ? v.get<double>() : NAN;
        if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
            return fail(path, "expected a number");
        out = static_cast<float>(d);
        return true;
    }

    // Both bounds are included. `out` is written before the range is tested, so it may hold a
    // value outside the range when this returns false.
    bool numberIn(const Json& v, const std::string& path, float lo, float hi, float& out) {
        if (!number(v, path, out)) return false;
        if (out < lo || out > hi) return fail(path, "expected a number from " + shortText(lo) + " to " + shortText(hi));
        return true;
    }

    bool text(const Json& v, const std::string& path, std::string& out) {
        if (!v.is_string()) return fail(path, "expected a string");
        out = v.get<std::string>();
        return true;
    }

    bool boolean(const Json& v, const std::string& path, bool& out) {
        if (!v.is_boolean()) return fail(path, "expected true or false");
        out = v.get<bool>();
        return true;
    }

    bool vec2(const Json& v, const std::string& path, Vec2& out) {
        if (!v.is_array() || v.size() != 2) return fail(path, "expected two numbers [x, y]");
        return number(v[0], path + "[0]", out.x) && number(v[1], path + "[1]", out.y);
    }

    bool color(const Json& v, const std::string& path, Color3B& out) {
        if (!v.is_array() || v.size() != 3) return fail(path, "expected three integers [r, g, b]");
        // Collected here first, so `out` changes only when all three channels are good.
        int c[3];
        for (size_t i = 0; i < 3; ++i)
            if (!integer(v[i], path + "[" + std::to_string(i) + "]", 0, 255, c[i])) return false;
        out = Color3B(static_cast<uint8_t>(c[0]), static_cast<uint8_t>(c[1]), static_cast<uint8_t>(c[2]));
        return true;
    }

    // Finds the enum value whose name equals the text exactly, case included. The names passed
    // over are gathered on the way, so a text that matches none gets an error listing every
    // choice.
    template <typename Enum, size_t N>
    bool name(const Json& v, const std::string& path, const std::pair<Enum, const char*> (&table)[N], Enum& out) {
        std::string s;
        if (!text(v, path, s)) return false;
        std::string choices;
        for (const auto& [value, n] : table) {
            if (s == n) {
                out = value;
                return true;
            }
            choices += std::string(choices.empty() ? "" : ", ") + n;
        }
        return fail(path, "\"" + s + "\" is not one of " + choices);
    }

private:
    // std::to_string() gives six decimals, so 1000 starts as "1000.000000", loses its trailing
    // zeros to become "1000." and then its point. The point is what stops the trimming from eating
    // the zeros of the whole part.
    static std::string shortText(float v) {
        std::string s = std::to_string(v);
        s.erase(s.find_last_not_of('0') + 1);
        if (s.back() == '.') s.pop_back();
        return s;
    }
};

// The pointer leads into `object` itself, so it is good only while that document stays alive and
// unchanged. Null means that the member is absent.
const Json* member(const Json& object, const char* key) {
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// index("root.children", 2) gives "root.children[2]".
std::string index(const std::string& path, size_t i) { return path + "[" + std::to_string(i) + "]"; }

// Names of the tree's nodes, with how many nodes carry each; tracks must name exactly one.
using NameCounts = std::map<std::string, int>;

// Checks and fills one node, then its children, and adds the names to `names`. A member that is
// absent leaves the field as it was, so the defaults of NodeDesc apply. The root has depth 1, so
// level 32 still passes and level 33 is refused. After a failure `node` may be half filled and
// must not be used.
bool readNode(Checker& c, const Json& j, const std::string& path, int depth, NameCounts& names,
              AnimationFile::NodeDesc& node) {
    if (depth > kMaxTreeDepth) return c.fail(path, "nodes nested more than " + std::to_string(kMaxTreeDepth) + " deep");
    if (!j.is_object()) return c.fail(path, "expected an object");
    // The type is read before the rest, because it decides which members the object may have.
    const Json* type = member(j, "type");
    if (!type) return c.fail(path + ".type", "missing");
    if (!c.name(*type, path + ".type", kNodeTypes, node.type)) return false;

    using Type = AnimationFile::NodeType;
    bool ok = node.type == Type::Sprite
                  ? c.object(j, path, {"type", "name", "tag", "position", "anchor", "scale", "rotation", "opacity",
                                       "color", "visible", "zOrder", "children", "image", "frame", "atlas"})
              : node.type == Type::Label
                  ? c.object(j, path, {"type", "name", "tag", "position", "anchor", "scale", "rotation", "opacity",
                                       "color", "visible", "zOrder", "children", "text", "font", "fontSize",
                                       "bitmapFont"})
                  : c.object(j, path, {"type", "name", "tag", "position", "anchor", "scale", "rotation", "opacity",
                                       "color", "visible", "zOrder", "children"});
    if (!ok) return false;

    constexpr int64_t intMin = std::numeric_limits<int>::min(), intMax = std::numeric_limits<int>::max();
    // Each line below looks a member up and reads it only when it is there; an absent member is no
    // error.
    const Json* m;
    if ((m = member(j, "name")) && !c.text(*m, path + ".name", node.name)) return false;
    if ((m = member(j, "tag")) && !c.integer(*m, path + ".tag", intMin, intMax, node.tag)) return false;
    if ((m = member(j, "position")) && !c.vec2(*m, path + ".position", node.position)) return false;
    // emplace() gives the optional a value for vec2() to fill, and runs only when the member is
    // present.
    if ((m = member(j, "anchor")) && !c.vec2(*m, path + ".anchor", node.anchor.emplace())) return false;
    if ((m = member(j, "scale")) && !c.vec2(*m, path + ".scale", node.scale)) return false;
    if ((m = member(j, "rotation")) && !c.number(*m, path + ".rotation", node.rotation)) return false;
    if ((m = member(j, "opacity")) && !c.integer(*m, path + ".opacity", 0, 255, node.opacity)) return false;
    if ((m = member(j, "color")) && !c.color(*m, path + ".color", node.color)) return false;
    if ((m = member(j, "visible")) && !c.boolean(*m, path + ".visible", node.visible)) return false;
    if ((m = member(j, "zOrder")) && !c.integer(*m, path + ".zOrder", intMin, intMax, node.zOrder)) return false;

    if (node.type == Type::Sprite) {
        if ((m = member(j, "image")) && !c.text(*m, path + ".image", node.image)) return false;
        if ((m = member(j, "frame")) && !c.text(*m, path + ".frame", node.frame)) return false;
        if ((m = member(j, "atlas")) && !c.text(*m, path + ".atlas", node.atlas)) return false;
        // Equal emptiness means that both are given or neither is, and both cases are refused. An
        // empty string counts as not given.
        if (node.image.empty() == node.frame.empty())
            return c.fail(path, "a sprite needs either \"image\" or \"frame\" (not both)");
        if (!node.atlas.empty() && node.frame.empty()) return c.fail(path + ".atlas", "only a \"frame\" sprite has an atlas");
    } else if (node.type == Type::Label) {
        if ((m = member(j, "text")) && !c.text(*m, path + ".text", node.text)) return false;
        if ((m = member(j, "font")) && !c.text(*m, path + ".font", node.font)) return false;
        if ((m = member(j, "fontSize")) && !c.numberIn(*m, path + ".fontSize", 1, 1000, node.fontSize)) return false;
        if ((m = member(j, "bitmapFont")) && !c.text(*m, path + ".bitmapFont", node.bitmapFont)) return false;
        // Tests whether the members are present, not what they hold, so even an empty "font" is
        // refused next to a bitmap font.
        if (!node.bitmapFont.empty() && (member(j, "font") || member(j, "fontSize")))
            return c.fail(path, "a label has either \"bitmapFont\" or \"font\" and \"fontSize\"");
    }
    // Nodes without a "name" member are counted too, under the default name. Repeated names are
    // allowed in the tree itself; they matter only when a track uses one.
    ++names[node.name];

    if ((m = member(j, "children"))) {
        if (!m->is_array()) return c.fail(path + ".children", "expected an array");
        // Sized once before the loop, so the element each recursive call fills does not move.
        node.children.resize(m->size());
        for (size_t i = 0; i < m->size(); ++i)
            if (!readNode(c, (*m)[i], index(path + ".children", i), depth + 1, names, node.children[i]))
                return false;
    }
    return true;
}

// Reads the keys of one channel. `readValue` checks and stores a single value, which lets all
// channels share the rules for frames and eases. `withEase` decides whether an "ease" member is
// accepted. An empty array is valid and gives a channel without keys.
template <typename T, typename ReadValue>
bool readKeys(Checker& c, const Json& list, const std::string& path, int duration, bool withEase,
              ReadValue readValue, std::vector<AnimationFile::Keyframe<T>>& out) {
    if (!list.is_array()) return c.fail(path, "expected an array of keyframes");
    out.resize(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& j = list[i];
        std::string at = index(path, i);
        auto& key = out[i];
        if (!(withEase ? c.object(j, at, {"frame", "value", "ease"}) : c.object(j, at, {"frame", "value"})))
            return false;
        const Json* frame = member(j, "frame");
        const Json* value = member(j, "value");
        if (!frame) return c.fail(at + ".frame", "missing");
        if (!value) return c.fail(at + ".value", "missing");
        // The end frame itself is included: with a duration of 30, a key at 30 passes and one at
        // 31 fails.
        if (!c.integer(*frame, at + ".frame", 0, duration, key.frame)) return false;
        // The order is strict, so two keys cannot share a frame: 0, 10, 10 fails at the third key.
        if (i > 0 && key.frame <= out[i - 1].frame)
            return c.fail(at + ".frame", "keyframes must come in increasing frame order");
        if (!readValue(*value, at + ".value", key.value)) return false;
        const Json* ease = member(j, "ease");
        // Without the member the key keeps the default ease.
        if (ease && !c.name(*ease, at + ".ease", kEases, key.ease)) return false;
    }
    return true;
}

// `duration` must already have been checked, since it bounds the frames of the keys. Whether the
// named node exists is left to readTimeline().
bool readTrack(Checker& c, const Json& j, const std::string& path, int duration, AnimationFile::Track& track) {
    if (!c.object(j, path, {"node", "position", "scale", "rotation", "opacity", "visible"})) return false;
    const Json* node = member(j, "node");
    if (!node) return c.fail(path + ".node", "missing");
    if (!c.text(*node, path + ".node", track.node)) return false;

    // These bring the Checker's readers to the one signature that readKeys() calls, and the
    // opacity reader adds its range of 0 to 255. Opacity is a float in keys although a node's own
    // opacity is an integer.
    auto vec2 = [&](const Json& v, const std::string& at, Vec2& out) { return c.vec2(v, at, out); };
    auto number = [&](const Json& v, const std::string& at, float& out) { return c.number(v, at, out); };
    auto opacity = [&](const Json& v, const std::string& at, float& out) { return c.numberIn(v, at, 0, 255, out); };
    auto boolean = [&](const Json& v, const std::string& at, bool& out) { return c.boolean(v, at, out); };
    const Json* m;
    if ((m = member(j, "position")) && !readKeys(c, *m, path + ".position", duration, true, vec2, track.position))
        return false;
    if ((m = member(j, "scale")) && !readKeys(c, *m, path + ".scale", duration, true, vec2, track.scale))
        return false;
    if ((m = member(j, "rotation")) && !readKeys(c, *m, path + ".rotation", duration, true, number, track.rotation))
        return false;
    if ((m = member(j, "opacity")) && !readKeys(c, *m, path + ".opacity", duration, true, opacity, track.opacity))
        return false;
    if ((m = member(j, "visible")) && !readKeys(c, *m, path + ".visible", duration, false, boolean, track.visible))
        return false;
    return true;
}

// `names` must hold the counts of the whole tree, or tracks of nodes not yet read would be
// refused. The frame rate and duration are required; tracks and events may be absent.
bool readTimeline(Checker& c, const Json& j, const std::string& path, const NameCounts& names,
                  AnimationFile::Timeline& timeline) {
    if (!c.object(j, path, {"frameRate", "duration", "tracks", "events"})) return false;
    const Json* rate = member(j, "frameRate");
    const Json* duration = member(j, "duration");
    if (!rate) return c.fail(path + ".frameRate", "missing");
    if (!duration) return c.fail(path + ".duration", "missing");
    if (!c.numberIn(*rate, path + ".frameRate", 0, kMaxFrameRate, timeline.frameRate)) return false;
    // numberIn() accepts its lower bound, so a rate of 0 gets this far and is refused here.
    if (timeline.frameRate <= 0) return c.fail(path + ".frameRate", "must be above 0");
    // Read before the tracks and events, whose frames are checked against it. A duration of 0 is
    // valid and leaves frame 0 as the only frame.
    if (!c.integer(*duration, path + ".duration", 0, kMaxDuration, timeline.duration)) return false;

    if (const Json* tracks = member(j, "tracks")) {
        if (!tracks->is_array()) return c.fail(path + ".tracks", "expected an array");
        timeline.tracks.resize(tracks->size());
        // The nodes that already have a track, so that a second track for one of them is noticed.
        std::set<std::string> animated;
        for (size_t i = 0; i < tracks->size(); ++i) {
            std::string at = index(path + ".tracks", i);
            auto& track = timeline.tracks[i];
            if (!readTrack(c, (*tracks)[i], at, timeline.duration, track)) return false;
            auto found = names.find(track.node);
            if (found == names.end()) return c.fail(at + ".node", "no node named \"" + track.node + "\"");
            // A track knows its node by name alone, so a name carried by several nodes would not
            // say which one to move.
            if (found->second > 1)
                return c.fail(at + ".node", std::to_string(found->second) + " nodes are named \"" + track.node + "\"");
            // insert() reports false in `second` when the name was already in the set.
            if (!animated.insert(track.node).second)
                return c.fail(at + ".node", "\"" + track.node + "\" already has a track");
        }
    }
    if (const Json* events = member(j, "events")) {
        if (!events->is_array()) return c.fail(path + ".events", "expected an array");
        timeline.events.resize(events->size());
        // Unlike keyframes, events may come in any order and may share a frame.
        for (size_t i = 0; i < events->size(); ++i) {
            const Json& e = (*events)[i];
            std::string at = index(path + ".events", i);
            if (!c.object(e, at, {"frame", "text"})) return false;
            const Json* frame = member(e, "frame");
            const Json* text = member(e, "text");
            if (!frame) return c.fail(at + ".frame", "missing");
            if (!text) return c.fail(at + ".text", "missing");
            if (!c.integer(*frame, at + ".frame", 0, timeline.duration, timeline.events[i].frame)) return false;
            if (!c.text(*text, at + ".text", timeline.events[i].text)) return false;
        }
    }
    return true;
}

// Checks the header first, then the set of members, then the two parts. The format name is tested
// before the version, so a document of another kind is reported as such and not as a wrong
// version.
bool readDocument(Checker& c, const Json& json, AnimationFile& file) {
    // The version comes first: a newer file may well have members this reader does not know.
    if (!json.is_object()) return c.fail("document", "expected an object");
    const Json* format = member(json, "format");
    const Json* version = member(json, "version");
    if (!format) return c.fail("format", "missing");
    if (!format->is_string() || format->get<std::string>() != AnimationFile::FORMAT_NAME)
        return c.fail("format", "not \"" + std::string(AnimationFile::FORMAT_NAME) + "\"");
    if (!version) return c.fail("version", "missing");
    if (!version->is_number_integer()) return c.fail("version", "expected an integer");
    if (version->get<int64_t>() != AnimationFile::FORMAT_VERSION)
        return c.fail("version", version->dump() + " is not a version this game reads (" +
                                     std::to_string(AnimationFile::FORMAT_VERSION) + ")");
    if (!c.object(json, "document", {"format", "version", "root", "timeline"})) return false;
    const Json* root = member(json, "root");
    const Json* timeline = member(json, "timeline");
    if (!root) return c.fail("root", "missing");
    if (!timeline) return c.fail("timeline", "missing");
    NameCounts names;
    // && fixes the order: the tree is read first and fills `names`, and the timeline is looked at
    // only if that worked.
    return readNode(c, *root, "root", 1, names, file.root) &&
           readTimeline(c, *timeline, "timeline", names, file.timeline);
}

// Counts container depth while the bytes are parsed, without building anything, and stops at
// the first container too deep or the first syntax error.
struct DepthCheck {
    // The number of containers open at this point. Siblings do not add up, because leave() takes
    // each one off again: [[], []] reaches 2.
    int depth = 0;
    // Why the parse stopped: either the nesting or the parser's own message.
    std::string error;

    // The parser calls one of these per value and goes on while they return true. Plain values do
    // not nest, so they are ignored.
    bool null() { return true; }
    bool boolean(bool) { return true; }
    bool number_integer(Json::number_integer_t) { return true; }
    bool number_unsigned(Json::number_unsigned_t) { return true; }
    bool number_float(Json::number_float_t, const Json::string_t&) { return true; }
    bool string(Json::string_t&) { return true; }
    bool binary(Json::binary_t&) { return true; }
    bool key(Json::string_t&) { return true; }
    bool start_object(std::size_t) { return enter(); }
    bool start_array(std::size_t) { return enter(); }
    bool end_object() { return leave(); }
    bool end_array() { return leave(); }
    // Keeps the parser's message for fromMsgpack(); returning false ends the parse.
    bool parse_error(std::size_t, const std::string&, const Json::exception& e) {
        error = e.what();
        return false;
    }

    bool enter() {
        // The limit is 2 * 32 + 16 = 80, so the 81st open container stops the parse. A node at
        // tree level n is container 2n, counting the document and the "children" arrays, so level
        // 32 is container 64 and its position array 65, well within the limit.
        if (++depth <= kMaxContainerDepth) return true;
        error = "containers nested more than " + std::to_string(kMaxContainerDepth) + " deep";
        return false;
    }
    bool leave() {
        --depth;
        return true;
    }
};

// Errors quote names and keys from the file; a hostile one must not flood or split the log line.
std::string printable(std::string text) {
    constexpr size_t kMaxLength = 300;
    if (text.size() > kMaxLength) text = text.substr(0, kMaxLength) + "…";
    // Bytes below 0x20 include line breaks and tabs. The cast matters where char is signed: the
    // bytes of non-ASCII UTF-8 text would compare as negative there and be replaced too.
    for (char& ch : text)
        if (static_cast<unsigned char>(ch) < 0x20) ch = '?';
    return text;
}

}  // namespace

// Writes the description as it stands, without checking it; write() does that by reading the
// result back.
Json AnimationFile::toJson() const {
    Json j;
    j["format"] = FORMAT_NAME;
    j["version"] = FORMAT_VERSION;
    j["root"] = nodeToJson(root);
    Json t;
    t["frameRate"] = timeline.frameRate;
    t["duration"] = timeline.duration;
    // Set before the loop, so the member is there as [] even when there are no tracks. The events
    // below work the same way.
    t["tracks"] = Json::array();
    for (const auto& track : timeline.tracks) t["tracks"].push_back(trackToJson(track));
    t["events"] = Json::array();
    for (const auto& event : timeline.events) t["events"].push_back(Json{{"frame", event.frame}, {"text", event.text}});
    j["timeline"] = std::move(t);
    return j;
}

// A failure gives an empty result and the problem in `error`; the half-filled file is dropped.
// Success clears `error`, so a message from an earlier call does not linger.
std::optional<AnimationFile> AnimationFile::fromJson(const Json& json, std::string& error) {
    Checker c;
    AnimationFile file;
    if (!readDocument(c, json, file)) {
        error = c.error;
        return std::nullopt;
    }
    error.clear();
    return file;
}

std::optional<AnimationFile> AnimationFile::fromJsonText(const std::string& text, std::string& error) {
    Json json;
    // The parser throws on bad syntax; catching it here means callers learn of syntax errors and
    // rule errors the same way, through `error`.
    try {
        json = Json::parse(text);
    } catch (const Json::exception& e) {
        error = std::string("not JSON: ") + e.what();
        return std::nullopt;
    }
    return fromJson(json, error);
}

// The string serves as a byte buffer and may contain zero bytes, so its length has to come from
// size().
std::string AnimationFile::toMsgpack() const {
    std::vector<uint8_t> bytes = Json::to_msgpack(toJson());
    return std::string(bytes.begin(), bytes.end());
}

std::optional<AnimationFile> AnimationFile::fromMsgpack(const std::string& bytes, std::string& error) {
    // The bytes are walked twice, first only to count nesting and then to build the document. The
    // order matters, because from_msgpack() must not be given nesting that the first walk refuses.
    DepthCheck depth;
    if (!Json::sax_parse(bytes.begin(), bytes.end(), &depth, Json::input_format_t::msgpack)) {
        error = "not a MessagePack document: " + depth.error;
        return std::nullopt;
    }
    Json json;
    try {
        json = Json::from_msgpack(bytes.begin(), bytes.end());
    } catch (const Json::exception& e) {
        error = std::string("not a MessagePack document: ") + e.what();
        return std::nullopt;
    }
    // From here on the rules are those of JSON text, since both forms end in the same document
    // type.
    return fromJson(json, error);
}

bool AnimationFile::write(const std::string& path) const {
    // What we write must read back: a description that breaks a rule is refused here, where the
    // mistake is made, and not in the game.
    std::string error;
    // Only the verdict counts; the description read back is thrown away. After a refusal nothing
    // is written, so a file already at `path` is left as it was.
    if (!fromJson(toJson(), error)) {
        log("Animation: not writing %s: %s", path.c_str(), error.c_str());
        return false;
    }
    return FileUtils::writeFileAtomically(path, toMsgpack());
}

// Empty when the file is not found, cannot be read or breaks a rule, so callers must test the
// result before using it.
std::optional<AnimationFile> AnimationFile::read(const std::string& name) {
    FileUtils* files = FileUtils::getInstance();
    if (!files->isFileExist(name)) {
        log("Animation: cannot find %s", name.c_str());
        return std::nullopt;
    }
    std::string bytes;
    // This way out adds no log line of its own, unlike the other two failures.
    if (!files->getDataFromFile(name, bytes)) return std::nullopt;
    std::string error;
    std::optional<AnimationFile> file = fromMsgpack(bytes, error);
    if (!file) log("Animation: %s: %s", name.c_str(), printable(error).c_str());
    return file;
}

}  // namespace rv
