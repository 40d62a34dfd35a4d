/*
 * Brings up the demo in a fixed order: a view first, since the design size is worked out from its
 * frame, then the frame interval, then the scene. A window is opened only if the director has no
 * view yet. A failed window or scene makes the launch return false.
 */
#include "DemoApplication.h"

#include "DemoScene.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/WindowRenderView.h"

void DemoApplication::initGLContextAttrs() {
    rv::RenderView::setContextAttributes(rv::ContextAttributes{8, 8, 8, 8, 24, 8});
}

bool DemoApplication::applicationDidFinishLaunching() {
    rv::Director* director = rv::Director::getInstance();
    if (!director->getRenderView()) {
        rv::Ptr<rv::WindowRenderView> window = rv::WindowRenderView::create("rivTan");
        if (!window) return false;
        director->setRenderView(window);
    }
    rv::RenderView* view = director->getRenderView();
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0 / 60);
    rv::Size frame = view->getFrameSize();
    // The height follows the frame's shape: a 1920 by 1080 frame gives 1080 * 1136 / 1920 = 639
    // points.
    view->setDesignResolutionSize(1136, frame.height * 1136 / frame.width, rv::ResolutionPolicy::FIXED_WIDTH);

    rv::Ptr<rv::Scene> scene = DemoScene::createScene();
    if (!scene) return false;
    director->runWithScene(scene);
    return true;
}

void DemoApplication::applicationDidEnterBackground() {
    rv::log("DemoApplication: background");
    rv::Director::getInstance()->stopAnimation();
}

void DemoApplication::applicationWillEnterForeground() {
    rv::log("DemoApplication: foreground");
    rv::Director::getInstance()->startAnimation();
}
