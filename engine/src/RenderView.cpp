/*
 * Keeps the frame size in pixels and the design size in points, and derives the scale and visible
 * size when either changes.
 */
#include "engine/RenderView.h"

namespace rv {

namespace {
ContextAttributes contextAttributes;
}

void RenderView::setContextAttributes(const ContextAttributes& attributes) { contextAttributes = attributes; }
const ContextAttributes& RenderView::getContextAttributes() { return contextAttributes; }

void RenderView::setFrameSize(float width, float height) {
    frameSize_ = Size(width, height);
    updateDesignResolution();
}

void RenderView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    designSize_ = Size(width, height);
    policy_ = policy;
    updateDesignResolution();
}

void RenderView::updateDesignResolution() {
    if (designSize_.width <= 0 || frameSize_.width <= 0) return;
    // Single precision on purpose: the game computes the same height this way.
    scale_ = frameSize_.width / designSize_.width;
    // The design width is kept and the height follows the frame: 1080x1920 pixels at design width
    // 540 give scale 2 and 540x960 points.
    visibleSize_ = Size(designSize_.width, frameSize_.height * designSize_.width / frameSize_.width);
}

Vec2 RenderView::pixelToPoint(float px, float py) const {
    // Pixel y runs down from the top, point y up from the bottom.
    return Vec2(px / scale_, (frameSize_.height - py) / scale_);
}

}  // namespace rv
