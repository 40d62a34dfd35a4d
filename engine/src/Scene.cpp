/*
 * Provides a root node that takes the Director's visible size once, during init, and fails if the
 * base node's init fails.
 */
#include "engine/Scene.h"

#include "engine/Director.h"

namespace rv {

Ptr<Scene> Scene::create() { return createWithInit<Scene>(); }

bool Scene::init() {
    if (!Node::init()) return false;
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setContentSize(Director::getInstance()->getVisibleSize());
    return true;
}

}  // namespace rv
