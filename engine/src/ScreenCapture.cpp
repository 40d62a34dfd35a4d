/*
 * Draws the current scene through the view's renderer and reads the pixels back, either as a
 * surface or saved as a PNG file.
 */
#include "engine/ScreenCapture.h"

#include <SDL_image.h>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Renderer.h"

namespace rv {

// Returns null when there is no view or renderer. Otherwise the caller owns the surface and must
// free it, as saveFrame does.
SDL_Surface* ScreenCapture::captureFrame() {
    Director* director = Director::getInstance();
    RenderView* view = director->getRenderView();
    Renderer* renderer = view ? view->getRenderer() : nullptr;
    if (!renderer) {
        log("Capture: no view to draw in");
        return nullptr;
    }
    // Read before presenting: a window's back buffer is undefined once it has been shown.
    renderer->beginFrame(view->getFrameSize(), view->getScale());
    director->drawScene(*renderer);
    SDL_Surface* surface = renderer->readPixels();
    renderer->endFrame();
    return surface;
}

bool ScreenCapture::saveFrame(const std::string& path) {
    SDL_Surface* surface = captureFrame();
    if (!surface) return false;
    bool saved = IMG_SavePNG(surface, path.c_str()) == 0;
    if (!saved) log("Capture: cannot write %s: %s", path.c_str(), SDL_GetError());
    // Freed whether or not the write worked, and after the error text has been read.
    SDL_FreeSurface(surface);
    return saved;
}

}  // namespace rv
