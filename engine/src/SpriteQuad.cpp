#include "engine/SpriteQuad.h"

#include <utility>

namespace rv {

SpriteQuad SpriteQuad::make(const SpriteFrame& frame, bool flippedX, bool flippedY) {
    SpriteQuad quad;
    const Rect& rect = frame.getRect();
    const Size& original = frame.getOriginalSize();
    float w = rect.size.width, h = rect.size.height;
    // A flip mirrors the trimmed rectangle's place in the original box too, so the picture
    // flips as if it had never been trimmed.
    float x0 = (original.width - w) / 2 + frame.getOffset().x;
    float y0 = (original.height - h) / 2 + frame.getOffset().y;
    if (flippedX) x0 = original.width - x0 - w;
    if (flippedY) y0 = original.height - y0 - h;
    quad.corners[0] = Vec2(x0, y0);
    quad.corners[1] = Vec2(x0 + w, y0);
    quad.corners[2] = Vec2(x0, y0 + h);
    quad.corners[3] = Vec2(x0 + w, y0 + h);

    const Texture2D* texture = frame.getTexture();
    float texWidth = static_cast<float>(texture->getPixelsWide());
    float texHeight = static_cast<float>(texture->getPixelsHigh());
    float left = rect.origin.x / texWidth, top = rect.origin.y / texHeight;
    Vec2 lowerLeft, lowerRight, upperLeft, upperRight;
    if (frame.isRotated()) {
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
    if (flippedX) {
        std::swap(lowerLeft, lowerRight);
        std::swap(upperLeft, upperRight);
    }
    if (flippedY) {
        std::swap(lowerLeft, upperLeft);
        std::swap(lowerRight, upperRight);
    }
    quad.texCoords[0] = lowerLeft;
    quad.texCoords[1] = lowerRight;
    quad.texCoords[2] = upperLeft;
    quad.texCoords[3] = upperRight;
    return quad;
}

// Both mappings are affine over the rectangle, rotated frames included, so any point inside
// follows from three corners.
Vec2 SpriteQuad::pointAt(float u, float v) const {
    return corners[0] + (corners[1] - corners[0]) * u + (corners[2] - corners[0]) * v;
}

Vec2 SpriteQuad::texCoordAt(float u, float v) const {
    return texCoords[0] + (texCoords[1] - texCoords[0]) * u + (texCoords[2] - texCoords[0]) * v;
}

}  // namespace rv
