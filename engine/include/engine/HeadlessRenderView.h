// A view with no visible window, for tests, replays and screenshots. Nothing is opened until the
// first getRenderer(), so runs that never draw never start a video or GL system. Drawing goes
// through OpenGL on SDL's "offscreen" video driver (EGL, no display needed); where that cannot be
// opened, or SDL_RENDER_DRIVER=software asks for it, through SDL's software renderer on a
// surface. Views can be created and destroyed any number of times in one process.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "engine/RenderView.h"
#include "engine/Renderer.h"

namespace rv {

class HeadlessRenderView : public RenderView {
public:
    // A view of `width` × `height` pixels (at least 1 × 1).
    static Ptr<HeadlessRenderView> create(int width, int height);
    ~HeadlessRenderView() override;

    // Opens the drawing back end on first use; null when none opens (logged once).
    Renderer* getRenderer() override;
    bool isHeadless() const override { return true; }
    // A new size closes the open back end; the next getRenderer() opens one of the new size.
    void setFrameSize(float width, float height) override;

    // "opengl" or "software" once drawing has started, "" before or when nothing opened.
    std::string getBackendName() const;

private:
    HeadlessRenderView() = default;
    bool openGL(int width, int height);
    bool openSoftware(int width, int height);
    void close();

    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
    bool videoStarted_ = false;
    bool failed_ = false;
};

}  // namespace rv
