// A picture on screen: a whole image file, an atlas frame, or a rectangle of a texture. Its
// content size is the picture's (untrimmed) size in points; colour and opacity tint it.
#pragma once

#include <string>

#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture2D.h"

namespace rv {

class Sprite : public Node {
public:
    // Null (and one log line) when the picture or frame cannot be found.
    static Ptr<Sprite> create(const std::string& imageFile);
    static Ptr<Sprite> create(const std::string& imageFile, const Rect& rect);
    static Ptr<Sprite> createWithSpriteFrameName(const std::string& frameName);
    static Ptr<Sprite> createWithSpriteFrame(SpriteFrame* frame);
    static Ptr<Sprite> createWithTexture(Texture2D* texture);
    static Ptr<Sprite> createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    // An empty sprite (draws nothing until given a picture).
    static Ptr<Sprite> create();

    bool init() override;
    bool initWithSpriteFrame(SpriteFrame* frame);

    // Shows another picture; the content size becomes the new picture's.
    void setSpriteFrame(SpriteFrame* frame);
    void setSpriteFrame(const std::string& frameName);
    SpriteFrame* getSpriteFrame() const { return frame_.get(); }
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return frame_ ? frame_->getTexture() : nullptr; }
    // Shows `rect` (texture pixels, origin top left) of the current texture.
    void setTextureRect(const Rect& rect, bool rotated = false);
    Rect getTextureRect() const { return frame_ ? frame_->getRect() : Rect::ZERO; }

    void setFlippedX(bool flipped);
    void setFlippedY(bool flipped);
    bool isFlippedX() const { return flippedX_; }
    bool isFlippedY() const { return flippedY_; }

    void setBlendMode(BlendMode blend) { blend_ = blend; }
    BlendMode getBlendMode() const { return blend_; }

    void draw(Renderer& renderer, const AffineTransform& transform) override;
    std::string getClassName() const override { return "Sprite"; }
    std::string getDescriptionDetail() const override;

private:
    Ptr<SpriteFrame> frame_;
    bool flippedX_ = false, flippedY_ = false;
    BlendMode blend_ = BlendMode::Normal;
};

}  // namespace rv
