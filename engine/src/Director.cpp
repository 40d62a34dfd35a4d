/*
 * Runs the main loop's state: stepFrame advances the scheduler by a fixed step, then carries out a
 * pending scene change, and drawScene paints the running scene through the view's renderer. Raw
 * touch input comes in by finger id, is matched to a Touch object kept while the finger is down,
 * and goes on to the event dispatcher. Scene changes asked for while a scene runs wait in next_
 * until the scheduler has finished its callbacks.
 */
#include "engine/Director.h"

#include <algorithm>

#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Touch.h"

namespace rv {

Director* Director::getInstance() {
    static Director instance;
    return &instance;
}

Director::Director() {
    // Actions have no loop of their own: this scheduler entry moves them, so dropping it would
    // freeze every action. reset has to add it again for that reason.
    scheduler_.scheduleUpdate([this](float dt) { actionManager_.update(dt); }, &actionManager_,
                              Scheduler::PRIORITY_SYSTEM, false);
}

void Director::setRenderView(RenderView* view) { view_ = view; }

Size Director::getVisibleSize() const { return view_ ? view_->getVisibleSize() : Size(1136, 640); }
Vec2 Director::getVisibleOrigin() const { return view_ ? view_->getVisibleOrigin() : Vec2::ZERO; }
Size Director::getWinSize() const { return view_ ? view_->getDesignResolutionSize() : Size(1136, 640); }

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    if (running_) {
        replaceScene(scene);
        return;
    }
    running_ = scene;
    running_->onEnter();
    running_->onEnterTransitionDidFinish();
}

// With a scene running this only notes the request, and a second call before the switch overrides
// the first. With none running the scene starts at once.
void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    if (!running_) {
        runWithScene(scene);
        return;
    }
    next_ = scene;
}

void Director::switchScene() {
    Ptr<Scene> old = std::move(running_);
    running_ = std::move(next_);
    // Cleared before the callbacks below, so a replaceScene made inside onExit or onEnter is kept
    // for the next step.
    next_ = nullptr;
    if (old) {
        old->onExit();
        old->cleanup();
    }
    // Touches claimed by the old scene's listeners end with it.
    touches_.clear();
    running_->onEnter();
    running_->onEnterTransitionDidFinish();
    // `old` is released here: the old scene's destructor runs now unless someone else holds it.
}

void Director::stepFrame() {
    // While stopped, nothing moves: no scheduler callbacks, no frame count and no pending scene
    // switch.
    if (!animating_) return;
    float dt = static_cast<float>(interval_);
    scheduler_.update(dt);
    // Switching after the update means a callback that called replaceScene has returned before its
    // scene is torn down.
    if (next_) switchScene();
    ++totalFrames_;
    time_ += interval_;
}

void Director::drawScene() {
    if (!view_) return;
    Renderer* renderer = view_->getRenderer();
    if (!renderer) return;
    renderer->beginFrame(view_->getFrameSize(), view_->getScale());
    drawScene(*renderer);
    renderer->endFrame();
    view_->present();
}

void Director::drawScene(Renderer& renderer) {
    if (running_) running_->visit(renderer, AffineTransform::IDENTITY);
    renderer.flush();
}

// Returns null for an unknown id unless create is set, which is why a move, end or cancel without
// a begin is ignored by the handlers below.
Touch* Director::touchFor(int id, bool create) {
    for (auto& [touchId, touch] : touches_)
        if (touchId == id) return touch.get();
    if (!create) return nullptr;
    touches_.emplace_back(id, Ptr<Touch>(new Touch()));
    return touches_.back().second.get();
}

void Director::releaseTouch(int id) {
    touches_.erase(std::remove_if(touches_.begin(), touches_.end(), [&](const auto& t) { return t.first == id; }),
                   touches_.end());
}

void Director::handleTouchBegan(int id, const Vec2& point) {
    // A finger that is still down is lifted first, so listeners never see two begins.
    if (touchFor(id, false)) handleTouchCancelled(id, point);
    Ptr<Touch> touch(touchFor(id, true));
    touch->setTouchInfo(id, point);
    eventDispatcher_.dispatchTouch(EventTouch::Phase::Began, touch);
}

void Director::handleTouchMoved(int id, const Vec2& point) {
    Ptr<Touch> touch(touchFor(id, false));
    if (!touch) return;
    touch->setTouchInfo(id, point);
    eventDispatcher_.dispatchTouch(EventTouch::Phase::Moved, touch);
}

void Director::handleTouchEnded(int id, const Vec2& point) {
    Ptr<Touch> touch(touchFor(id, false));
    if (!touch) return;
    touch->setTouchInfo(id, point);
    // The id is freed before the listeners run, so a begin for the same finger made from a handler
    // starts a new Touch. The local Ptr keeps this one alive through the dispatch.
    releaseTouch(id);
    eventDispatcher_.dispatchTouch(EventTouch::Phase::Ended, touch);
}

void Director::handleTouchCancelled(int id, const Vec2& point) {
    Ptr<Touch> touch(touchFor(id, false));
    if (!touch) return;
    touch->setTouchInfo(id, point);
    releaseTouch(id);
    eventDispatcher_.dispatchTouch(EventTouch::Phase::Cancelled, touch);
}

void Director::reset() {
    next_ = nullptr;
    if (running_) {
        Ptr<Scene> old = std::move(running_);
        old->onExit();
        old->cleanup();
    }
    touches_.clear();
    actionManager_.removeAllActions();
    eventDispatcher_.removeAllEventListeners();
    scheduler_.unscheduleAll();
    // unscheduleAll has just removed the action manager's entry too, so it is put back as in the
    // constructor.
    scheduler_.scheduleUpdate([this](float dt) { actionManager_.update(dt); }, &actionManager_,
                              Scheduler::PRIORITY_SYSTEM, false);
    scheduler_.setTimeScale(1.0f);
    animating_ = true;
    endRequested_ = false;
    totalFrames_ = 0;
    time_ = 0;
}

}  // namespace rv
