// An animation file ("animate_3_ipad.csb") in memory: a node tree (plain nodes, sprites,
// labels) and one timeline of keyframed tracks and event frames. On disk it is a MessagePack
// document; content sources are the same document as JSON text. docs/formats.md describes every
// member. Reading checks the format name and version and the whole document, so a file that
// reads is one the loader can build without further checks.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/Color.h"
#include "engine/Geometry.h"

namespace rv {

class AnimationFile {
public:
    static constexpr const char* FORMAT_NAME = "rivtan-animation";
    static constexpr int FORMAT_VERSION = 1;

    enum class NodeType { Node, Sprite, Label };

    struct NodeDesc {
        NodeType type = NodeType::Node;
        std::string name;
        int tag = -1;
        Vec2 position;
        std::optional<Vec2> anchor;  // unset: the node kind's own (sprites and labels the centre)
        Vec2 scale{1, 1};
        float rotation = 0;  // degrees, clockwise
        int opacity = 255;
        Color3B color;
        bool visible = true;
        int zOrder = 0;
        // Sprites: a picture file, or an atlas frame (with the atlas plist to load first, if any).
        std::string image;
        std::string frame;
        std::string atlas;
        // Labels: a system font family and size, or a bitmap font (.fnt) when one is named.
        std::string text;
        std::string font = "Arial";
        float fontSize = 24;
        std::string bitmapFont;
        std::vector<NodeDesc> children;

        bool operator==(const NodeDesc&) const = default;
    };

    // How a value moves from this keyframe to the next one.
    enum class Ease { Linear, EaseIn, EaseOut, EaseInOut, Constant };

    template <typename T>
    struct Keyframe {
        int frame = 0;
        T value{};
        Ease ease = Ease::Linear;  // not used by visibility, which always steps

        bool operator==(const Keyframe&) const = default;
    };

    // The keyframes of one node, each list in increasing frame order.
    struct Track {
        std::string node;  // the name of exactly one node of the tree
        std::vector<Keyframe<Vec2>> position;
        std::vector<Keyframe<Vec2>> scale;
        std::vector<Keyframe<float>> rotation;
        std::vector<Keyframe<float>> opacity;
        std::vector<Keyframe<bool>> visible;

        bool operator==(const Track&) const = default;
    };

    struct EventFrame {
        int frame = 0;
        std::string text;  // "music_5", "effect_30"

        bool operator==(const EventFrame&) const = default;
    };

    struct Timeline {
        float frameRate = 60;  // file frames per second
        int duration = 0;      // the last frame; frames run from 0 to duration
        std::vector<Track> tracks;
        std::vector<EventFrame> events;  // in any order; equal frames keep their order

        bool operator==(const Timeline&) const = default;
    };

    NodeDesc root;
    Timeline timeline;

    bool operator==(const AnimationFile&) const = default;

    // The document as JSON, members in the documented order.
    nlohmann::ordered_json toJson() const;
    // A checked copy of `json`; nothing and `error` ("timeline.tracks[0].node: …", the path of
    // the bad member first) when it is not a document of this version.
    static std::optional<AnimationFile> fromJson(const nlohmann::ordered_json& json, std::string& error);
    // The same from JSON text (a content source).
    static std::optional<AnimationFile> fromJsonText(const std::string& text, std::string& error);

    // The MessagePack bytes of the document, and back (any bytes: nothing and `error` when bad).
    std::string toMsgpack() const;
    static std::optional<AnimationFile> fromMsgpack(const std::string& bytes, std::string& error);

    // Writes the MessagePack document to `path` (a full path), replacing it safely; false and a
    // log line when it cannot be written.
    bool write(const std::string& path) const;
    // Reads `name` through the search paths; nothing and one log line ("Animation: …") when the
    // file is missing, malformed or of another version.
    static std::optional<AnimationFile> read(const std::string& name);
};

}  // namespace rv
