// The game's desktop window: an SDL window with an SDL renderer (accelerated when the system has
// one, software otherwise). The window keeps the size it opens with, so the design resolution
// computed from it at start stays right.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "engine/RenderView.h"
#include "engine/Renderer.h"

namespace rv {

class WindowRenderView : public RenderView {
public:
    struct Settings {
        int width = 1136;  // pixels
        int height = 640;
        bool fullscreen = false;  // fills the desktop; the frame size is then the screen's
    };

    // What create(title) opens; the host sets it from its command line before the game starts.
    static void setDefaultSettings(const Settings& settings);
    static const Settings& getDefaultSettings();

    // Opens and shows the window; null (and a log line) when there is no display to open it on.
    static Ptr<WindowRenderView> create(const std::string& title);
    static Ptr<WindowRenderView> create(const std::string& title, const Settings& settings);
    ~WindowRenderView() override;

    // Null when neither an accelerated nor a software renderer would open (logged once).
    Renderer* getRenderer() override { return renderer_.get(); }
    void present() override;
    bool isHeadless() const override { return false; }
    void setTitle(const std::string& title) override;

    SDL_Window* getWindow() const { return window_; }
    Uint32 getWindowID() const { return window_ ? SDL_GetWindowID(window_) : 0; }
    // A mouse position (window coordinates, origin top left) in design points.
    Vec2 windowToPoint(int x, int y) const;

    // Hands the context attributes to SDL; call before creating a window that may use OpenGL.
    static void applyContextAttributes();
    // Once a GL renderer works, keeps the video system and the GL library loaded until the
    // process ends (the video driver can then no longer change).
    static void keepOpenGLLoaded();

private:
    WindowRenderView() = default;
    bool open(const std::string& title, const Settings& settings);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
    bool videoStarted_ = false;
};

}  // namespace rv
