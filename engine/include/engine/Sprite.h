// A picture on screen: a whole image file, an atlas frame, or a rectangle of a texture. Its
// content size is the picture's (untrimmed) size in points, its anchor the centre; colour and
// opacity tint it. Image files come through the texture cache, frame names through the
// sprite-frame cache.
#pragma once

#include <string>

#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteQuad.h"
#include "engine/Texture2D.h"

namespace rv {

class Sprite : public Node {
public:
    // Null (and one log line) when the picture or frame cannot be found.
    static Ptr<Sprite> create(const std::string& imageFile);
    // `rect` in texture pixels, origin top left.
    static Ptr<Sprite> create(const std::string& imageFile, const Rect& rect);
    static Ptr<Sprite> createWithSpriteFrameName(const std::string& frameName);
    static Ptr<Sprite> createWithSpriteFrame(SpriteFrame* frame);
    static Ptr<Sprite> createWithTexture(Texture2D* texture);
    static Ptr<Sprite> createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    // An empty sprite (draws nothing until given a picture).
    static Ptr<Sprite> create();

    // Two-phase set-up for classes built on Sprite; false (and one log line) when the picture is
    // missing. Each gives the sprite its picture and the centre as anchor.
    bool init() override;
    bool initWithFile(const std::string& imageFile);
    bool initWithSpriteFrameName(const std::string& frameName);
    bool initWithSpriteFrame(SpriteFrame* frame);
    bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);

    // Shows another picture; the content size becomes the new picture's. A null frame or an
    // unknown name leaves the sprite as it was (an unknown name is logged).
    void setSpriteFrame(SpriteFrame* frame);
    void setSpriteFrame(const std::string& frameName);
    SpriteFrame* getSpriteFrame() const { return frame_.get(); }
    // Shows all of `texture` (content size follows); null empties the sprite.
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return frame_ ? frame_->getTexture() : nullptr; }
    // Shows `rect` (texture pixels, origin top left) of the current texture; the content size
    // becomes the rectangle's. Without a texture only the content size changes.
    void setTextureRect(const Rect& rect, bool rotated = false);
    Rect getTextureRect() const { return frame_ ? frame_->getRect() : Rect::ZERO; }

    // Mirrors the picture about its vertical (x) or horizontal (y) centre line.
    void setFlippedX(bool flipped);
    void setFlippedY(bool flipped);
    bool isFlippedX() const { return flippedX_; }
    bool isFlippedY() const { return flippedY_; }

    void setBlendMode(BlendMode blend) { blend_ = blend; }
    BlendMode getBlendMode() const { return blend_; }

    void draw(Renderer& renderer, const AffineTransform& transform) override;
    std::string getClassName() const override { return "Sprite"; }
    // The frame's name, or the image file's for whole pictures ("" for an empty sprite).
    std::string getDescriptionDetail() const override;

private:
    void rebuildQuad();

    Ptr<SpriteFrame> frame_;
    bool flippedX_ = false, flippedY_ = false;
    BlendMode blend_ = BlendMode::Normal;
    // The picture's corners and texture coordinates; they change only with the frame or the
    // flips, so they are made then and not per frame.
    SpriteQuad quad_;
};

}  // namespace rv
