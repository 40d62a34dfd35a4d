// What the host program calls on the game. The host asks for the context attributes before any
// view exists, calls the start routine once, and the two background routines when its window is
// minimised and restored. Everything runs on the main thread.
#pragma once

namespace rv {

class Application {
public:
    virtual ~Application();

    // Before the render view exists: set the buffer sizes with RenderView::setContextAttributes.
    virtual void initGLContextAttrs() {}
    // Once. The host may already have installed a view (headless runs do); if not, the game
    // creates its own. Returns false when the game cannot start: the host then exits.
    virtual bool applicationDidFinishLaunching() = 0;
    // The program went out of sight (window minimised).
    virtual void applicationDidEnterBackground() = 0;
    // The program is back in sight.
    virtual void applicationWillEnterForeground() = 0;
};

}  // namespace rv
