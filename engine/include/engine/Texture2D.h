// A picture in memory. Pictures loaded from files keep their pixels (RGBA, rows top first) so
// that grey copies and cut-outs can be made from them; the GPU copy is made the first time the
// picture is drawn, so headless runs that never draw never need a renderer. Render targets live
// on the GPU only.
#pragma once

#include <SDL.h>

#include <string>

#include "engine/Geometry.h"
#include "engine/Ref.h"

namespace rv {

class Texture2D : public Ref {
public:
    // Takes ownership of `surface` (converted to RGBA32 when needed); null when surface is null.
    static Ptr<Texture2D> createWithSurface(SDL_Surface* surface, const std::string& name = "");
    // A texture the renderer can draw into; null when there is no renderer.
    static Ptr<Texture2D> createRenderTarget(SDL_Renderer* renderer, int width, int height);
    ~Texture2D() override;

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    // One design point per pixel.
    Size getContentSize() const { return Size(static_cast<float>(width_), static_cast<float>(height_)); }
    const std::string& getName() const { return name_; }

    // The pixels (RGBA32, rows top first), or null for render targets.
    SDL_Surface* getSurface() const { return surface_; }
    // The GPU copy for `renderer`, made on first use (and again if the renderer changed).
    SDL_Texture* getSDLTexture(SDL_Renderer* renderer);
    bool isRenderTarget() const { return target_; }

    // Smooth (linear) or pixelated (nearest) sampling when scaled.
    void setAntiAlias(bool smooth);

    // Forgets every GPU copy made for `renderer`, which is about to be destroyed (SDL frees them
    // with it); a picture drawn later is uploaded again to whichever renderer draws it.
    static void forgetRenderer(SDL_Renderer* renderer);

private:
    Texture2D();

    std::string name_;
    SDL_Surface* surface_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    SDL_Renderer* textureRenderer_ = nullptr;
    int width_ = 0, height_ = 0;
    bool target_ = false;
    bool smooth_ = true;
};

}  // namespace rv
