// Where a sprite frame's picture lies in its sprite and which texture coordinates it shows, for
// the nodes that draw a frame themselves (progress bars, grey sprites) exactly as a sprite would.
#pragma once

#include "engine/Geometry.h"
#include "engine/SpriteFrame.h"

namespace rv {

struct SpriteQuad {
    // In Renderer::drawQuad order: lower-left, lower-right, upper-left, upper-right. Corners in
    // the sprite's node points (a trimmed frame sits inside its original box at its offset).
    Vec2 corners[4];
    Vec2 texCoords[4];

    // The quad of `frame` (rotated and trimmed frames included), mirrored as the flips say.
    static SpriteQuad make(const SpriteFrame& frame, bool flippedX, bool flippedY);

    // The node point and the texture coordinate at fraction (u, v) of the shown picture:
    // (0, 0) its lower-left corner, (1, 1) its upper-right one.
    Vec2 pointAt(float u, float v) const;
    Vec2 texCoordAt(float u, float v) const;
};

}  // namespace rv
