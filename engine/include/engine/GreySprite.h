// A sprite showing a grey copy of a picture (GreyImage). It is drawn as the grey picture is,
// whatever colour and opacity it or its parents are given: a disabled button stays plainly grey
// under a tinted or fading menu. It shows the grey copy made when it was created.
#pragma once

#include <string>

#include "engine/Sprite.h"

namespace rv {

class GreySprite : public Sprite {
public:
    // Null (and a log line) when the picture or frame cannot be found or copied.
    static Ptr<GreySprite> create(const std::string& imageFile);
    static Ptr<GreySprite> createWithSpriteFrameName(const std::string& frameName);
    static Ptr<GreySprite> createWithSpriteFrame(SpriteFrame* frame);
    // The whole texture, or `rect` of it (texture pixels, origin top left).
    static Ptr<GreySprite> createWithTexture(Texture2D* texture);
    static Ptr<GreySprite> createWithTexture(Texture2D* texture, const Rect& rect);

    void draw(Renderer& renderer, const AffineTransform& transform) override;
    std::string getClassName() const override { return "GreySprite"; }

private:
    GreySprite() = default;
};

}  // namespace rv
