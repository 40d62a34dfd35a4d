/*
 * Plays animations on a sprite one director frame at a time and compares the picture shown with
 * the one expected. The fixture builds a running scene, four distinct sprite frames and a sprite
 * that starts on a fifth, and shown() turns the current picture into a small number the tests can
 * list. Steps last 1/60 s, so a delay of 0.05 s covers three of them. The tests cover normal play,
 * stopping early, what a following action sees, and animations with missing parts.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "LogCapture.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

using namespace rv;

namespace {

void stepFrames(int frames) {
    for (int i = 0; i < frames; ++i) Director::getInstance()->stepFrame();
}

class ActionAnimateTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance()->reset();
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        Ptr<Texture2D> texture = Texture2D::createWithSurface(
            SDL_CreateRGBSurfaceWithFormat(0, 40, 10, 32, SDL_PIXELFORMAT_RGBA32));
        // Cuts four 10x10 pictures side by side out of the 40x10 texture, at x 0, 10, 20 and 30.
        for (int i = 0; i < 4; ++i)
            frames.push_back(
                SpriteFrame::create(texture, Rect(10.0f * i, 0, 10, 10), false, Vec2::ZERO, Size(10, 10)));
        original = SpriteFrame::create(texture);
        sprite = Sprite::createWithSpriteFrame(original);
        scene->addChild(sprite);
    }
    void TearDown() override { Director::getInstance()->reset(); }

    // Which of `frames` the sprite shows: its index, or -1 for the frame it started with.
    int shown() const {
        for (size_t i = 0; i < frames.size(); ++i)
            if (sprite->getSpriteFrame() == frames[i]) return static_cast<int>(i);
        // Frames are compared by identity. -2 means a picture that is neither in the list nor the
        // original, so a wrong frame cannot pass for a restored one.
        return sprite->getSpriteFrame() == original ? -1 : -2;
    }

    // Uses the first count entries of frames, so count must not exceed 4.
    Ptr<Animation> animation(size_t count, float delay, unsigned loops, bool restore) {
        Ptr<Animation> a = Animation::create(
            std::vector<Ptr<SpriteFrame>>(frames.begin(), frames.begin() + count), delay, loops);
        a->setRestoreOriginalFrame(restore);
        return a;
    }

    Ptr<Scene> scene;
    std::vector<Ptr<SpriteFrame>> frames;
    Ptr<SpriteFrame> original;
    Ptr<Sprite> sprite;
};

// Frame i of a pass shows from the frame on which i x delay is reached; the last step shows the
// last frame, or the original one when the animation restores it.
TEST_F(ActionAnimateTest, FramesShowOnTheirFramesAndTheLastStepEndsIt) {
    struct Case {
        const char* name;
        size_t count;
        float delay;
        unsigned loops;
        bool restore;
        std::vector<int> perStep;
    };
    // In the last case a frame lasts 0.03 s, or 1.8 steps. Frame 1 is due at 1.8 and shows on step
    // 2, frame 2 is due at 3.6 and shows on step 4, and the end at 5.4 falls on step 6, where the
    // original returns.
    const Case cases[] = {
        {"4 frames of 3 steps", 4, 0.05f, 1, false, {0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 3}},
        {"3 loops of 2 frames", 2, 0.05f, 3, false, {0, 0, 1, 1, 1, 0, 0, 0, 1, 1, 1, 0, 0, 0, 1, 1, 1, 1}},
        {"0.03 s frames, then the earlier picture", 3, 0.03f, 1, true, {0, 1, 1, 2, 2, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one sprite, and the frame it has when the action starts is the one to be
        // restored.
        sprite->setSpriteFrame(original);
        sprite->runAction(Animate::create(animation(c.count, c.delay, c.loops, c.restore)));
        std::vector<int> seen;
        for (size_t step = 0; step < c.perStep.size(); ++step) {
            // Checked before each step, so together with the zero after the loop it pins the end
            // to exactly the last step.
            EXPECT_EQ(sprite->getNumberOfRunningActions(), 1u);
            stepFrames(1);
            seen.push_back(shown());
        }
        EXPECT_EQ(seen, c.perStep);
        EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(ActionAnimateTest, StoppingEarlyRestoresOnlyWhenAsked) {
    for (bool restore : {true, false}) {
        SCOPED_TRACE(restore ? "restoring" : "keeping");
        sprite->setSpriteFrame(original);
        sprite->runAction(Animate::create(animation(4, 0.05f, 1, restore)));
        // Frame 1 appears on step 3, so after four steps the picture has already changed and
        // restoring it makes a difference.
        stepFrames(4);
        sprite->stopAllActions();
        EXPECT_EQ(shown(), restore ? -1 : 1);
    }
}

TEST_F(ActionAnimateTest, ACallAfterTheAnimationSeesTheRestoredFrame) {
    // shown() cannot return -3, so a call that never ran is noticed.
    int seenAtCall = -3;
    int callStep = 0, step = 0;
    sprite->runAction(Sequence::create(Animate::create(animation(3, 0.03f, 1, true)), CallFunc::create([&] {
                                           seenAtCall = shown();
                                           callStep = step;
                                       })));
    // Counts with the outer step variable, which the callback reads to record its frame. Three
    // frames of 0.03 s take 5.4 steps, hence the call on step 6.
    for (step = 1; step <= 10; ++step) stepFrames(1);
    EXPECT_EQ(callStep, 6);
    EXPECT_EQ(seenAtCall, -1);
}

TEST_F(ActionAnimateTest, BadPartsAreLoggedAndPlayNothing) {
    LogCapture log;
    Ptr<Animation> holes = Animation::create({frames[0], nullptr, frames[1]}, 0.05f, 0);
    // The null frame is dropped and zero loops become one, leaving 2 x 0.05 s = 0.1 s, or six
    // steps.
    EXPECT_EQ(holes->getFrames().size(), 2u);
    EXPECT_EQ(holes->getLoops(), 1u);
    EXPECT_FLOAT_EQ(holes->getDuration(), 0.1f);
    EXPECT_TRUE(log.contains("empty sprite frame"));

    // A plain node has no picture to change: the animation only takes its time.
    Ptr<Node> node = Node::create();
    scene->addChild(node);
    int calls = 0;
    node->runAction(Sequence::create(Animate::create(holes), CallFunc::create([&] { ++calls; })));
    EXPECT_TRUE(log.contains("not a sprite"));
    stepFrames(5);
    EXPECT_EQ(calls, 0);
    stepFrames(1);
    EXPECT_EQ(calls, 1);

    // A frame-less animation ends on time and leaves the sprite as it was.
    sprite->runAction(Animate::create(Animation::create({}, 0.05f)));
    // No frames means no duration, so a single step is enough to finish.
    stepFrames(1);
    EXPECT_EQ(shown(), -1);
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
}

}  // namespace
