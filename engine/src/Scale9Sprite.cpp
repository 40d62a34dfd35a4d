/*
 * Draws a sprite frame cut into a three-by-three grid, so that it can be stretched while its
 * borders keep their size as long as they fit. The create functions lead to initWithSpriteFrame,
 * which stores the frame and the centre rectangle and then sets the content size. Setting the size
 * or the cap insets runs rebuildPatches, which turns both into at most nine quads of node corners
 * and texture coordinates; draw only transforms and submits them.
 */
#include "engine/Scale9Sprite.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

namespace rv {

Ptr<Scale9Sprite> Scale9Sprite::create(const std::string& imageFile, const Rect& capInsets) {
    Texture2D* texture = TextureCache::getInstance()->addImage(imageFile);
    if (!texture) return nullptr;
    return createWithSpriteFrame(SpriteFrame::create(texture), capInsets);
}

Ptr<Scale9Sprite> Scale9Sprite::createWithSpriteFrameName(const std::string& frameName, const Rect& capInsets) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame) {
        log("Scale9Sprite: no sprite frame %s", frameName.c_str());
        return nullptr;
    }
    return createWithSpriteFrame(frame, capInsets);
}

Ptr<Scale9Sprite> Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    Ptr<Scale9Sprite> sprite(new Scale9Sprite());
    if (!sprite->initWithSpriteFrame(frame, capInsets)) return nullptr;
    return sprite;
}

// The frame and the insets must be stored before setContentSize, because that call builds the
// patches from them. On a null frame or a failed node init this returns false and
// createWithSpriteFrame hands back null.
bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    if (!frame) {
        log("Scale9Sprite: no sprite frame");
        return false;
    }
    if (!Node::init()) return false;
    frame_ = frame;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    capInsets_ = capInsets;
    setContentSize(getOriginalSize());
    return true;
}

Size Scale9Sprite::getOriginalSize() const { return frame_ ? frame_->getRect().size : Size::ZERO; }

void Scale9Sprite::setCapInsets(const Rect& capInsets) {
    capInsets_ = capInsets;
    rebuildPatches();
}

void Scale9Sprite::setContentSize(const Size& size) {
    Node::setContentSize(size);
    rebuildPatches();
}

// Takes u from the picture's left and v from its top, in pixels, and returns fractions of the
// whole texture. For a rotated frame at (10, 20) with a height of 30, the picture's corner (0, 0)
// maps to texture pixel (40, 20). frame_ must be set; rebuildPatches checks that first.
Vec2 Scale9Sprite::texCoordOf(float u, float v) const {
    const Rect& rect = frame_->getRect();
    const Texture2D* texture = frame_->getTexture();
    float texWidth = static_cast<float>(texture->getPixelsWide());
    float texHeight = static_cast<float>(texture->getPixelsHigh());
    // A rotated frame is stored turned 90° clockwise: the picture's left edge runs along the
    // sheet's top edge, its bottom edge along the sheet's left edge.
    if (frame_->isRotated())
        return Vec2((rect.origin.x + rect.size.height - v) / texWidth, (rect.origin.y + u) / texHeight);
    return Vec2((rect.origin.x + u) / texWidth, (rect.origin.y + v) / texHeight);
}

void Scale9Sprite::rebuildPatches() {
    patchCount_ = 0;
    if (!frame_) return;
    Size picture = getOriginalSize();
    // An all-zero rectangle selects the middle third on both axes.
    Rect centre = capInsets_ == Rect::ZERO
                      ? Rect(picture.width / 3, picture.height / 3, picture.width / 3, picture.height / 3)
                      : capInsets_;
    // Keeps the centre inside the picture: x 20 and width 20 in a picture 30 wide become 20 to 30.
    // The result is written back to capInsets_, so later rebuilds start from the resolved
    // rectangle.
    float centreLeft = std::clamp(centre.getMinX(), 0.0f, picture.width);
    float centreRight = std::clamp(centre.getMaxX(), centreLeft, picture.width);
    float centreTop = std::clamp(centre.getMinY(), 0.0f, picture.height);
    float centreBottom = std::clamp(centre.getMaxY(), centreTop, picture.height);
    capInsets_ = Rect(centreLeft, centreTop, centreRight - centreLeft, centreBottom - centreTop);

    // Picture cuts: u from the left, v from the top (pixels).
    float u[4] = {0, centreLeft, centreRight, picture.width};
    float v[4] = {0, centreTop, centreBottom, picture.height};

    // Node cuts: x from the left, y from the bottom (points). Borders keep their size unless
    // the two of one axis do not fit, then they share what there is.
    const Size& size = getContentSize();
    // Both borders shrink by one factor when together they exceed the side: 10 and 10 on a length
    // of 10 become 5 and 5, leaving no middle.
    auto borders = [](float first, float second, float length) {
        float both = first + second;
        float fit = both > length && both > 0 ? length / both : 1.0f;
        return std::pair<float, float>(first * fit, second * fit);
    };
    auto [left, right] = borders(u[1], picture.width - u[2], size.width);
    auto [bottom, top] = borders(picture.height - v[2], v[1], size.height);
    float x[4] = {0, left, size.width - right, size.width};
    float y[4] = {0, bottom, size.height - top, size.height};

    for (int row = 0; row < 3; ++row) {      // from the bottom
        for (int column = 0; column < 3; ++column) {
            // A strip with no extent in the node or in the picture gives no patch, so patchCount_
            // can stay below nine.
            if (x[column + 1] <= x[column] || y[row + 1] <= y[row]) continue;
            if (u[column + 1] <= u[column] || v[3 - row] <= v[2 - row]) continue;
            Patch& patch = patches_[patchCount_++];
            patch.corners[0] = Vec2(x[column], y[row]);
            patch.corners[1] = Vec2(x[column + 1], y[row]);
            patch.corners[2] = Vec2(x[column], y[row + 1]);
            patch.corners[3] = Vec2(x[column + 1], y[row + 1]);
            // Rows count from the bottom but v from the top, so row 0 takes the strip between v[2]
            // and v[3].
            patch.texCoords[0] = texCoordOf(u[column], v[3 - row]);
            patch.texCoords[1] = texCoordOf(u[column + 1], v[3 - row]);
            patch.texCoords[2] = texCoordOf(u[column], v[2 - row]);
            patch.texCoords[3] = texCoordOf(u[column + 1], v[2 - row]);
        }
    }
}

void Scale9Sprite::draw(Renderer& renderer, const AffineTransform& transform) {
    if (!frame_ || getDisplayedOpacity() == 0) return;
    Color4B color(getDisplayedColor(), getDisplayedOpacity());
    for (int i = 0; i < patchCount_; ++i) {
        Vertex quad[4];
        for (int k = 0; k < 4; ++k)
            quad[k] = Vertex{transform.apply(patches_[i].corners[k]), color, patches_[i].texCoords[k]};
        renderer.drawQuad(frame_->getTexture(), quad);
    }
}

std::string Scale9Sprite::getDescriptionDetail() const {
    if (!frame_) return "";
    if (!frame_->getName().empty()) return frame_->getName();
    return frame_->getTexture()->getName();
}

}  // namespace rv
