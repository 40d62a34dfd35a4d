// Small pictures made in the tests and a software canvas to draw them on, for the sprite,
// atlas and texture cache tests.
#pragma once

#include <SDL.h>
#include <SDL_image.h>

#include <fstream>
#include <string>

#include "engine/Color.h"
#include "engine/Geometry.h"
#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/Texture2D.h"

namespace picture {

inline SDL_Surface* blank(int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 0, 0, 0));
    return s;
}

// `rect` in pixels, rows top first.
inline void fill(SDL_Surface* s, int x, int y, int w, int h, const rv::Color4B& c) {
    SDL_Rect rect{x, y, w, h};
    SDL_FillRect(s, &rect, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
}

inline void savePng(SDL_Surface* s, const std::string& path) {
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
}

inline void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// An XML property list around `body` (the inside of the top dictionary).
inline std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n" + body +
           "</dict>\n</plist>\n";
}

// A software-rendered surface of w × h pixels.
class Canvas {
public:
    Canvas(int w, int h)
        : surface_(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32)),
          sdl_(SDL_CreateSoftwareRenderer(surface_)),
          renderer_(new rv::Renderer(sdl_)) {}
    ~Canvas() {
        delete renderer_;
        rv::Texture2D::forgetRenderer(sdl_);
        SDL_DestroyRenderer(sdl_);
        SDL_FreeSurface(surface_);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // Clears to opaque black and draws `node`'s tree.
    void draw(rv::Node* node) {
        renderer_->beginFrame(rv::Size(static_cast<float>(surface_->w), static_cast<float>(surface_->h)),
                              1.0f);
        node->visit(*renderer_, rv::AffineTransform::IDENTITY);
        renderer_->endFrame();
    }
    rv::Renderer& renderer() { return *renderer_; }

    // The pixel covering world point (x, y) (design points, y up).
    rv::Color4B at(float x, float y) const {
        int px = static_cast<int>(x), py = surface_->h - 1 - static_cast<int>(y);
        const uint8_t* p = static_cast<const uint8_t*>(surface_->pixels) + py * surface_->pitch + px * 4;
        return rv::Color4B(p[0], p[1], p[2], p[3]);
    }

private:
    SDL_Surface* surface_;
    SDL_Renderer* sdl_;
    rv::Renderer* renderer_;
};

inline bool near(const rv::Color4B& a, const rv::Color4B& b, int tolerance = 3) {
    auto close = [&](int x, int y) { return x - y <= tolerance && y - x <= tolerance; };
    return close(a.r, b.r) && close(a.g, b.g) && close(a.b, b.b);
}

inline std::string describe(const rv::Color4B& c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

}  // namespace picture
