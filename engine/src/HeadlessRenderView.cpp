/*
 * Provides a renderer without a visible window, trying OpenGL on a hidden window first and falling
 * back to software drawing into a surface. Nothing is opened until getRenderer is first called;
 * the result, or the failure, is then remembered until the frame size is set again. close releases
 * what either path opened and resets the fields, so it also serves as cleanup after a failed
 * attempt and can run repeatedly.
 */
#include "engine/HeadlessRenderView.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/Log.h"
#include "engine/WindowRenderView.h"

namespace rv {

namespace {

// Gives the index SDL_CreateRenderer expects, or -1 if the driver is not built in. Callers must
// check for -1, because SDL would take it as leave to pick any driver.
int renderDriverIndex(const char* name) {
    for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::strcmp(info.name, name) == 0) return i;
    }
    return -1;
}

// At least one pixel, so that a tiny or zero length still gives a size that can be created.
int pixels(float length) { return std::max(1, static_cast<int>(std::lround(length))); }

}  // namespace

Ptr<HeadlessRenderView> HeadlessRenderView::create(int width, int height) {
    Ptr<HeadlessRenderView> view(new HeadlessRenderView());
    view->setFrameSize(static_cast<float>(std::max(1, width)), static_cast<float>(std::max(1, height)));
    return view;
}

HeadlessRenderView::~HeadlessRenderView() { close(); }

void HeadlessRenderView::setFrameSize(float width, float height) {
    // Compares whole pixels, so going from 800.2 to 800.4 keeps the renderer. This has to run
    // before the base class stores the new size, which would make both sides equal.
    if (sdlRenderer_ &&
        (pixels(width) != pixels(getFrameSize().width) || pixels(height) != pixels(getFrameSize().height)))
        close();
    // A new size gives a previously failed setup another try.
    failed_ = false;
    RenderView::setFrameSize(width, height);
}

Renderer* HeadlessRenderView::getRenderer() {
    // After a failure this returns null at once instead of repeating the whole setup on each call.
    if (renderer_ || failed_) return renderer_.get();
    int width = pixels(getFrameSize().width), height = pixels(getFrameSize().height);
    const char* wanted = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    bool softwareOnly = wanted && std::strcmp(wanted, "software") == 0;
    // A driver hint of exactly "software" skips the OpenGL attempt; any other hint still goes
    // through it.
    if ((softwareOnly || !openGL(width, height)) && !openSoftware(width, height)) {
        failed_ = true;
        return nullptr;
    }
    renderer_ = std::make_unique<Renderer>(sdlRenderer_);
    log("Headless: drawing %dx%d pixels with the %s renderer", width, height, getBackendName().c_str());
    return renderer_.get();
}

bool HeadlessRenderView::openGL(int width, int height) {
    // The offscreen driver is only a default: SDL_VIDEODRIVER in the environment still wins, and
    // the hint is taken back so that a window opened later in this process gets a real display.
    bool started = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    if (!started) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_DEFAULT);
    // SDL counts subsystem starts, so this one is matched by a quit in close, and video already in
    // use elsewhere stays up.
    int status = SDL_InitSubSystem(SDL_INIT_VIDEO);
    if (!started) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (status != 0) {
        log("Headless: no video system (%s); drawing in software", SDL_GetError());
        return false;
    }
    videoStarted_ = true;
    WindowRenderView::applyContextAttributes();
    window_ = SDL_CreateWindow("rivtan-headless", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    int driver = renderDriverIndex("opengl");
    if (window_ && driver >= 0)
        sdlRenderer_ =
            SDL_CreateRenderer(window_, driver, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    int outWidth = 0, outHeight = 0;
    if (sdlRenderer_) SDL_GetRendererOutputSize(sdlRenderer_, &outWidth, &outHeight);
    // Reading pixels back assumes the output is exactly the frame size.
    if (sdlRenderer_ && outWidth == width && outHeight == height) {
        WindowRenderView::keepOpenGLLoaded();
        return true;
    }
    if (sdlRenderer_)
        log("Headless: the OpenGL output is %dx%d, not %dx%d; drawing in software", outWidth, outHeight, width, height);
    else
        log("Headless: no OpenGL through EGL (%s); drawing in software", SDL_GetError());
    // Also clears sdlRenderer_, which openSoftware relies on: it takes a non-null value as proof
    // of its own success.
    close();
    return false;
}

bool HeadlessRenderView::openSoftware(int width, int height) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface_) sdlRenderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (sdlRenderer_) return true;
    log("Headless: cannot draw at all (%s); nothing will be drawn", SDL_GetError());
    close();
    return false;
}

void HeadlessRenderView::close() {
    // The Renderer goes first: it makes textures forget their copies on this SDL renderer.
    renderer_.reset();
    // The SDL renderer draws to the window or the surface, so it must be destroyed before them,
    // and the window before the video system stops.
    if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
    sdlRenderer_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (surface_) SDL_FreeSurface(surface_);
    surface_ = nullptr;
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    videoStarted_ = false;
}

std::string HeadlessRenderView::getBackendName() const {
    if (!sdlRenderer_) return "";
    // Only the software path creates a surface, so its presence tells the two backends apart.
    return surface_ ? "software" : "opengl";
}

}  // namespace rv
