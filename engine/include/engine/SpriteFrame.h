// A rectangle of a texture shown as one picture: an atlas frame or a whole image. Atlas frames
// may be stored rotated (90° clockwise) and trimmed; `originalSize` and `offset` restore the
// untrimmed picture's geometry.
#pragma once

#include <string>

#include "engine/Geometry.h"
#include "engine/Ref.h"
#include "engine/Texture2D.h"

namespace rv {

class SpriteFrame : public Ref {
public:
    // `rect` in texture pixels (origin top left) with the picture's upright size (a rotated
    // frame covers rect.size.height × rect.size.width pixels of the sheet); `offset` of the
    // trimmed rectangle's centre from the original picture's centre, in points (y up);
    // `originalSize` the untrimmed size. Null when `texture` is null.
    static Ptr<SpriteFrame> create(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                   const Size& originalSize);
    // The whole texture; null when `texture` is null.
    static Ptr<SpriteFrame> create(Texture2D* texture);

    Texture2D* getTexture() const { return texture_.get(); }
    const Rect& getRect() const { return rect_; }
    bool isRotated() const { return rotated_; }
    const Vec2& getOffset() const { return offset_; }
    const Size& getOriginalSize() const { return originalSize_; }
    // The name the frame was registered under in the frame cache ("" for loose frames).
    const std::string& getName() const { return name_; }
    void setName(const std::string& name) { name_ = name; }

private:
    SpriteFrame() = default;

    Ptr<Texture2D> texture_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
    std::string name_;
};

}  // namespace rv
