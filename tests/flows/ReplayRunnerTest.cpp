/*
 * Plays short replay scripts against a live scene and checks what the scene, the log and the disk
 * show afterwards. Each test builds its script with runnerFor, which parses the text and hands it
 * to a ReplayRunner, and then calls play, which returns Finished or Failed. Touch tests call
 * listen first, so that the events land in seen with their frame numbers. Failure tests compare
 * the start of the runner's message, which names the script and the line of the command.
 */
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "FlowFixture.h"
#include "LogCapture.h"
#include "NodeTreeDump.h"
#include "ReplayRunner.h"
#include "TempDir.h"
#include "engine/EditBox.h"
#include "engine/EventListener.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Touch.h"

namespace {

std::unique_ptr<ReplayRunner> runnerFor(const std::string& body, const std::string& baseDir = "") {
    std::string error;
    std::optional<ReplayScript> script =
        ReplayScript::parse("rivtan-replay 1\n" + body, "t.replay", baseDir, error);
    EXPECT_TRUE(script) << error;
    if (!script) return nullptr;
    return std::make_unique<ReplayRunner>(std::move(*script));
}

struct SeenTouch {
    char phase;  // b, m, e
    rv::Vec2 at;
    unsigned long frame;
};

class ReplayRunnerTest : public FlowFixture {
protected:
    // Records every touch the scene hears, with the frame it came before.
    void listen() {
        // The listener is attached to the scene that is current at this call, so listen has to
        // come before play and again after any change of scene.
        auto listener = rv::EventListenerTouchOneByOne::create();
        auto record = [this](char phase) {
            return [this, phase](rv::Touch* touch, rv::Event*) {
                seen.push_back({phase, touch->getLocation(), rv::Director::getInstance()->getTotalFrames()});
            };
        };
        // Began needs its own wrapper because it must return a bool; true claims the touch, so
        // that its moves and its end are delivered too.
        listener->onTouchBegan = [this, record](rv::Touch* touch, rv::Event* event) {
            record('b')(touch, event);
            return true;
        };
        listener->onTouchMoved = record('m');
        listener->onTouchEnded = record('e');
        rv::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                                  scene);
    }

    std::vector<SeenTouch> seen;
};

TEST_F(ReplayRunnerTest, TapIsBeganAndEndedOnConsecutiveFrames) {
    listen();
    auto runner = runnerFor("wait 0.05\ntap 100 200.5\nquit\n");
    ASSERT_TRUE(runner);
    EXPECT_EQ(runner->play(), ReplayRunner::State::Finished);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].phase, 'b');
    // At 60 frames a second, the wait of 0.05 s takes 3 frames, so the tap begins at count 3 and
    // ends at count 4.
    EXPECT_EQ(seen[0].frame, 3u);
    EXPECT_TRUE(seen[0].at.equals({100, 200.5f}));
    EXPECT_EQ(seen[1].phase, 'e');
    EXPECT_EQ(seen[1].frame, 4u);
    EXPECT_TRUE(seen[1].at.equals({100, 200.5f}));
    EXPECT_TRUE(rv::Director::getInstance()->isEndRequested());
}

TEST_F(ReplayRunnerTest, DragMovesOnceAFrameToTheEndPoint) {
    listen();
    auto runner = runnerFor("drag 0 0 60 30 0.1\n");
    ASSERT_TRUE(runner);
    EXPECT_EQ(runner->play(), ReplayRunner::State::Finished);
    // 0.1 s is 6 frames: began, 6 moves, ended.
    ASSERT_EQ(seen.size(), 8u);
    EXPECT_EQ(seen[0].phase, 'b');
    EXPECT_TRUE(seen[0].at.equals({0, 0}));
    // Each move covers a sixth of the way, (10, 5) a frame: the third is at (30, 15) on frame 3
    // and the sixth is already at the end point. The touch then ends one frame later at the same
    // place.
    for (unsigned i = 1; i <= 6; ++i) {
        EXPECT_EQ(seen[i].phase, 'm');
        EXPECT_EQ(seen[i].frame, i);
        EXPECT_TRUE(seen[i].at.equals({10.0f * i, 5.0f * i})) << i;
    }
    EXPECT_EQ(seen[7].phase, 'e');
    EXPECT_EQ(seen[7].frame, 7u);
    EXPECT_TRUE(seen[7].at.equals({60, 30}));
    // The script has no quit line, and running out of commands does not by itself ask the director
    // to end.
    EXPECT_FALSE(rv::Director::getInstance()->isEndRequested());
}

