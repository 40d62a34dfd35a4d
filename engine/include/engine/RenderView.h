// The surface the game is drawn on: a desktop window or a headless off-screen view. It knows
// the frame size in pixels and maps the design resolution onto it.
#pragma once

#include <string>

#include "engine/Geometry.h"
#include "engine/Ref.h"

namespace rv {

class Renderer;

enum class ResolutionPolicy {
    // The design width fills the frame width exactly; the visible height follows the frame's
    // aspect ratio (frame height × design width ÷ frame width).
    FIXED_WIDTH,
};

// Buffer sizes asked for when the view creates its drawing context.
struct ContextAttributes {
    int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8;
};

class RenderView : public Ref {
public:
    // Set before a view is created; views read it when they make their drawing context.
    static void setContextAttributes(const ContextAttributes& attributes);
    static const ContextAttributes& getContextAttributes();

    // The frame size in pixels.
    Size getFrameSize() const { return frameSize_; }
    virtual void setFrameSize(float width, float height);

    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getDesignResolutionSize() const { return designSize_; }
    Size getVisibleSize() const { return visibleSize_; }
    Vec2 getVisibleOrigin() const { return Vec2::ZERO; }
    // Pixels per design point.
    float getScale() const { return scale_; }

    // Window pixel coordinates (origin top left) to design points (origin lower left).
    Vec2 pixelToPoint(float px, float py) const;

    // The renderer that draws into this view; created on first use. Null when no drawing
    // back end could be opened (then nothing is drawn, and that was logged).
    virtual Renderer* getRenderer() = 0;
    // Shows the frame just drawn (windows swap; headless views do nothing).
    virtual void present() {}
    virtual bool isHeadless() const = 0;
    virtual void setTitle(const std::string& /*title*/) {}

protected:
    void updateDesignResolution();

    Size frameSize_{1136, 640};
    Size designSize_{1136, 640};
    Size visibleSize_{1136, 640};
    ResolutionPolicy policy_ = ResolutionPolicy::FIXED_WIDTH;
    float scale_ = 1;
};

}  // namespace rv
