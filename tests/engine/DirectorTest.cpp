/*
 * Checks that a scene replaced from a timer keeps running until the frame ends, and is then exited
 * once and destroyed. The probe scene reports through counters owned by the test.
 */
#include <gtest/gtest.h>

#include "engine/Director.h"
#include "engine/Scene.h"

using namespace rv;

namespace {

struct ProbeScene : Scene {
    int* destroyed;
    int* exited;
    // The scene is made with plain new, so the constructor calls init() itself.
    explicit ProbeScene(int* d, int* e) : destroyed(d), exited(e) { init(); }
    void onExit() override {
        Scene::onExit();
        ++*exited;
    }
    ~ProbeScene() override { ++*destroyed; }
};

}  // namespace

TEST(Director, ReplaceSceneTakesEffectAtTheEndOfTheFrameAndReleasesTheOldOne) {
    Director* director = Director::getInstance();
    director->reset();
    int destroyed = 0, exited = 0;
    // A raw pointer that owns nothing: after the frame below it points to a destroyed scene and
    // must not be used.
    ProbeScene* first = new ProbeScene(&destroyed, &exited);
    director->runWithScene(first);
    EXPECT_EQ(director->getRunningScene(), first);

    Ptr<Scene> second = Scene::create();
    // Asked for in the middle of a frame (from a timer), the switch waits for the frame's end.
    first->scheduleOnce([&](float) {
        director->replaceScene(second);
        EXPECT_EQ(director->getRunningScene(), first);
    }, 0, "switch");
    director->stepFrame();
    EXPECT_EQ(director->getRunningScene(), second.get());
    EXPECT_EQ(exited, 1);
    EXPECT_EQ(destroyed, 1);
    EXPECT_TRUE(second->isRunning());
    director->reset();
}
