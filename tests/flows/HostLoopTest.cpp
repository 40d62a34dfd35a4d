/*
 * Runs HostLoop headless in a temporary folder and checks its exit code, the frames it ran and
 * what it logged. Each test hands the loop a factory that makes a small application: one counts
 * frames into a variable of the test and can end the Director itself, the other turns the taps of
 * a replay script into log lines. A run ends through a frame limit, through the Director or
 * through the end or failure of its script.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "HostLoop.h"
#include "LogCapture.h"
#include "TempDir.h"
#include "engine/Director.h"
#include "engine/EventListener.h"
#include "engine/HeadlessRenderView.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Touch.h"

namespace {

// Counts the frames the game really ran.
class CountingApplication : public rv::Application {
public:
    // `frames` is not owned and is written to on each scheduled tick, so the tests declare the
    // counter before the host, which makes it outlive the host.
    explicit CountingApplication(long* frames, bool endAt10 = false) : frames_(frames), endAt10_(endAt10) {}
    bool applicationDidFinishLaunching() override {
        rv::Ptr<rv::Scene> scene = rv::Scene::create();
        scene->schedule(
            [this](float) {
                ++*frames_;
                if (endAt10_ && *frames_ == 10) rv::Director::getInstance()->end();
            },
            "count");
        rv::Director::getInstance()->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}

private:
    long* frames_;
    bool endAt10_;
};

// Logs where each tap lands, for replays to check.
class TapLoggingApplication : public rv::Application {
public:
    bool applicationDidFinishLaunching() override {
        rv::Ptr<rv::Scene> scene = rv::Scene::create();
        auto listener = rv::EventListenerTouchOneByOne::create();
        // Returning true claims the touch, so that the ended callback below is called for it.
        listener->onTouchBegan = [](rv::Touch*, rv::Event*) { return true; };
        listener->onTouchEnded = [](rv::Touch* touch, rv::Event*) {
            rv::log("tap at (%.1f, %.1f)", touch->getLocation().x, touch->getLocation().y);
        };
        rv::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, scene);
        rv::Director::getInstance()->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

class HostLoopTest : public ::testing::Test {
protected:
    // With the default of -1 no frame count ends the run; it lasts until the application or a
    // script ends it.
    HostOptions headless(int frames = -1) {
        HostOptions options;
        options.headless = true;
        options.frames = frames;
        options.dataDir = dir.path();
        options.saveDir = dir.path() + "save";
        return options;
    }
    std::string script(const std::string& body) {
        std::ofstream(dir.file("t.replay")) << "rivtan-replay 1\n" << body;
        return dir.file("t.replay");
    }
    static HostLoop::Factory tapLogger() {
        return [](const HostOptions&) { return std::make_unique<TapLoggingApplication>(); };
    }

    TempDir dir;
};

TEST_F(HostLoopTest, FramesOptionStopsAfterThatManyFrames) {
    long counted = 0;
    HostLoop host(headless(37),
                  [&](const HostOptions&) { return std::make_unique<CountingApplication>(&counted); });
    EXPECT_EQ(host.run(), HostLoop::EXIT_OK);
    EXPECT_EQ(counted, 37);
    EXPECT_EQ(host.getFrames(), 37);
    // Checked while `host` is still alive: run() itself has to detach the render view, not the
    // destructor.
    EXPECT_EQ(rv::Director::getInstance()->getRenderView(), nullptr);
}

TEST_F(HostLoopTest, DirectorEndStopsTheProgram) {
    long counted = 0;
    HostLoop host(headless(),
                  [&](const HostOptions&) { return std::make_unique<CountingApplication>(&counted, true); });
    EXPECT_EQ(host.run(), HostLoop::EXIT_OK);
    EXPECT_EQ(counted, 10);
}

TEST_F(HostLoopTest, ExitCodesOfReplays) {
    struct Case {
        const char* body;
        int exitCode;
        const char* logged;
    };
    // The second script has no quit and still succeeds by running out. In the third the tap lands
    // at (300.0, 200.0), so waiting for (1.0, 1.0) fails the run. The fourth gives tap one number
    // instead of two, which has its own exit code.
    const Case cases[] = {
        {"tap 300 200\nexpect-log tap at (300.0, 200.0)\nquit\n", HostLoop::EXIT_OK,
         "Replay: quit"},
        {"wait 0.1\n", HostLoop::EXIT_OK, "finished"},
        {"tap 300 200\nexpect-log tap at (1.0, 1.0)\n", HostLoop::EXIT_FAILED, "t.replay:3: expect-log"},
        {"wait 1\ntap 300\n", HostLoop::EXIT_BAD_SCRIPT, "t.replay:3: expected tap X Y"},
    };
    for (const Case& c : cases) {
        // Made anew for each case, so a message from an earlier script cannot satisfy this one.
        LogCapture capture;
        HostOptions options = headless();
        options.scriptFile = script(c.body);
        EXPECT_EQ(HostLoop(options, tapLogger()).run(), c.exitCode) << c.body;
        EXPECT_TRUE(capture.contains(c.logged)) << c.body;
    }
}

TEST_F(HostLoopTest, NoGameToRunFails) {
    // The factory returns a null application, and run() has to report that as a failure.
    HostLoop host(headless(), [](const HostOptions&) { return std::unique_ptr<rv::Application>(); });
    EXPECT_EQ(host.run(), HostLoop::EXIT_FAILED);
}

}  // namespace
