// The desktop host. It sets files, log and random seed up from the options, starts the game (an
// Application from the factory), then runs frames until the game ends (Director::end), the
// window closes, --frames is used up, a replay fails, or, headless, the replay is over.
//
// In a window, time is real: every displayed frame runs as many fixed 1/60 s steps as have come
// due (a few at most, when the frame was late), then draws and presents. The mouse is finger 0,
// F12 saves a screenshot into the writable folder, minimising sends the game to the background.
// Headless runs step as fast as they can and draw only for screenshots.
#pragma once

#include <SDL.h>

#include <functional>
#include <memory>

#include "HostOptions.h"
#include "ReplayRunner.h"
#include "engine/Application.h"

namespace rv {
class WindowRenderView;
}

class HostLoop {
public:
    // Exit codes of run().
    static constexpr int EXIT_OK = 0;
    static constexpr int EXIT_FAILED = 1;      // the game would not start, or the replay failed
    static constexpr int EXIT_BAD_SCRIPT = 2;  // the replay script is unreadable or malformed

    using Factory = std::function<std::unique_ptr<rv::Application>(const HostOptions&)>;

    HostLoop(HostOptions options, Factory factory);
    ~HostLoop();

    // Runs the program from start to end and returns its exit code. Leaves the director blank
    // (no scene, no view) afterwards.
    int run();
    // Frames stepped so far.
    long getFrames() const { return frames_; }

private:
    void prepareFiles();
    // One game frame: the replay's share, then the step. False when the run is over.
    bool runFrame();
    void runHeadless();
    void runWindow(rv::WindowRenderView* window);
    void handleEvent(const SDL_Event& event, rv::WindowRenderView* window);
    void enterBackground();
    void enterForeground();
    void saveScreenshot();
    void shutdown();

    HostOptions options_;
    Factory factory_;
    std::unique_ptr<rv::Application> app_;
    std::unique_ptr<ReplayRunner> replay_;
    long frames_ = 0;
    int exitCode_ = EXIT_OK;
    bool windowClosed_ = false;
    bool background_ = false;
    bool mouseDown_ = false;
};
