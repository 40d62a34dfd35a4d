// The game as the host runs it: the view settings, the game data and profile, then the title.
// In the background the frame loop stops; back in front it runs again and asks the time service
// for a fresh clock, so power refill catches up on the time away. A development run may start on
// the developer panel instead of the title.
#pragma once

#include "engine/Application.h"

class AppDelegate : public rv::Application {
public:
    // 8 bits per colour channel and alpha, 24-bit depth, 8-bit stencil.
    void initGLContextAttrs() override;
    // Takes the host's view (or opens the "rivTan" window), 1/60 s frames, design width 1136
    // with the window's aspect, loads GameManager (tables and profile) and runs StartScene (or
    // the developer panel). False when no view can be had or that first screen cannot be built.
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // Start on the developer panel (BackGroundScene) instead of the title; set before launch.
    void setStartOnDevPanel(bool devPanel) { startOnDevPanel = devPanel; }

private:
    bool startOnDevPanel = false;
};
