// A full-screen container: content size = the visible size, lower-left corner at its position.
#pragma once

#include "engine/Node.h"

namespace rv {

class Layer : public Node {
public:
    static Ptr<Layer> create();
    bool init() override;
    std::string getClassName() const override { return "Layer"; }
};

// A layer filled with one colour; its opacity is the colour's alpha.
class LayerColor : public Layer {
public:
    static Ptr<LayerColor> create(const Color4B& color);
    static Ptr<LayerColor> create(const Color4B& color, float width, float height);
    bool initWithColor(const Color4B& color, float width, float height);
    void draw(Renderer& renderer, const AffineTransform& transform) override;
    std::string getClassName() const override { return "LayerColor"; }
};

}  // namespace rv
