// Draws textured, coloured triangles through SDL_RenderGeometry. Positions arrive in world design
// points (origin lower left) and are mapped to pixels of the current target. Consecutive quads
// with the same texture and blend mode go out in one call.
#pragma once

#include <SDL.h>

#include <vector>

#include "engine/Color.h"
#include "engine/Geometry.h"
#include "engine/Ref.h"
#include "engine/Texture2D.h"

namespace rv {

struct Vertex {
    Vec2 position;    // world design points
    Color4B color;    // multiplies the texture colour; alpha is the opacity
    Vec2 texCoord;    // 0..1, (0,0) the texture's top-left pixel
};

enum class BlendMode {
    Normal,    // source over destination by source alpha
    Additive,  // source × alpha added to destination (particles, glows)
};

class Renderer {
public:
    explicit Renderer(SDL_Renderer* renderer);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    SDL_Renderer* getSDLRenderer() const { return renderer_; }

    // Starts a frame on the view: `pixelSize` of the output, `scale` pixels per point.
    void beginFrame(const Size& pixelSize, float scale, const Color4B& clear = Color4B(0, 0, 0, 255));
    void endFrame();

    // Quad corners in the order lower-left, lower-right, upper-left, upper-right.
    void drawQuad(Texture2D* texture, const Vertex quad[4], BlendMode blend = BlendMode::Normal);
    void drawTriangles(Texture2D* texture, const Vertex* vertices, int vertexCount, const int* indices,
                       int indexCount, BlendMode blend = BlendMode::Normal);
    // An untextured rectangle (node space `rect` under `transform`).
    void drawSolidRect(const AffineTransform& transform, const Rect& rect, const Color4B& color);

    // Limits drawing to a world rectangle (intersected with the current clip) until popClip.
    void pushClip(const Rect& worldRect);
    void popClip();

    // Draws into `target` (a render-target texture) with one point per pixel until popTarget;
    // the target starts cleared to `clear`.
    bool pushTarget(Texture2D* target, const Color4B& clear = Color4B(0, 0, 0, 0));
    void popTarget();
    // Reads the current target's pixels (RGBA32, rows top first); the caller frees the surface.
    SDL_Surface* readPixels();

    // Sends the batched triangles now.
    void flush();

    // Counters for the frame so far (benchmarks and tests read them).
    int getDrawCalls() const { return drawCalls_; }
    int getQuadCount() const { return quads_; }

private:
    struct Target {
        Texture2D* texture;  // null for the view
        Size pixelSize;
        float scale;
        std::vector<SDL_Rect> clips;
    };
    void setBatch(Texture2D* texture, BlendMode blend);
    void applyClip();
    SDL_FPoint toPixels(const Vec2& p) const;

    SDL_Renderer* renderer_;
    std::vector<Target> targets_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    // Held, so a texture whose last owner lets go before the batch is sent stays valid.
    Ptr<Texture2D> batchTexture_;
    BlendMode batchBlend_ = BlendMode::Normal;
    int drawCalls_ = 0;
    int quads_ = 0;
};

}  // namespace rv
