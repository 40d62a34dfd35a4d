/*
 * Builds a node tree and its timeline from a parsed AnimationFile. The tree grows recursively from
 * the file's root, while the timeline is made separately from the same data and finds its nodes
 * later by name, so the names set here tie the two together. The overloads that take a name read
 * the file first and give null when that fails.
 */
#include "engine/AnimationLoader.h"

#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"

namespace rv {

namespace {

using Desc = AnimationFile::NodeDesc;

// A frame name wins over an image path. The atlas is added first, because the frame is then looked
// up by its name alone.
Ptr<Node> makeSprite(const Desc& desc) {
    if (!desc.atlas.empty()) SpriteFrameCache::getInstance()->addSpriteFramesWithFile(desc.atlas);
    Ptr<Sprite> sprite = desc.frame.empty() ? Sprite::create(desc.image) : Sprite::createWithSpriteFrameName(desc.frame);
    if (sprite) return sprite;
    const std::string& picture = desc.frame.empty() ? desc.image : desc.frame;
    log("Animation: sprite \"%s\": picture %s is missing; an empty sprite stands in", desc.name.c_str(),
        picture.c_str());
    // Keeps the node in the tree, so its children and a track that names it still have something
    // to act on.
    return Sprite::create();
}

Ptr<Node> makeNode(const Desc& desc) {
    Ptr<Node> node;
    switch (desc.type) {
        case AnimationFile::NodeType::Node: node = Node::create(); break;
        case AnimationFile::NodeType::Sprite: node = makeSprite(desc); break;
        case AnimationFile::NodeType::Label:
            node = desc.bitmapFont.empty() ? Label::createWithSystemFont(desc.text, desc.font, desc.fontSize)
                                           : Label::createWithBMFont(desc.bitmapFont, desc.text);
            break;
    }
    node->setName(desc.name);
    node->setTag(desc.tag);
    node->setPosition(desc.position);
    // Without an anchor in the file the node keeps the one its type starts with.
    if (desc.anchor) node->setAnchorPoint(*desc.anchor);
    node->setScale(desc.scale.x, desc.scale.y);
    node->setRotation(desc.rotation);
    node->setOpacity(static_cast<uint8_t>(desc.opacity));
    node->setColor(desc.color);
    node->setVisible(desc.visible);
    // An animated group fades and tints as a whole, as it looked when it was made.
    node->setCascadeOpacityEnabled(true);
    node->setCascadeColorEnabled(true);
    for (const auto& child : desc.children) node->addChild(makeNode(child), child.zOrder);
    return node;
}

}  // namespace

Ptr<Node> AnimationLoader::createNode(const AnimationFile& file) {
    Ptr<Node> tree = makeNode(file.root);
    // Children get their z-order through addChild; the root has no parent yet, so its own is set
    // here.
    tree->setLocalZOrder(file.root.zOrder);
    return tree;
}

Ptr<AnimationTimeline> AnimationLoader::createTimeline(const AnimationFile& file) {
    return AnimationTimeline::create(file.timeline);
}

Ptr<Node> AnimationLoader::createNode(const std::string& name) {
    std::optional<AnimationFile> file = AnimationFile::read(name);
    return file ? createNode(*file) : nullptr;
}

Ptr<AnimationTimeline> AnimationLoader::createTimeline(const std::string& name) {
    std::optional<AnimationFile> file = AnimationFile::read(name);
    return file ? createTimeline(*file) : nullptr;
}

AnimationLoader::Loaded AnimationLoader::load(const std::string& name) {
    // One read serves both results, so tree and timeline come from the same data.
    std::optional<AnimationFile> file = AnimationFile::read(name);
    if (!file) return {};
    return {createNode(*file), createTimeline(*file)};
}

}  // namespace rv
