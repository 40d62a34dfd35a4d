// The named atlas frames ("btn_confirm.png") of the loaded sprite sheets. Atlas property lists
// use the common sprite-sheet layout: a "frames" dictionary and a "metadata" dictionary naming
// the texture (docs/formats.md lists the keys read). One cache for the process (getInstance),
// never destroyed; scenes remove their atlases' frames when they go.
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
    // (through the texture cache). An atlas already loaded is not read again. A malformed atlas
    // or a missing texture adds no frames and logs why. A frame name that another atlas
    // already holds is taken over by this one.
    void addSpriteFramesWithFile(const std::string& plist);
    // True from a successful load until the atlas's frames are removed.
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;

    // Registers `frame` under `name` (replacing any frame of that name) and gives it the name.
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // The frame of that name, or null (silently: callers probe for frames that may not exist).
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;

    void removeSpriteFrameByName(const std::string& name);
    // Removes the frames that the atlas `plist` added and that no later atlas took over.
    void removeSpriteFramesFromFile(const std::string& plist);
    void removeSpriteFrames();

private:
    struct Entry {
        Ptr<SpriteFrame> frame;
        std::string atlas;  // the plist the frame came from, "" for frames added one by one
    };

    SpriteFrameCache() = default;

    std::unordered_map<std::string, Entry> frames_;
    // Frame names added by each loaded atlas.
    std::unordered_map<std::string, std::vector<std::string>> atlases_;
};

}  // namespace rv
