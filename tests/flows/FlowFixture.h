// A blank director with a headless view of the given frame size and an empty running scene;
// everything is torn down afterwards so tests do not see each other's nodes or listeners.
#pragma once

#include <gtest/gtest.h>

#include "engine/Director.h"
#include "engine/HeadlessRenderView.h"
#include "engine/Scene.h"

class FlowFixture : public ::testing::Test {
protected:
    void startScene(int width = 1136, int height = 640) {
        rv::Director* director = rv::Director::getInstance();
        director->reset();
        view = rv::HeadlessRenderView::create(width, height);
        view->setDesignResolutionSize(1136, static_cast<float>(height) * 1136 / static_cast<float>(width),
                                      rv::ResolutionPolicy::FIXED_WIDTH);
        director->setRenderView(view);
        scene = rv::Scene::create();
        director->runWithScene(scene);
    }
    void SetUp() override { startScene(); }
    void TearDown() override {
        rv::Director::getInstance()->reset();
        rv::Director::getInstance()->setRenderView(nullptr);
    }

    rv::Ptr<rv::HeadlessRenderView> view;
    rv::Ptr<rv::Scene> scene;
};
