#include "engine/WindowRenderView.h"

#include "engine/Log.h"

namespace rv {

namespace {
WindowRenderView::Settings defaultSettings;
}

void WindowRenderView::setDefaultSettings(const Settings& settings) { defaultSettings = settings; }
const WindowRenderView::Settings& WindowRenderView::getDefaultSettings() { return defaultSettings; }

void WindowRenderView::applyContextAttributes() {
    const ContextAttributes& a = getContextAttributes();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, a.red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, a.green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, a.blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, a.alpha);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, a.depth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, a.stencil);
}

void WindowRenderView::keepOpenGLLoaded() {
    // Closing the last GL window unloads the GL driver, and whatever the driver still held then
    // shows up as leaks of an unknown library that no sanitizer suppression can name; opening
    // it again also costs a tenth of a second on Mesa.
    static bool kept = false;
    if (kept) return;
    kept = true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) SDL_GL_LoadLibrary(nullptr);
}

Ptr<WindowRenderView> WindowRenderView::create(const std::string& title) {
    return create(title, defaultSettings);
}

Ptr<WindowRenderView> WindowRenderView::create(const std::string& title, const Settings& settings) {
    Ptr<WindowRenderView> view(new WindowRenderView());
    if (!view->open(title, settings)) return nullptr;
    return view;
}

bool WindowRenderView::open(const std::string& title, const Settings& settings) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log("Window: cannot start the video system: %s", SDL_GetError());
        return false;
    }
    videoStarted_ = true;
    // Without a display SDL falls back to drivers that show nothing; a window nobody can see
    // is a failure unless SDL_VIDEODRIVER asked for exactly that.
    std::string driver = SDL_GetCurrentVideoDriver();
    if ((driver == "offscreen" || driver == "dummy") && !SDL_getenv("SDL_VIDEODRIVER")) {
        log("Window: no display to open a window on (SDL found only the %s driver)", driver.c_str());
        return false;
    }
    applyContextAttributes();
    Uint32 flags = SDL_WINDOW_SHOWN | (settings.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, settings.width,
                               settings.height, flags);
    if (!window_) {
        log("Window: cannot open a %dx%d window: %s", settings.width, settings.height, SDL_GetError());
        return false;
    }
    sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!sdlRenderer_) {
        log("Window: no accelerated renderer (%s); drawing in software", SDL_GetError());
        sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    }
    int width = settings.width, height = settings.height;
    if (sdlRenderer_) {
        SDL_RendererInfo info;
        SDL_GetRendererInfo(sdlRenderer_, &info);
        SDL_GetRendererOutputSize(sdlRenderer_, &width, &height);
        renderer_ = std::make_unique<Renderer>(sdlRenderer_);
        if (SDL_GetWindowFlags(window_) & SDL_WINDOW_OPENGL) keepOpenGLLoaded();
        log("Window: %dx%d pixels, video %s, renderer %s", width, height, driver.c_str(), info.name);
    } else {
        log("Window: no renderer at all (%s); nothing will be drawn", SDL_GetError());
        SDL_GetWindowSizeInPixels(window_, &width, &height);
    }
    setFrameSize(static_cast<float>(width), static_cast<float>(height));
    return true;
}

WindowRenderView::~WindowRenderView() {
    // The Renderer goes first: it makes textures forget their copies on this SDL renderer.
    renderer_.reset();
    if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void WindowRenderView::present() {
    if (sdlRenderer_) SDL_RenderPresent(sdlRenderer_);
}

void WindowRenderView::setTitle(const std::string& title) {
    if (window_) SDL_SetWindowTitle(window_, title.c_str());
}

Vec2 WindowRenderView::windowToPoint(int x, int y) const {
    // Mouse positions are in window units, which differ from pixels on high-density screens.
    int windowWidth = 0, windowHeight = 0;
    SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
    Size frame = getFrameSize();
    float sx = windowWidth > 0 ? frame.width / static_cast<float>(windowWidth) : 1.0f;
    float sy = windowHeight > 0 ? frame.height / static_cast<float>(windowHeight) : 1.0f;
    return pixelToPoint(static_cast<float>(x) * sx, static_cast<float>(y) * sy);
}

}  // namespace rv
