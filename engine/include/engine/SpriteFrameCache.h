// The named atlas frames ("btn_confirm.png") of the loaded sprite sheets. Atlas property lists
// use the common sprite-sheet layout: a "frames" dictionary and a "metadata" dictionary naming
// the texture (docs/formats.md lists the keys read). One cache for the process (getInstance),
// never destroyed. Screens add the atlases they use and remove them when they go; an atlas
// counts its users, so one screen leaving does not take the frames from another that still
// makes sprites from them (a new screen is built before the one it replaces goes).
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Ref.h"
#include "engine/SpriteFrame.h"

namespace rv {

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();

    // Loads the frames of the atlas `plist` (found through the search paths) and its texture
    // (through the texture cache). An atlas already loaded is not read again, only counted once
    // more. A malformed atlas or a missing texture adds no frames and logs why. A frame name that
    // another atlas already holds is taken over by this one.
    void addSpriteFramesWithFile(const std::string& plist);
    // True from a successful load until the atlas's frames are removed.
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;

    // Registers `frame` under `name` (replacing any frame of that name) and gives it the name.
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // The frame of that name, or null (silently: callers probe for frames that may not exist).
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;

    void removeSpriteFrameByName(const std::string& name);
    // One user of the atlas `plist` is done with it; when it was the last, the frames that the
    // atlas added and that no later atlas took over are removed.
    void removeSpriteFramesFromFile(const std::string& plist);
    // Everything, whoever still counts on it (tests, the developer tools).
    void removeSpriteFrames();

private:
    struct Entry {
        Ptr<SpriteFrame> frame;
        std::string atlas;  // the plist the frame came from, "" for frames added one by one
    };

    SpriteFrameCache() = default;

    std::unordered_map<std::string, Entry> frames_;
    struct Atlas {
        std::vector<std::string> frameNames;
        int users = 1;
    };
    // Each loaded atlas, by plist name.
    std::unordered_map<std::string, Atlas> atlases_;
};

}  // namespace rv
