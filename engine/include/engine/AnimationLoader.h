// Builds what an animation file holds: its node tree and the timeline that plays on it. Game code
// loads the tree, adds it, loads the timeline, runs it on the tree and plays it:
//
//     Ptr<Node> tree = AnimationLoader::createNode("animate_3_ipad.csb");
//     layer->addChild(tree);
//     Ptr<AnimationTimeline> timeline = AnimationLoader::createTimeline("animate_3_ipad.csb");
//     tree->runAction(timeline);
//     timeline->gotoFrameAndPlay(0, false);
//
// load() does both from one read of the file.
#pragma once

#include <string>

#include "engine/AnimationFile.h"
#include "engine/AnimationTimeline.h"
#include "engine/Node.h"

namespace rv {

class AnimationLoader {
public:
    struct Loaded {
        Ptr<Node> node;
        Ptr<AnimationTimeline> timeline;
    };

    // The tree of the file `name` (through the search paths) at (0, 0); null and one log line
    // when the file is missing, malformed or of another version.
    static Ptr<Node> createNode(const std::string& name);
    // The timeline of the file `name`; null and one log line as above.
    static Ptr<AnimationTimeline> createTimeline(const std::string& name);
    // Both from one read; both null and one log line as above.
    static Loaded load(const std::string& name);

    // The tree of a checked description. Every node passes its opacity and colour on to its
    // children. Atlases named by sprites are loaded into the sprite-frame cache and stay there.
    // A sprite whose picture is missing becomes an empty sprite (one log line), so the rest of
    // the tree and its animation still play.
    static Ptr<Node> createNode(const AnimationFile& file);
    static Ptr<AnimationTimeline> createTimeline(const AnimationFile& file);
};

}  // namespace rv
