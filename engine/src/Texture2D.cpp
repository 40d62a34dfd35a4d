/*
 * Holds an image as a surface in memory and uploads it to a renderer when first drawn, or wraps a
 * render target that exists only on its renderer. Each texture has at most one GPU copy, tied to
 * the renderer it was made for. A registry behind a mutex lists all live textures, so
 * forgetRenderer() can clear pointers to copies that go away with a closing renderer. Image
 * textures can then be uploaded again from their surface, but render targets cannot.
 */
#include "engine/Texture2D.h"

#include <mutex>
#include <unordered_set>

#include "engine/Log.h"

namespace rv {

namespace {

// Every live texture, so that a view closing its renderer can drop the copies SDL frees with it;
// otherwise a texture kept in a cache would later destroy (or draw with) a freed SDL_Texture.
// Never destroyed: textures held by other statics may go after it at exit.
struct Registry {
    std::mutex mutex;
    std::unordered_set<Texture2D*> textures;
};

Registry& registry() {
    static Registry* instance = new Registry();
    return *instance;
}

}  // namespace

Texture2D::Texture2D() {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.textures.insert(this);
}

// Only clears the pointers and destroys nothing, since SDL frees a renderer's textures along with
// it. With the pointer null, neither the destructor nor getSDLTexture() touches the freed copy.
void Texture2D::forgetRenderer(SDL_Renderer* renderer) {
    if (!renderer) return;
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    for (Texture2D* texture : r.textures) {
        if (texture->textureRenderer_ != renderer) continue;
        texture->texture_ = nullptr;
        texture->textureRenderer_ = nullptr;
    }
}

// Takes over the surface in every case: it is kept, or freed when a conversion is needed, even if
// that fails. The caller must not use or free it afterwards.
Ptr<Texture2D> Texture2D::createWithSurface(SDL_Surface* surface, const std::string& name) {
    if (!surface) return nullptr;
    if (surface->format->format != SDL_PIXELFORMAT_RGBA32) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(surface);
        if (!converted) {
            log("Texture: cannot convert %s: %s", name.c_str(), SDL_GetError());
            return nullptr;
        }
        surface = converted;
    }
    Ptr<Texture2D> texture(new Texture2D());
    texture->name_ = name;
    texture->surface_ = surface;
    texture->width_ = surface->w;
    texture->height_ = surface->h;
    return texture;
}

Ptr<Texture2D> Texture2D::createRenderTarget(SDL_Renderer* renderer, int width, int height) {
    if (!renderer || width <= 0 || height <= 0) return nullptr;
    SDL_Texture* sdl =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!sdl) {
        log("Texture: cannot create a %dx%d render target: %s", width, height, SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(sdl, SDL_BLENDMODE_BLEND);
    Ptr<Texture2D> texture(new Texture2D());
    texture->texture_ = sdl;
    texture->textureRenderer_ = renderer;
    texture->width_ = width;
    texture->height_ = height;
    // Marks that there is no surface to upload from, so getSDLTexture() will not try another
    // renderer.
    texture->target_ = true;
    return texture;
}

Texture2D::~Texture2D() {
    {
        // Leaves the registry before anything is freed, so forgetRenderer() cannot meet a texture
        // that is partly destroyed. The inner block releases the lock before the SDL calls.
        Registry& r = registry();
        std::lock_guard<std::mutex> lock(r.mutex);
        r.textures.erase(this);
    }
    if (texture_) SDL_DestroyTexture(texture_);
    if (surface_) SDL_FreeSurface(surface_);
}

SDL_Texture* Texture2D::getSDLTexture(SDL_Renderer* renderer) {
    if (texture_ && textureRenderer_ == renderer) return texture_;
    if (target_) return nullptr;  // a render target belongs to the renderer that made it
    // The copy belongs to another renderer. A texture drawn by two renderers in turn is therefore
    // uploaded again at each switch.
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    textureRenderer_ = renderer;
    if (!surface_ || !renderer) return nullptr;
    texture_ = SDL_CreateTextureFromSurface(renderer, surface_);
    // The copy stays null, so the next call tries the upload again.
    if (!texture_) {
        log("Texture: cannot upload %s: %s", name_.c_str(), SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
    // The scale mode belongs to the SDL copy, so every new upload needs it set from smooth_.
    SDL_SetTextureScaleMode(texture_, smooth_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    return texture_;
}

// The choice is kept for later uploads and applied at once to a copy that already exists.
void Texture2D::setAntiAlias(bool smooth) {
    smooth_ = smooth;
    if (texture_) SDL_SetTextureScaleMode(texture_, smooth_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
}

}  // namespace rv
