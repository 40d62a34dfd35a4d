/*
 * Makes grey copies of textures and sprite frames by working on the pixels that a texture keeps in
 * its surface. The file and frame variants both end in the rectangle variant, which clips,
 * converts pixel by pixel and leaves the source unchanged. Failures come back as null.
 */
#include "engine/GreyImage.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/TextureCache.h"

namespace rv {

// The weights add up to 1000, so white stays 255 and the result fits a byte. Pure red gives (76245
// + 500) / 1000 = 76, pure green (149685 + 500) / 1000 = 150.
uint8_t GreyImage::grey(uint8_t red, uint8_t green, uint8_t blue) {
    // In thousandths so that the rounding is exact: halves round up.
    return static_cast<uint8_t>((299 * red + 587 * green + 114 * blue + 500) / 1000);
}

Ptr<Texture2D> GreyImage::createTexture(const std::string& imageFile) {
    Texture2D* texture = TextureCache::getInstance()->addImage(imageFile);
    if (!texture) return nullptr;
    return createTexture(texture, Rect(Vec2::ZERO, texture->getContentSize()));
}

Ptr<Texture2D> GreyImage::createTexture(Texture2D* texture, const Rect& rect) {
    SDL_Surface* source = texture ? texture->getSurface() : nullptr;
    if (!source) {
        log("GreyImage: %s keeps no pixels to copy", texture ? texture->getName().c_str() : "(no texture)");
        return nullptr;
    }
    // Rounded to whole pixels and clipped to the surface, so the loop below stays within its
    // bounds: a rectangle from x = -3 to 10 copies columns 0 to 9.
    int left = std::max(0, static_cast<int>(std::lround(rect.getMinX())));
    int top = std::max(0, static_cast<int>(std::lround(rect.getMinY())));
    int right = std::min(source->w, static_cast<int>(std::lround(rect.getMaxX())));
    int bottom = std::min(source->h, static_cast<int>(std::lround(rect.getMaxY())));
    if (right <= left || bottom <= top) {
        log("GreyImage: the rectangle holds no pixels of %s", texture->getName().c_str());
        return nullptr;
    }
    SDL_Surface* copy =
        SDL_CreateRGBSurfaceWithFormat(0, right - left, bottom - top, 32, SDL_PIXELFORMAT_RGBA32);
    if (!copy) {
        log("GreyImage: cannot make a %dx%d picture: %s", right - left, bottom - top, SDL_GetError());
        return nullptr;
    }
    // Texture surfaces are RGBA32: bytes R, G, B, A in memory.
    for (int y = top; y < bottom; ++y) {
        // Rows are located by pitch because a row may be padded beyond width * 4 bytes; source and
        // copy can have different pitches.
        const uint8_t* from = static_cast<const uint8_t*>(source->pixels) + y * source->pitch + left * 4;
        uint8_t* to = static_cast<uint8_t*>(copy->pixels) + (y - top) * copy->pitch;
        for (int x = left; x < right; ++x, from += 4, to += 4) {
            uint8_t value = grey(from[0], from[1], from[2]);
            to[0] = to[1] = to[2] = value;
            to[3] = from[3];
        }
    }
    return Texture2D::createWithSurface(copy, texture->getName());
}

Ptr<SpriteFrame> GreyImage::createFrame(SpriteFrame* frame) {
    if (!frame) return nullptr;
    const Rect& rect = frame->getRect();
    // A rotated frame covers its height across and its width down the sheet.
    Size stored = frame->isRotated() ? Size(rect.size.height, rect.size.width) : rect.size;
    Ptr<Texture2D> copy = createTexture(frame->getTexture(), Rect(rect.origin, stored));
    if (!copy) return nullptr;
    // The copy starts at the frame's own corner, so the origin becomes zero. The size stays
    // unrotated, and the rotation flag, offset and original size carry over so that the grey frame
    // is placed like the coloured one.
    Ptr<SpriteFrame> grey = SpriteFrame::create(copy, Rect(Vec2::ZERO, rect.size), frame->isRotated(),
                                                frame->getOffset(), frame->getOriginalSize());
    grey->setName(frame->getName());
    return grey;
}

}  // namespace rv
