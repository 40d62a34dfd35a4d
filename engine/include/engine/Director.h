// Runs the game: the running scene, the fixed-step frame loop (virtual time, 1/60 s a frame),
// and the shared scheduler, action manager and event dispatcher.
//
// A frame (stepFrame) runs the actions, then the per-frame updates and timers, then a pending
// scene switch. Replacing the scene takes effect at the end of the frame in which it was asked
// for: the old scene leaves, is cleaned up and released; there is no scene stack.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/ActionManager.h"
#include "engine/EventDispatcher.h"
#include "engine/Geometry.h"
#include "engine/Ref.h"
#include "engine/RenderView.h"
#include "engine/Scheduler.h"
#include "engine/Touch.h"

namespace rv {

class Renderer;
class Scene;
class Director {
public:
    static Director* getInstance();

    void setRenderView(RenderView* view);
    RenderView* getRenderView() const { return view_.get(); }

    // Visible area in design points (the whole design size under the fixed-width policy).
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    Size getWinSize() const;

    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return running_.get(); }

    void setAnimationInterval(double seconds) { interval_ = seconds; }
    double getAnimationInterval() const { return interval_; }
    void setDisplayStats(bool show) { displayStats_ = show; }
    bool isDisplayStats() const { return displayStats_; }

    // A stopped loop runs no frames: no schedules, no actions (the game in the background).
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }

    // One frame of the game; does nothing while the loop is stopped.
    void stepFrame();
    // Draws the running scene into the view (or into the renderer's current target).
    void drawScene();
    void drawScene(Renderer& renderer);
    unsigned long getTotalFrames() const { return totalFrames_; }
    // Virtual seconds run so far.
    double getTime() const { return time_; }

    Scheduler* getScheduler() { return &scheduler_; }
    ActionManager* getActionManager() { return &actionManager_; }
    EventDispatcher* getEventDispatcher() { return &eventDispatcher_; }

    // Touch input in design points. The director keeps one Touch per finger id.
    void handleTouchBegan(int id, const Vec2& point);
    void handleTouchMoved(int id, const Vec2& point);
    void handleTouchEnded(int id, const Vec2& point);
    void handleTouchCancelled(int id, const Vec2& point);

    // Asks the host to end the program after this frame.
    void end() { endRequested_ = true; }
    bool isEndRequested() const { return endRequested_; }

    // Back to a blank state (no scene, schedules, actions or listeners); tests use it.
    void reset();

private:
    Director();
    void switchScene();
    Touch* touchFor(int id, bool create);
    void releaseTouch(int id);

    // Declared before the scenes so that they outlive every node released at exit.
    Scheduler scheduler_;
    EventDispatcher eventDispatcher_;
    ActionManager actionManager_;
    Ptr<RenderView> view_;
    Ptr<Scene> running_;
    Ptr<Scene> next_;
    std::vector<std::pair<int, Ptr<Touch>>> touches_;
    double interval_ = 1.0 / 60.0;
    bool displayStats_ = false;
    bool animating_ = true;
    bool endRequested_ = false;
    unsigned long totalFrames_ = 0;
    double time_ = 0;
};

}  // namespace rv
