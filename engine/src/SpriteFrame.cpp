/*
 * Builds frames that describe a picture's rectangle in a texture, plus what is needed to place it
 * in its untrimmed box; no texture means no frame.
 */
#include "engine/SpriteFrame.h"

namespace rv {

Ptr<SpriteFrame> SpriteFrame::create(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                     const Size& originalSize) {
    if (!texture) return nullptr;
    Ptr<SpriteFrame> frame(new SpriteFrame());
    frame->texture_ = texture;
    frame->rect_ = rect;
    frame->rotated_ = rotated;
    frame->offset_ = offset;
    frame->originalSize_ = originalSize;
    return frame;
}

// The whole texture as an upright, untrimmed frame: rectangle and original size are both the
// texture's content size.
Ptr<SpriteFrame> SpriteFrame::create(Texture2D* texture) {
    if (!texture) return nullptr;
    Size size = texture->getContentSize();
    return create(texture, Rect(Vec2::ZERO, size), false, Vec2::ZERO, size);
}

}  // namespace rv
