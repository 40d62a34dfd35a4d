/*
 * Checks when scheduled callbacks run, frame by frame, and what ends or pauses them. Time moves
 * only through the director's stepFrame, and the expected numbers rest on 60 frames to a second. A
 * callback runs only while its node is in the running scene, so the fixture starts a scene holding
 * one node and resets the shared director before and after each test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Scene.h"

using namespace rv;

namespace {

class SchedulerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance()->reset();
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        node = Node::create();
        scene->addChild(node);
    }
    void TearDown() override { Director::getInstance()->reset(); }

    // Steps `frames` frames and returns the frame numbers (1-based) on which `calls` grew.
    std::vector<int> framesOfCalls(int frames, const int& calls) {
        std::vector<int> hits;
        for (int f = 1; f <= frames; ++f) {
            int before = calls;
            Director::getInstance()->stepFrame();
            // The count is read through a reference because callbacks change it during stepFrame.
            // A frame is entered once per call, so two calls in one frame would show up as a
            // repeated number.
            for (int i = before; i < calls; ++i) hits.push_back(f);
        }
        return hits;
    }

    Ptr<Scene> scene;
    Ptr<Node> node;
};

}  // namespace

TEST_F(SchedulerTest, IntervalsDelaysAndRepeatsLandOnTheirFrames) {
    struct Case {
        const char* name;
        float interval;
        // Counts the calls after the first: 0.5 seconds with two repeats gives three calls, on
        // frames 30, 60 and 90, and then none up to frame 200.
        unsigned repeat;
        // A delay replaces the first interval instead of adding to it: 0.5 with an interval of 1
        // gives frames 30, 90 and 150. Without one, the first call waits a full interval.
        float delay;
        int frames;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"every frame", 0.0f, Node::REPEAT_FOREVER, 0.0f, 3, {1, 2, 3}},
        {"every second", 1.0f, Node::REPEAT_FOREVER, 0.0f, 185, {60, 120, 180}},
        {"first delay then interval", 1.0f, Node::REPEAT_FOREVER, 0.5f, 160, {30, 90, 150}},
        {"two repeats", 0.5f, 2, 0.0f, 200, {30, 60, 90}},
        {"once after delay", 0.0f, 0, 1.5f, 200, {90}},
        {"once next frame", 0.0f, 0, 0.0f, 5, {1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int calls = 0;
        node->schedule([&](float) { ++calls; }, c.interval, c.repeat, c.delay, "t");
        EXPECT_EQ(framesOfCalls(c.frames, calls), c.expected);
        // The callback refers to this pass's own counter, so it must be gone before the counter
        // is, and the next case reuses the key.
        node->unschedule("t");
    }
}

TEST_F(SchedulerTest, CallbacksMayUnscheduleThemselvesAndScheduleOthers) {
    int a = 0, b = 0;
    node->schedule(
        [&](float) {
            ++a;
            // The callback removes its own entry and then goes on using its captures, so the
            // scheduler must keep the running function alive until it returns.
            node->unschedule("a");
            node->schedule([&](float) { ++b; }, "b");
        },
        "a");
    EXPECT_TRUE(node->isScheduled("a"));
    Director::getInstance()->stepFrame();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);  // added during the frame: runs from the next one
    EXPECT_FALSE(node->isScheduled("a"));
    Director::getInstance()->stepFrame();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
}

TEST_F(SchedulerTest, NodesOutsideTheSceneWaitAndCleanupEndsEverything) {
    int calls = 0;
    Ptr<Node> loose = Node::create();
    loose->schedule([&](float) { ++calls; }, "t");
    Director::getInstance()->stepFrame();
    EXPECT_EQ(calls, 0);  // not in the running scene yet
    scene->addChild(loose);
    Director::getInstance()->stepFrame();
    EXPECT_EQ(calls, 1);
    loose->removeFromParentAndCleanup(false);  // paused, but kept
    Director::getInstance()->stepFrame();
    EXPECT_EQ(calls, 1);
    scene->addChild(loose);
    Director::getInstance()->stepFrame();
    EXPECT_EQ(calls, 2);
    loose->removeFromParent();  // with cleanup
    // Putting the node back does not revive the timer, because the removal with cleanup deleted
    // it. After the earlier removal without cleanup, the same step resumed the calls.
    scene->addChild(loose);
    Director::getInstance()->stepFrame();
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(loose->isScheduled("t"));
}

TEST_F(SchedulerTest, DestroyedNodeNeverCalledBack) {
    int calls = 0;
    {
        Ptr<Node> child = Node::create();
        scene->addChild(child);
        child->schedule([&](float) { ++calls; }, "t");
        child->scheduleOnce([&](float) { ++calls; }, 0.5f, "once");
        scene->removeChild(child, false);  // no clean-up: the destructor must unschedule
    }
    // Runs past frame 30, when the half-second callback would have been due.
    for (int i = 0; i < 40; ++i) Director::getInstance()->stepFrame();
    EXPECT_EQ(calls, 0);
}

TEST_F(SchedulerTest, StoppedLoopRunsNothing) {
    int calls = 0;
    node->schedule([&](float) { ++calls; }, 1.0f, "tick");
    Director::getInstance()->stopAnimation();
    for (int i = 0; i < 120; ++i) Director::getInstance()->stepFrame();
    EXPECT_EQ(calls, 0);
    Director::getInstance()->startAnimation();
    // Exactly one call in 60 frames shows that the 120 stopped frames did not count towards the
    // interval.
    for (int i = 0; i < 60; ++i) Director::getInstance()->stepFrame();
    EXPECT_EQ(calls, 1);
}
