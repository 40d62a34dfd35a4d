/*
 * Draws one frame, a rectangle of a texture, as a tinted quad. The create functions and
 * initialisers turn a file, texture or frame name into a SpriteFrame and end in setSpriteFrame(),
 * which stores the frame, takes its original size as content size and rebuilds the cached quad.
 * Flipping rebuilds the quad as well, so draw() only has to transform four corners and add the
 * displayed colour.
 */
#include "engine/Sprite.h"

#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

namespace rv {

namespace {

// Turns a failed initialiser into a null result, so callers never receive a half-made sprite.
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
    // The rectangle is the whole texture. The null test above has to come first because the size
    // is read from the texture.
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
    // The && keeps a failed load from reaching getContentSize(); the result is then false.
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
    // Set here as well as in init(), since the initialisers do not go through init().
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setSpriteFrame(frame);
    return true;
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!texture) {
        log("Sprite: no texture");
        return false;
    }
    // A plain rectangle counts as untrimmed: no offset, and an original size equal to its own
    // size.
    return initWithSpriteFrame(SpriteFrame::create(texture, rect, rotated, Vec2::ZERO, rect.size));
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    // A null frame leaves the current picture in place; setTexture(nullptr) is the call that
    // clears it.
    if (!frame) return;
    frame_ = frame;
    setContentSize(frame->getOriginalSize());
    // Must follow the assignment of frame_, because the quad is computed from it.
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
        // Content size and quad keep their old values, but draw() stops at the missing frame.
        frame_ = nullptr;
        return;
    }
    // The new frame covers the whole texture, so an earlier texture rectangle is lost, while the
    // flip flags still apply.
    setSpriteFrame(SpriteFrame::create(texture));
}

// Replaces the frame with a new one on the same texture, dropping the old frame's name and
// trimming. Without a texture only the content size changes.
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

// Has to run after any change to the frame or the flip flags. Without a frame the flags are just
// remembered, and the next setSpriteFrame() uses them.
void Sprite::rebuildQuad() {
    if (frame_) quad_ = SpriteQuad::make(*frame_, flippedX_, flippedY_);
}

void Sprite::draw(Renderer& renderer, const AffineTransform& transform) {
    if (!frame_ || getDisplayedOpacity() == 0) return;
    Color4B color(getDisplayedColor(), getDisplayedOpacity());
    Vertex quad[4];
    // Corner i and texture coordinate i belong together; the order is that of SpriteQuad: lower
    // left, lower right, upper left, upper right.
    for (int i = 0; i < 4; ++i) quad[i] = Vertex{transform.apply(quad_.corners[i]), color, quad_.texCoords[i]};
    renderer.drawQuad(frame_->getTexture(), quad, blend_);
}

// Frames made straight from a texture are given no name here, so the texture's name stands in for
// it.
std::string Sprite::getDescriptionDetail() const {
    if (!frame_) return "";
    if (!frame_->getName().empty()) return frame_->getName();
    return frame_->getTexture()->getName();
}

}  // namespace rv
