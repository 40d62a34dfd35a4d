// A picture stretched to any size without stretching its border: the cap insets cut it into
// 3 × 3 parts; the corners keep their size, the edges stretch along their length, the centre
// both ways. A size smaller than two corners shrinks the corners to fit. Colour and opacity
// tint it like a sprite; its anchor starts at the centre and its size at the picture's.
//
// Trimmed atlas frames are treated as their trimmed rectangle.
#pragma once

#include <string>

#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/SpriteFrame.h"

namespace rv {

class Scale9Sprite : public Node {
public:
    // `capInsets` is the centre part, in picture pixels from the picture's top-left corner;
    // Rect::ZERO cuts the picture into equal thirds. Null (and one log line) when the picture
    // or frame cannot be found.
    static Ptr<Scale9Sprite> create(const std::string& imageFile, const Rect& capInsets = Rect::ZERO);
    static Ptr<Scale9Sprite> createWithSpriteFrameName(const std::string& frameName,
                                                       const Rect& capInsets = Rect::ZERO);
    static Ptr<Scale9Sprite> createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect::ZERO);
    bool initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets);

    // An inset rectangle reaching outside the picture is cut to it.
    void setCapInsets(const Rect& capInsets);
    const Rect& getCapInsets() const { return capInsets_; }
    // The size the picture is stretched to (the content size).
    void setPreferredSize(const Size& size) { setContentSize(size); }
    const Size& getPreferredSize() const { return getContentSize(); }
    // The picture's own size.
    Size getOriginalSize() const;
    SpriteFrame* getSpriteFrame() const { return frame_.get(); }

    void setContentSize(const Size& size) override;
    void draw(Renderer& renderer, const AffineTransform& transform) override;
    std::string getClassName() const override { return "Scale9Sprite"; }
    std::string getDescriptionDetail() const override;

private:
    struct Patch {
        Vec2 corners[4];    // node points, in drawQuad order
        Vec2 texCoords[4];
    };

    void rebuildPatches();
    Vec2 texCoordOf(float u, float v) const;

    Ptr<SpriteFrame> frame_;
    Rect capInsets_;
    Patch patches_[9];
    int patchCount_ = 0;
};

}  // namespace rv
