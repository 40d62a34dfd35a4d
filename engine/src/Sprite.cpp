#include "engine/Sprite.h"

#include <utility>

#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

namespace rv {

namespace {

Ptr<Sprite> madeIf(Ptr<Sprite> sprite, bool ok) { return ok ? sprite : nullptr; }

}  // namespace

Ptr<Sprite> Sprite::create(const std::string& imageFile) {
    Ptr<Sprite> sprite(new Sprite());
    return madeIf(sprite, sprite->initWithFile(imageFile));
}

Ptr<Sprite> Sprite::create(const std::string& imageFile, const Rect& rect) {
    Texture2D* texture = TextureCache::getInstance()->addImage(imageFile);
    if (!texture) return nullptr;
    return createWithTexture(texture, rect);
}

Ptr<Sprite> Sprite::createWithSpriteFrameName(const std::string& frameName) {
    Ptr<Sprite> sprite(new Sprite());
    return madeIf(sprite, sprite->initWithSpriteFrameName(frameName));
}

Ptr<Sprite> Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    Ptr<Sprite> sprite(new Sprite());
    return madeIf(sprite, sprite->initWithSpriteFrame(frame));
}

Ptr<Sprite> Sprite::createWithTexture(Texture2D* texture) {
    if (!texture) {
        log("Sprite: no texture");
        return nullptr;
    }
    return createWithTexture(texture, Rect(Vec2::ZERO, texture->getContentSize()));
}

Ptr<Sprite> Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    Ptr<Sprite> sprite(new Sprite());
    return madeIf(sprite, sprite->initWithTexture(texture, rect, rotated));
}

Ptr<Sprite> Sprite::create() { return createWithInit<Sprite>(); }

// The initialisers do not call init(): classes built on Sprite override init() and call these
// from it.
bool Sprite::init() {
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    return true;
}

bool Sprite::initWithFile(const std::string& imageFile) {
    Texture2D* texture = TextureCache::getInstance()->addImage(imageFile);
    return texture && initWithTexture(texture, Rect(Vec2::ZERO, texture->getContentSize()));
}

bool Sprite::initWithSpriteFrameName(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame) {
        log("Sprite: no sprite frame %s", frameName.c_str());
        return false;
    }
    return initWithSpriteFrame(frame);
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        log("Sprite: no sprite frame");
        return false;
    }
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setSpriteFrame(frame);
    return true;
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!texture) {
        log("Sprite: no texture");
        return false;
    }
    return initWithSpriteFrame(SpriteFrame::create(texture, rect, rotated, Vec2::ZERO, rect.size));
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    frame_ = frame;
    setContentSize(frame->getOriginalSize());
    rebuildQuad();
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame) {
        log("Sprite: no sprite frame %s", frameName.c_str());
        return;
    }
    setSpriteFrame(frame);
}

void Sprite::setTexture(Texture2D* texture) {
    if (!texture) {
        frame_ = nullptr;
        return;
    }
    setSpriteFrame(SpriteFrame::create(texture));
}

void Sprite::setTextureRect(const Rect& rect, bool rotated) {
    if (Texture2D* texture = getTexture())
        setSpriteFrame(SpriteFrame::create(texture, rect, rotated, Vec2::ZERO, rect.size));
    else
        setContentSize(rect.size);
}

void Sprite::setFlippedX(bool flipped) {
    flippedX_ = flipped;
    rebuildQuad();
}

void Sprite::setFlippedY(bool flipped) {
    flippedY_ = flipped;
    rebuildQuad();
}

void Sprite::rebuildQuad() {
    if (!frame_) return;
    const Rect& rect = frame_->getRect();
    const Size& original = frame_->getOriginalSize();
    float w = rect.size.width, h = rect.size.height;
    // A trimmed frame sits inside the original picture's box, shifted by its offset; a flip
    // mirrors that placement too, so the picture flips as if it had never been trimmed.
    float x0 = (original.width - w) / 2 + frame_->getOffset().x;
    float y0 = (original.height - h) / 2 + frame_->getOffset().y;
    if (flippedX_) x0 = original.width - x0 - w;
    if (flippedY_) y0 = original.height - y0 - h;
    corners_[0] = Vec2(x0, y0);
    corners_[1] = Vec2(x0 + w, y0);
    corners_[2] = Vec2(x0, y0 + h);
    corners_[3] = Vec2(x0 + w, y0 + h);

    const Texture2D* texture = frame_->getTexture();
    float texWidth = static_cast<float>(texture->getPixelsWide());
    float texHeight = static_cast<float>(texture->getPixelsHigh());
    float left = rect.origin.x / texWidth, top = rect.origin.y / texHeight;
    Vec2 lowerLeft, lowerRight, upperLeft, upperRight;
    if (frame_->isRotated()) {
        // Stored turned 90° clockwise: the picture's left edge runs along the sheet's top edge.
        float right = (rect.origin.x + h) / texWidth, bottom = (rect.origin.y + w) / texHeight;
        lowerLeft = Vec2(left, top);
        lowerRight = Vec2(left, bottom);
        upperLeft = Vec2(right, top);
        upperRight = Vec2(right, bottom);
    } else {
        float right = (rect.origin.x + w) / texWidth, bottom = (rect.origin.y + h) / texHeight;
        lowerLeft = Vec2(left, bottom);
        lowerRight = Vec2(right, bottom);
        upperLeft = Vec2(left, top);
        upperRight = Vec2(right, top);
    }
    if (flippedX_) {
        std::swap(lowerLeft, lowerRight);
        std::swap(upperLeft, upperRight);
    }
    if (flippedY_) {
        std::swap(lowerLeft, upperLeft);
        std::swap(lowerRight, upperRight);
    }
    texCoords_[0] = lowerLeft;
    texCoords_[1] = lowerRight;
    texCoords_[2] = upperLeft;
    texCoords_[3] = upperRight;
}

void Sprite::draw(Renderer& renderer, const AffineTransform& transform) {
    if (!frame_ || getDisplayedOpacity() == 0) return;
    Color4B color(getDisplayedColor(), getDisplayedOpacity());
    Vertex quad[4];
    for (int i = 0; i < 4; ++i) quad[i] = Vertex{transform.apply(corners_[i]), color, texCoords_[i]};
    renderer.drawQuad(frame_->getTexture(), quad, blend_);
}

std::string Sprite::getDescriptionDetail() const {
    if (!frame_) return "";
    if (!frame_->getName().empty()) return frame_->getName();
    return frame_->getTexture()->getName();
}

}  // namespace rv
