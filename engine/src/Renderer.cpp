/*
 * Gathers triangles into one batch and hands it to SDL when the texture, blend mode, clip or
 * target changes. Drawing ends up in drawTriangles, which converts points to pixels of the target
 * on top of the stack and appends them; flush submits and empties the batch. Each target carries
 * its own size, scale and clip stack, so drawing into a texture starts unclipped and popTarget
 * brings the earlier clip back. beginFrame rebuilds the stack with the screen at the bottom, and
 * endFrame sends what is left.
 */
#include "engine/Renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Texture2D.h"

namespace rv {

Renderer::Renderer(SDL_Renderer* renderer) : renderer_(renderer) {
    // Untextured geometry blends by vertex alpha only when the draw blend mode says so.
    if (renderer_) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    // The bottom entry must exist even before the first beginFrame, since toPixels and the clip
    // methods read targets_.back() without a check.
    targets_.push_back({nullptr, Size(0, 0), 1.0f, {}});
}

// Pictures cached beyond this renderer must not keep GPU copies that SDL frees with it.
Renderer::~Renderer() { Texture2D::forgetRenderer(renderer_); }

void Renderer::beginFrame(const Size& pixelSize, float scale, const Color4B& clear) {
    drawCalls_ = 0;
    quads_ = 0;
    vertices_.clear();
    indices_.clear();
    // Targets and clips still pushed from the last frame are dropped here, so an unmatched push
    // does not carry over.
    targets_.clear();
    targets_.push_back({nullptr, pixelSize, scale, {}});
    if (!renderer_) return;
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(renderer_);
}

void Renderer::endFrame() {
    flush();
    batchTexture_ = nullptr;
}

SDL_FPoint Renderer::toPixels(const Vec2& p) const {
    const Target& t = targets_.back();
    // Points have y going up and SDL pixels have it going down: with a height of 600 and scale 2,
    // the point (10, 20) lands on pixel (20, 560).
    return SDL_FPoint{p.x * t.scale, t.pixelSize.height - p.y * t.scale};
}

void Renderer::setBatch(Texture2D* texture, BlendMode blend) {
    if (texture != batchTexture_.get() || blend != batchBlend_) {
        // The flush comes first because it reads batchTexture_ and batchBlend_, which still
        // describe the queued triangles.
        flush();
        batchTexture_ = texture;
        batchBlend_ = blend;
    }
}

void Renderer::drawQuad(Texture2D* texture, const Vertex quad[4], BlendMode blend) {
    static const int kQuadIndices[6] = {0, 1, 2, 2, 1, 3};
    // SDL's software renderer copies quads in this index order as rectangles, which mirrors
    // instead of turning a picture whose texture runs sideways (a rotated atlas frame); those
    // go in the order it draws as true triangles.
    static const int kTurnedQuadIndices[6] = {0, 1, 3, 0, 3, 2};
    // Corners 0 and 1 sharing x but not y in the texture means it runs sideways. Solid quads have
    // equal coordinates at all corners and keep the usual order.
    bool turned = quad[0].texCoord.x == quad[1].texCoord.x && quad[0].texCoord.y != quad[1].texCoord.y;
    drawTriangles(texture, quad, 4, turned ? kTurnedQuadIndices : kQuadIndices, 6, blend);
    ++quads_;
}

void Renderer::drawTriangles(Texture2D* texture, const Vertex* vertices, int vertexCount, const int* indices,
                             int indexCount, BlendMode blend) {
    if (!renderer_ || vertexCount <= 0 || indexCount <= 0) return;
    setBatch(texture, blend);
    // The caller's indices count from its own first vertex, so they are shifted past those already
    // queued: after one quad, the next quad's 0, 1, 2, 2, 1, 3 become 4, 5, 6, 6, 5, 7.
    int base = static_cast<int>(vertices_.size());
    for (int i = 0; i < vertexCount; ++i) {
        const Vertex& v = vertices[i];
        vertices_.push_back(SDL_Vertex{toPixels(v.position), SDL_Color{v.color.r, v.color.g, v.color.b, v.color.a},
                                       SDL_FPoint{v.texCoord.x, v.texCoord.y}});
    }
    for (int i = 0; i < indexCount; ++i) indices_.push_back(base + indices[i]);
}

void Renderer::drawSolidRect(const AffineTransform& transform, const Rect& rect, const Color4B& color) {
    Vertex quad[4] = {
        {transform.apply({rect.getMinX(), rect.getMinY()}), color, {}},
        {transform.apply({rect.getMaxX(), rect.getMinY()}), color, {}},
        {transform.apply({rect.getMinX(), rect.getMaxY()}), color, {}},
        {transform.apply({rect.getMaxX(), rect.getMaxY()}), color, {}},
    };
    drawQuad(nullptr, quad, BlendMode::Normal);
}

// Must run before the clip or target changes in SDL, because queued triangles are drawn under
// whatever state is set at the time of this call.
void Renderer::flush() {
    if (!renderer_ || indices_.empty()) {
        vertices_.clear();
        indices_.clear();
        return;
    }
    SDL_BlendMode mode = batchBlend_ == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    SDL_Texture* sdl = nullptr;
    if (batchTexture_) {
        sdl = batchTexture_->getSDLTexture(renderer_);
        if (sdl) SDL_SetTextureBlendMode(sdl, mode);
    }
    SDL_SetRenderDrawBlendMode(renderer_, mode);
    // A texture that could not be uploaded is skipped rather than drawn as a solid block.
    if (sdl || !batchTexture_) {
        if (SDL_RenderGeometry(renderer_, sdl, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                               static_cast<int>(indices_.size())) != 0)
            log("Renderer: drawing failed: %s", SDL_GetError());
        ++drawCalls_;
    }
    vertices_.clear();
    indices_.clear();
}

void Renderer::applyClip() {
    if (!renderer_) return;
    const auto& clips = targets_.back().clips;
    if (clips.empty())
        SDL_RenderSetClipRect(renderer_, nullptr);
    else
        SDL_RenderSetClipRect(renderer_, &clips.back());
}

void Renderer::pushClip(const Rect& worldRect) {
    flush();
    Target& t = targets_.back();
    // The flip in toPixels makes the smallest x and the largest y the top left corner in pixels.
    SDL_FPoint a = toPixels({worldRect.getMinX(), worldRect.getMaxY()});
    SDL_FPoint b = toPixels({worldRect.getMaxX(), worldRect.getMinY()});
    // Rounding goes outwards so that partly covered pixels stay visible: edges at 10.4 and 20.2
    // become 10 and 21, a width of 11.
    SDL_Rect clip{static_cast<int>(std::floor(a.x)), static_cast<int>(std::floor(a.y)),
                  static_cast<int>(std::ceil(b.x) - std::floor(a.x)), static_cast<int>(std::ceil(b.y) - std::floor(a.y))};
    if (!t.clips.empty()) {
        SDL_Rect both;
        // A nested clip can only narrow the outer one. The entry on top already includes the
        // limits of those below it, so one intersection is enough.
        if (!SDL_IntersectRect(&clip, &t.clips.back(), &both)) both = SDL_Rect{0, 0, 0, 0};
        clip = both;
    }
    // SDL treats an empty clip rectangle as "no clipping": keep a one-pixel rectangle off the
    // target instead so that nothing is drawn.
    if (clip.w <= 0 || clip.h <= 0) clip = SDL_Rect{-2, -2, 1, 1};
    t.clips.push_back(clip);
    applyClip();
}

void Renderer::popClip() {
    flush();
    // A pop without a matching push leaves the stack empty, which applyClip takes as no clipping.
    if (!targets_.back().clips.empty()) targets_.back().clips.pop_back();
    applyClip();
}

bool Renderer::pushTarget(Texture2D* target, const Color4B& clear) {
    if (!renderer_ || !target || !target->isRenderTarget()) return false;
    flush();
    if (SDL_SetRenderTarget(renderer_, target->getSDLTexture(renderer_)) != 0) {
        log("Renderer: cannot draw into a render target: %s", SDL_GetError());
        return false;
    }
    targets_.push_back({target, target->getContentSize(), 1.0f, {}});
    // The new entry has no clips yet, so this lifts the previous target's clip before the clear.
    applyClip();
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(renderer_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    return true;
}

void Renderer::popTarget() {
    // The bottom entry is never popped, which keeps targets_.back() valid.
    if (targets_.size() <= 1) return;
    // Sent while the inner target is still set, since the queued triangles were converted to its
    // pixels.
    flush();
    targets_.pop_back();
    Texture2D* previous = targets_.back().texture;
    SDL_SetRenderTarget(renderer_, previous ? previous->getSDLTexture(renderer_) : nullptr);
    applyClip();
}

// Returns a new surface that the caller takes over, or null on failure.
SDL_Surface* Renderer::readPixels() {
    if (!renderer_) return nullptr;
    // Triangles still waiting in the batch would otherwise be missing from the picture.
    flush();
    const Size& size = targets_.back().pixelSize;
    int w = static_cast<int>(size.width), h = static_cast<int>(size.height);
    // The entry made by the constructor has no size, so before the first beginFrame SDL is asked
    // for it.
    if (w <= 0 || h <= 0) SDL_GetRendererOutputSize(renderer_, &w, &h);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    SDL_Rect clip;
    SDL_RenderGetClipRect(renderer_, &clip);
    SDL_RenderSetClipRect(renderer_, nullptr);
    int status = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, surface->pixels, surface->pitch);
    applyClip();
    if (status != 0) {
        log("Renderer: cannot read pixels: %s", SDL_GetError());
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return surface;
}

}  // namespace rv
