/*
 * Creates sprites that show a grey copy of an image, a sprite frame or part of a texture, and
 * draws them untinted. The factories look up their source, have GreyImage convert it once, and
 * initialise the sprite with the result, so drawing does no conversion. If the lookup, the
 * conversion or the initialisation fails, they return null.
 */
#include "engine/GreySprite.h"

#include "engine/GreyImage.h"
#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"
#include "engine/SpriteQuad.h"
#include "engine/TextureCache.h"

namespace rv {

Ptr<GreySprite> GreySprite::create(const std::string& imageFile) {
    Texture2D* texture = TextureCache::getInstance()->addImage(imageFile);
    return texture ? createWithTexture(texture) : nullptr;
}

Ptr<GreySprite> GreySprite::createWithSpriteFrameName(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame) {
        log("GreySprite: no sprite frame %s", frameName.c_str());
        return nullptr;
    }
    return createWithSpriteFrame(frame);
}

Ptr<GreySprite> GreySprite::createWithSpriteFrame(SpriteFrame* frame) {
    Ptr<SpriteFrame> grey = GreyImage::createFrame(frame);
    if (!grey) return nullptr;
    Ptr<GreySprite> sprite(new GreySprite());
    if (!sprite->initWithSpriteFrame(grey)) return nullptr;
    return sprite;
}

Ptr<GreySprite> GreySprite::createWithTexture(Texture2D* texture) {
    // Checked here because the content size is read before GreyImage gets a chance to reject a
    // null texture.
    if (!texture) {
        log("GreySprite: no texture");
        return nullptr;
    }
    return createWithTexture(texture, Rect(Vec2::ZERO, texture->getContentSize()));
}

Ptr<GreySprite> GreySprite::createWithTexture(Texture2D* texture, const Rect& rect) {
    Ptr<Texture2D> grey = GreyImage::createTexture(texture, rect);
    if (!grey) return nullptr;
    Ptr<GreySprite> sprite(new GreySprite());
    // The grey texture holds only the requested part, so the sprite uses all of it from the origin
    // rather than the caller's rect.
    if (!sprite->initWithTexture(grey, Rect(Vec2::ZERO, grey->getContentSize()))) return nullptr;
    return sprite;
}

// Flips are handled by the quad, and the corners are transformed here. Each vertex is plain white,
// so the sprite's own colour and opacity are not consulted.
void GreySprite::draw(Renderer& renderer, const AffineTransform& transform) {
    SpriteFrame* frame = getSpriteFrame();
    if (!frame) return;
    SpriteQuad quad = SpriteQuad::make(*frame, isFlippedX(), isFlippedY());
    Vertex vertices[4];
    for (int i = 0; i < 4; ++i)
        vertices[i] = Vertex{transform.apply(quad.corners[i]), Color4B::WHITE, quad.texCoords[i]};
    renderer.drawQuad(frame->getTexture(), vertices, getBlendMode());
}

}  // namespace rv
