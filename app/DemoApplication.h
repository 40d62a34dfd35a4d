// Starts the engine demo the way the game starts: takes the host's view or opens a window,
// sets the frame interval and the fixed-width design resolution, and runs DemoScene.
#pragma once

#include "engine/Application.h"

class DemoApplication : public rv::Application {
public:
    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    // Stops the frame loop, and restarts it on return.
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};
