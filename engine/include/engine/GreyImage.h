// Grey copies of pictures, made once on the CPU from the picture's pixels: every pixel becomes
// grey = 0.299 R + 0.587 G + 0.114 B (rounded), its alpha kept. Buttons show them when disabled
// and the level list for levels still to be paid for. The copies are new textures, not cached.
#pragma once

#include <cstdint>
#include <string>

#include "engine/Geometry.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture2D.h"

namespace rv {

class GreyImage {
public:
    // The grey value of one colour.
    static uint8_t grey(uint8_t red, uint8_t green, uint8_t blue);

    // A grey copy of the picture file (loaded through the texture cache); null and a log line
    // when it cannot be loaded.
    static Ptr<Texture2D> createTexture(const std::string& imageFile);
    // A grey copy of `rect` (texture pixels, origin top left, clipped to the texture) of
    // `texture`; null and a log line when the texture keeps no pixels (a render target) or the
    // rectangle holds none.
    static Ptr<Texture2D> createTexture(Texture2D* texture, const Rect& rect);
    // A frame with the same geometry (rotation, trim, offset) as `frame` showing a grey copy of
    // only the pixels it covers; null when that copy cannot be made.
    static Ptr<SpriteFrame> createFrame(SpriteFrame* frame);
};

}  // namespace rv
