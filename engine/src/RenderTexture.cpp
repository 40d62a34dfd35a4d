#include "engine/RenderTexture.h"

#include <SDL_image.h>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace rv {

namespace {

// Looked up afresh each time: a view may close its renderer and open another one.
Renderer* viewRenderer() {
    RenderView* view = Director::getInstance()->getRenderView();
    return view ? view->getRenderer() : nullptr;
}

}  // namespace

Ptr<RenderTexture> RenderTexture::create(int width, int height) {
    Ptr<RenderTexture> texture(new RenderTexture());
    if (!texture->init(width, height)) return nullptr;
    return texture;
}

bool RenderTexture::init(int width, int height) {
    if (width <= 0 || height <= 0) {
        log("RenderTexture: cannot make a %dx%d picture", width, height);
        return false;
    }
    width_ = width;
    height_ = height;
    Renderer* renderer = viewRenderer();
    if (!renderer) {
        log("RenderTexture: no renderer to draw with");
        return false;
    }
    if (!makeTarget(*renderer)) return false;
    SDL_Surface* blank = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!blank) {
        log("RenderTexture: cannot make a %dx%d picture: %s", width, height, SDL_GetError());
        return false;
    }
    texture_ = Texture2D::createWithSurface(blank);
    return texture_ != nullptr;
}

bool RenderTexture::makeTarget(Renderer& renderer) {
    Ptr<Texture2D> target = Texture2D::createRenderTarget(renderer.getSDLRenderer(), width_, height_);
    if (!target) return false;  // logged by the texture; an older target is kept for its renderer
    target_ = target;
    return true;
}

bool RenderTexture::begin(const Color4B& clear) {
    if (drawing_) {
        log("RenderTexture: already drawing");
        return false;
    }
    Renderer* renderer = viewRenderer();
    if (!renderer) {
        log("RenderTexture: no renderer to draw with");
        return false;
    }
    // A target belongs to the renderer that made it; a new renderer needs a new one.
    if (!target_->getSDLTexture(renderer->getSDLRenderer()) && !makeTarget(*renderer)) return false;
    if (!renderer->pushTarget(target_, clear)) {
        log("RenderTexture: cannot draw into the picture");
        return false;
    }
    drawing_ = renderer;
    return true;
}

void RenderTexture::renderNode(Node* node) {
    if (!node) return;
    bool whole = !drawing_;
    if (whole && !begin()) return;
    node->visit(*drawing_, AffineTransform::IDENTITY);
    // Sent now: the batch holds the node's textures by plain pointer, and the caller may let
    // the node go before end().
    drawing_->flush();
    if (whole) end();
}

void RenderTexture::end() {
    if (!drawing_) return;
    SDL_Surface* pixels = drawing_->readPixels();
    drawing_->popTarget();
    drawing_ = nullptr;
    // When the read fails (logged by the renderer) the previous picture stays.
    if (!pixels) return;
    texture_ = Texture2D::createWithSurface(pixels);
    if (sprite_) sprite_->setTexture(texture_);
}

Sprite* RenderTexture::getSprite() {
    if (!sprite_) sprite_ = Sprite::createWithTexture(texture_);
    return sprite_.get();
}

Rect RenderTexture::textureRectFor(const Rect& rect) const {
    return Rect(rect.origin.x, static_cast<float>(height_) - rect.getMaxY(), rect.size.width,
                rect.size.height);
}

bool RenderTexture::saveToFile(const std::string& name) const {
    std::string path = FileUtils::getInstance()->getWritablePath() + name;
    if (IMG_SavePNG(texture_->getSurface(), path.c_str()) != 0) {
        log("RenderTexture: cannot write %s: %s", path.c_str(), SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace rv