TEST_F(ReplayRunnerTest, ExpectLogLooksAtLinesSinceThePreviousOne) {
    struct Case {
        const char* body;
        const char* failure;  // "" when the script should pass
    };
    // The message comes after half a second. The first script waits long enough for it, the second
    // looks at once and finds nothing, and the third uses it up with its first expect-log, so the
    // second has no newer line to match.
    const Case cases[] = {
        {"wait 1\nexpect-log boss appears\nquit\n", ""},
        {"expect-log boss appears\n", "t.replay:2: expect-log \"boss appears\": no log line since the start"},
        {"wait 1\nexpect-log boss\nexpect-log boss\n",
         "t.replay:4: expect-log \"boss\": no log line since the expect-log on line 3"},
        // The runner's own lines do not count.
        {"dump-tree tree.txt\nexpect-log node tree written\n",
         "t.replay:3: expect-log \"node tree written\""},
    };
    TempDir dir;
    for (const Case& c : cases) {
        // A fresh scene for each case gives each its own timer, so the message is logged anew.
        startScene();
        scene->scheduleOnce([](float) { rv::log("frame 30: boss appears at 30"); }, 0.5f, "boss");
        // The capture starts before play and ends with the case, so a line from one case cannot
        // satisfy another.
        LogCapture capture;
        auto runner = runnerFor(c.body, dir.path());
        ASSERT_TRUE(runner);
        ReplayRunner::State state = runner->play();
        if (*c.failure == '\0') {
            EXPECT_EQ(state, ReplayRunner::State::Finished) << c.body << runner->getFailure();
        } else {
            EXPECT_EQ(state, ReplayRunner::State::Failed) << c.body;
            // rfind with position 0 can match only at the start, which makes this a prefix test;
            // the message may go on after the expected text.
            EXPECT_EQ(runner->getFailure().rfind(c.failure, 0), 0u) << runner->getFailure();
            EXPECT_TRUE(capture.contains(c.failure));
        }
    }
}

TEST_F(ReplayRunnerTest, ScreenshotIsAPngOfTheFrameBesideTheScript) {
    startScene(640, 360);
    // 568 is half of a design width of 1136, so the red ends at column 320 of the 640-pixel
    // picture. The samples at columns 100 and 540 lie well clear of that edge.
    auto red = rv::LayerColor::create(rv::Color4B(255, 0, 0, 255), 568, 639);
    scene->addChild(red);
    TempDir dir;
    auto runner = runnerFor("screenshot shot.png\n", dir.path());
    ASSERT_TRUE(runner);
    ASSERT_EQ(runner->play(), ReplayRunner::State::Finished) << runner->getFailure();

    SDL_Surface* loaded = IMG_Load(dir.file("shot.png").c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    // The fixed format puts red, green and blue at bytes 0, 1 and 2 of each pixel, which the pixel
    // lambda relies on.
    SDL_Surface* shot = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->w, 640);
    EXPECT_EQ(shot->h, 360);
    auto pixel = [&](int x, int y) {
        return static_cast<const Uint8*>(shot->pixels) + y * shot->pitch + x * 4;
    };
    // The left half is red, the right half the black of the cleared frame.
    EXPECT_GT(pixel(100, 180)[0], 240);
    EXPECT_LT(pixel(100, 180)[1], 16);
    EXPECT_LT(pixel(540, 180)[0], 16);
    SDL_FreeSurface(shot);
}

TEST_F(ReplayRunnerTest, UnwritableFilesFailTheRun) {
    // Both paths are absolute and their directory does not exist, so the files cannot be opened
    // whatever the base directory is.
    for (const char* body : {"screenshot /nonexistent/dir/a.png\n", "dump-tree /nonexistent/dir/t.txt\n"}) {
        LogCapture capture;
        auto runner = runnerFor(body);
        ASSERT_TRUE(runner);
        EXPECT_EQ(runner->play(), ReplayRunner::State::Failed) << body;
        EXPECT_EQ(runner->getFailure().rfind("t.replay:2: cannot", 0), 0u) << runner->getFailure();
    }
}

TEST_F(ReplayRunnerTest, DumpTreeWritesTheRunningScene) {
    auto layer = rv::Layer::create();
    layer->setName("ui");
    scene->addChild(layer);
    TempDir dir;
    auto runner = runnerFor("dump-tree tree.txt\n", dir.path());
    ASSERT_TRUE(runner);
    ASSERT_EQ(runner->play(), ReplayRunner::State::Finished) << runner->getFailure();
    std::ifstream file(dir.file("tree.txt"));
    std::stringstream text;
    text << file.rdbuf();
    // The expected text is made after the run, which works because nothing changes the scene
    // between the dump and this call.
    EXPECT_EQ(text.str(), NodeTreeDump::describe(scene));
    // The two leading spaces show that the layer is listed one level below the scene.
    EXPECT_NE(text.str().find("  Layer tag=-1 name=\"ui\""), std::string::npos);
}

}  // namespace

TEST_F(ReplayRunnerTest, TypeFillsTheTappedTextBoxAndFailsWithoutOne) {
    rv::Ptr<rv::EditBox> box = rv::EditBox::create(rv::Size(400, 60), nullptr);
    ASSERT_TRUE(box);
    box->setPosition(568, 320);
    scene->addChild(box);
    // The tap hits the centre of the box and gives it the focus that type needs.
    auto runner = runnerFor("tap 568 320\ntype 500\nquit\n");
    ASSERT_TRUE(runner);
    EXPECT_EQ(runner->play(100), ReplayRunner::State::Finished);
    EXPECT_EQ(box->getText(), "500");
    EXPECT_EQ(rv::EditBox::getFocused(), nullptr);  // Return ended the editing

    LogCapture log;
    // This script has no tap, and it relies on the first run having ended the editing: a box still
    // in focus would take the text and the run would not fail.
    auto untapped = runnerFor("type 12\nquit\n");
    ASSERT_TRUE(untapped);
    EXPECT_EQ(untapped->play(100), ReplayRunner::State::Failed);
    EXPECT_TRUE(log.contains("t.replay:2: type: no text box is being edited"));
}
