/*
 * Provides a node the size of the visible area and a variant that fills its rectangle with one
 * colour. LayerColor keeps its fill as the node's own colour and opacity, so tints and fades
 * arrive in draw() through the displayed values.
 */
#include "engine/Layer.h"

#include "engine/Director.h"
#include "engine/Renderer.h"

namespace rv {

Ptr<Layer> Layer::create() { return createWithInit<Layer>(); }

bool Layer::init() {
    if (!Node::init()) return false;
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setContentSize(Director::getInstance()->getVisibleSize());
    return true;
}

Ptr<LayerColor> LayerColor::create(const Color4B& color) {
    Size size = Director::getInstance()->getVisibleSize();
    return create(color, size.width, size.height);
}

Ptr<LayerColor> LayerColor::create(const Color4B& color, float width, float height) {
    Ptr<LayerColor> layer(new LayerColor());
    if (!layer->initWithColor(color, width, height)) return nullptr;
    return layer;
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    // Has to run before the size is set: Layer::init() sets the content size to the visible area
    // and would overwrite width and height.
    if (!Layer::init()) return false;
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& transform) {
    const Size& size = getContentSize();
    const Color3B& c = getDisplayedColor();
    renderer.drawSolidRect(transform, Rect(0, 0, size.width, size.height),
                           Color4B(c.r, c.g, c.b, getDisplayedOpacity()));
}

}  // namespace rv
