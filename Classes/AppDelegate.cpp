/*
 * Connects the host's life-cycle calls to the game: launch prepares the view, then the game data,
 * then the first scene, and returns false as soon as the window or that scene is missing. The
 * shared Director carries the view and the frame loop between the calls.
 */
#include "AppDelegate.h"

#include "BackGroundScene.h"
#include "GameManager.h"
#include "StartScene.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/WindowRenderView.h"

namespace {

constexpr float kDesignWidth = 1136;

}  // namespace

void AppDelegate::initGLContextAttrs() {
    rv::RenderView::setContextAttributes(rv::ContextAttributes{8, 8, 8, 8, 24, 8});
}

bool AppDelegate::applicationDidFinishLaunching() {
    rv::Director* director = rv::Director::getInstance();
    // A view the host has already set is kept; a window is opened just when there is none.
    if (!director->getRenderView()) {
        rv::Ptr<rv::WindowRenderView> window = rv::WindowRenderView::create("rivTan");
        if (!window) return false;
        director->setRenderView(window);
    }
    rv::RenderView* view = director->getRenderView();
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0 / 60);
    rv::Size frame = view->getFrameSize();
    // The height follows the window's shape: 1920 x 1080 gives 1080 * 1136 / 1920 = 639 points.
    view->setDesignResolutionSize(kDesignWidth, frame.height * kDesignWidth / frame.width,
                                  rv::ResolutionPolicy::FIXED_WIDTH);

    // Called for its effect: the data has to be loaded before a scene is built on it.
    GameManager::getInstance();
    rv::Ptr<rv::Scene> first = startOnDevPanel ? BackGroundScene::createScene() : StartScene::createScene();
    if (!first) {
        rv::log("AppDelegate: the %s could not be built",
                startOnDevPanel ? "developer panel" : "title screen");
        return false;
    }
    director->runWithScene(first);
    return true;
}

void AppDelegate::applicationDidEnterBackground() { rv::Director::getInstance()->stopAnimation(); }

void AppDelegate::applicationWillEnterForeground() {
    rv::Director::getInstance()->startAnimation();
    GameManager::getInstance()->sendTimeRequest();
}
