/*
 * Pins down on which frame timed actions start, change and finish, at 60 frames a second. The
 * fixture gives each test a running scene and a node at a known place; the tests run actions on
 * it, step the director and read the node back. Finished actions are compared exactly, because
 * they must land on their end value, while values along the way get a small tolerance where they
 * are fractional. Several expectations depend on time left over from one step being passed to the
 * next, so chains follow the total time and not the frame grid.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Scene.h"

using namespace rv;

namespace {

void stepFrames(int frames) {
    for (int i = 0; i < frames; ++i) Director::getInstance()->stepFrame();
}

class ActionTimingTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance()->reset();
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        node = freshNode();
    }
    void TearDown() override { Director::getInstance()->reset(); }

    // A node in the running scene at (10, 20), unscaled, unturned, opaque and white.
    Ptr<Node> freshNode() {
        Ptr<Node> n = Node::create();
        n->setPosition(10, 20);
        scene->addChild(n);
        return n;
    }

    // Runs `action` on `node` and returns the frame numbers (1-based) on which `calls` grew.
    std::vector<int> framesOfCalls(Action* action, int frames, const int& calls) {
        node->runAction(action);
        std::vector<int> hits;
        for (int f = 1; f <= frames; ++f) {
            int before = calls;
            Director::getInstance()->stepFrame();
            for (int i = before; i < calls; ++i) hits.push_back(f);
        }
        return hits;
    }

    Ptr<Scene> scene;
    Ptr<Node> node;
};

// Every timed action at 60 frames a second: still running and short of its end on the frame
// before `endFrame`, done and exactly at its end value on `endFrame`.
TEST_F(ActionTimingTest, EachActionEndsExactlyOnItsLastFrame) {
    struct Case {
        const char* name;
        // Receives the node so that a case can set its starting state before the action begins.
        std::function<Ptr<Action>(Node*, int& calls)> make;
        int endFrame;
        // Must be false one frame before endFrame as well as true on it, so the end state has to
        // differ from the starting state.
        std::function<bool(Node*, int calls)> atEnd;
    };
    // Compares without tolerance: the last step must set the target itself, not a sum of small
    // steps.
    auto at = [](float x, float y) { return [=](Node* n, int) { return n->getPosition() == Vec2(x, y); }; };
    auto count = [](int& calls) { return CallFunc::create([&calls] { ++calls; }); };
    // endFrame is the duration times 60, rounded up, and at least 1. So 0.5 s gives 30, 0.12 s is
    // 7.2 frames and gives 8, and an action without duration finishes on frame 1.
    const Case cases[] = {
        {"move to 0.5 s", [](Node*, int&) { return MoveTo::create(0.5f, Vec2(1.6f, 0.35f)); }, 30,
         at(1.6f, 0.35f)},
        {"move by 1 s", [](Node*, int&) { return MoveBy::create(1.0f, Vec2(5, -5)); }, 60, at(15, 15)},
        {"move to at once", [](Node*, int&) { return MoveTo::create(0, Vec2(1, 2)); }, 1, at(1, 2)},
        {"scale to 0.3 s", [](Node*, int&) { return ScaleTo::create(0.3f, 0.35f); }, 18,
         [](Node* n, int) { return n->getScaleX() == 0.35f && n->getScaleY() == 0.35f; }},
        {"scale by from 0.5",
         [](Node* n, int&) {
             // Scaling by 2 and 3 from 0.5 ends at 1.0 and 1.5. Starting from 1 could not tell a
             // factor from an absolute scale.
             n->setScale(0.5f);
             return ScaleBy::create(0.25f, 2, 3);
         },
         15, [](Node* n, int) { return n->getScaleX() == 1.0f && n->getScaleY() == 1.5f; }},
        {"fade to 2 s", [](Node*, int&) { return FadeTo::create(2.0f, 128); }, 120,
         [](Node* n, int) { return n->getOpacity() == 128; }},
        {"fade in from 0",
         [](Node* n, int&) {
             // A fresh node is opaque already, so without this the end condition would hold from
             // the start.
             n->setOpacity(0);
             return FadeIn::create(0.2f);
         },
         12, [](Node* n, int) { return n->getOpacity() == 255; }},
        {"fade out over 7.2 frames", [](Node*, int&) { return FadeOut::create(0.12f); }, 8,
         [](Node* n, int) { return n->getOpacity() == 0; }},
        {"tint to grey", [](Node*, int&) { return TintTo::create(0.1f, 100, 100, 100); }, 6,
         [](Node* n, int) { return n->getColor() == Color3B(100, 100, 100); }},
        {"rotate to 30", [](Node*, int&) { return RotateTo::create(0.2f, 30); }, 12,
         [](Node* n, int) { return n->getRotation() == 30.0f; }},
        {"rotate by -20 over 2.4 frames", [](Node*, int&) { return RotateBy::create(0.04f, -20); }, 3,
         [](Node* n, int) { return n->getRotation() == -20.0f; }},
        {"bezier to",
         [](Node*, int&) {
             // The first point is where the curve ends; the other two only shape the way there.
             return BezierTo::create(0.7f, {Vec2(0.7f, -0.1f), Vec2(50, 150), Vec2(250, 150)});
         },
         42, at(0.7f, -0.1f)},
        {"delay then call",
         [&](Node*, int& calls) { return Sequence::create(DelayTime::create(0.5f), count(calls)); }, 30,
         [](Node*, int calls) { return calls == 1; }},
        {"call alone", [&](Node*, int& calls) { return count(calls); }, 1,
         [](Node*, int calls) { return calls == 1; }},
        {"delay then show",
         [](Node* n, int&) {
             // Hidden first, as a fresh node is visible and Show would change nothing.
             n->setVisible(false);
             return Sequence::create(DelayTime::create(1.0f), Show::create());
         },
         60, [](Node* n, int) { return n->isVisible(); }},
        {"move then move by from there",
         [](Node*, int&) {
             // The relative move starts where the first one ended, (110, 20), and so arrives at
             // (110, 70).
             return Sequence::create(MoveTo::create(0.5f, Vec2(110, 20)), MoveBy::create(0.5f, Vec2(0, 50)));
         },
         60, at(110, 70)},
        {"ten 0.025 s delays then call",
         [&](Node*, int& calls) {
             // Each delay is 1.5 frames long. Added up they make 0.25 s, or 15 frames; rounding
             // each one up to 2 would give 20.
             std::vector<Ptr<FiniteTimeAction>> steps(10, nullptr);
             for (auto& s : steps) s = DelayTime::create(0.025f);
             steps.push_back(count(calls));
             return Sequence::create(steps);
         },
         15, [](Node*, int calls) { return calls == 1; }},
        {"two move-bys together add up",
         [](Node*, int&) {
             return Spawn::create(MoveBy::create(0.5f, Vec2(10, 0)), MoveBy::create(0.5f, Vec2(0, 10)));
         },
         30, at(20, 30)},
        {"spawn ends with its longest",
         [](Node*, int&) { return Spawn::create(MoveTo::create(0.5f, Vec2(0, 0)), FadeTo::create(1.0f, 0)); },
         60, [](Node* n, int) { return n->getPosition() == Vec2(0, 0) && n->getOpacity() == 0; }},
        {"repeat 3 of move by 1 s",
         [](Node*, int&) { return Repeat::create(MoveBy::create(1.0f, Vec2(10, 0)), 3); }, 180, at(40, 20)},
        {"shake ends where it began",
         [](Node*, int&) {
             // A round lasts 0.08 s and shifts the node by 15 - 30 + 15 = 0. Six rounds take 0.48
             // s, or 28.8 frames, so the node is back in place on frame 29.
             return Repeat::create(
                 Sequence::create(MoveBy::create(0.02f, Vec2(15, 0)), MoveBy::create(0.04f, Vec2(-30, 0)),
                                  MoveBy::create(0.02f, Vec2(15, 0))),
                 6);
         },
         29, at(10, 20)},
        {"exponential in",
         [](Node*, int&) { return EaseExponentialIn::create(MoveTo::create(1.0f, Vec2(0.7f, 0.33f))); }, 60,
         at(0.7f, 0.33f)},
        {"exponential out",
         [](Node*, int&) { return EaseExponentialOut::create(MoveTo::create(1.0f, Vec2(0.7f, 0.33f))); }, 60,
         at(0.7f, 0.33f)},
        {"elastic out",
         [](Node*, int&) { return EaseElasticOut::create(MoveTo::create(1.3f, Vec2(1.1f, 0.95f))); }, 78,
         at(1.1f, 0.95f)},
        {"eased sequence",
         [](Node*, int&) {
             // The ease spans the whole sequence of 1 s, so both moves must be complete at its
             // end: (10 + 10, 20 + 10).
             return EaseExponentialIn::create(
                 Sequence::create(MoveBy::create(0.5f, Vec2(10, 0)), MoveBy::create(0.5f, Vec2(0, 10))));
         },
         60, at(20, 30)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        node->removeFromParent();
        // A new node for each case, so no position, colour or opacity carries over from the one
        // before.
        node = freshNode();
        int calls = 0;
        node->runAction(c.make(node, calls));
        // For an endFrame of 1 this steps nothing, which shows that runAction alone does not
        // finish even an instant action.
        stepFrames(c.endFrame - 1);
        EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
        EXPECT_FALSE(c.atEnd(node, calls));
        stepFrames(1);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
        EXPECT_TRUE(c.atEnd(node, calls));
    }
}

TEST_F(ActionTimingTest, ActionsTakeTheirFirstTimeInTheNextFrame) {
    // 60 units in 60 frames, so one unit a frame and 11 after the first.
    node->runAction(MoveTo::create(1.0f, Vec2(70, 20)));
    EXPECT_EQ(node->getPosition(), Vec2(10, 20));
    stepFrames(1);
    EXPECT_NEAR(node->getPositionX(), 11, 1e-4);

    // Started during a frame (from a call), an action gets its first time in the frame after,
    // so a chain of calls keeps to the frame grid.
    Ptr<Node> other = freshNode();
    other->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] {
                                          other->runAction(MoveTo::create(0.5f, Vec2(70, 20)));
                                      })));
    // The call comes on frame 30 and its move first advances on frame 31, by 60 / 30 = 2 units,
    // from 10 to 12.
    stepFrames(31);
    EXPECT_NEAR(other->getPositionX(), 12, 1e-4);
    // This is frame 59, one short of the end. Delay and move together take exactly 60 frames, with
    // none lost at the handover.
    stepFrames(28);
    EXPECT_NE(other->getPositionX(), 70);
    stepFrames(1);
    EXPECT_EQ(other->getPositionX(), 70);

    // Nodes that are not in the running scene keep their actions waiting until they enter it.
    Ptr<Node> loose = Node::create();
    loose->runAction(MoveBy::create(0.5f, Vec2(30, 0)));
    stepFrames(40);
    EXPECT_EQ(loose->getPositionX(), 0);
    scene->addChild(loose);
    // The 40 frames spent outside the scene do not count, so the move needs its full 30 frames
    // from here.
    stepFrames(30);
    EXPECT_EQ(loose->getPositionX(), 30);
}

TEST_F(ActionTimingTest, LeftoverTimeCarriesSoChainsDoNotDrift) {
    int calls = 0;
    std::vector<Ptr<FiniteTimeAction>> steps;
    for (int k = 0; k < 20; ++k) {
        steps.push_back(DelayTime::create(0.025f));
        steps.push_back(CallFunc::create([&] { ++calls; }));
    }
    // Call k is due at k x 0.025 s = 1.5 k frames: on frame 1.5 k when that is whole, else the next.
    std::vector<int> expected;
    // Integer division rounds 1.5 k up: k = 1 gives 2, k = 2 gives 3 and k = 3 gives 5.
    for (int k = 1; k <= 20; ++k) expected.push_back((3 * k + 1) / 2);
    EXPECT_EQ(framesOfCalls(Sequence::create(steps), 40, calls), expected);

    calls = 0;
    node->stopAllActions();
    node->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(0.025f), CallFunc::create([&] { ++calls; }))));
    // 599 frames hold 399.3 rounds of 1.5 frames, and frame 600 completes round 400. If each round
    // began on a whole frame it would take 2 frames, and only 300 calls would have come by then.
    stepFrames(599);
    EXPECT_EQ(calls, 399);
    stepFrames(1);
    EXPECT_EQ(calls, 400);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionTimingTest, RepeatsRestartTheirActionEveryRound) {
    int calls = 0;
    auto round = Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] { ++calls; }));
    // The same sequence object is restarted each round, so both its delay and its call have to
    // begin afresh.
    EXPECT_EQ(framesOfCalls(Repeat::create(round, 3), 120, calls), (std::vector<int>{30, 60, 90}));

    // A call at the start of a round runs on the frame the round starts.
    calls = 0;
    // Builds a new action each time, so the two runs below do not share state.
    auto callFirst = [&] {
        return Sequence::create(CallFunc::create([&] { ++calls; }), DelayTime::create(0.5f));
    };
    // The first call waits for frame 1, and each later round starts on the frame where the
    // previous delay ends. On frame 90 the third delay ends and no fourth round follows, whereas
    // the endless version below calls again there.
    EXPECT_EQ(framesOfCalls(Repeat::create(callFirst(), 3), 95, calls), (std::vector<int>{1, 30, 60}));
    calls = 0;
    EXPECT_EQ(framesOfCalls(RepeatForever::create(callFirst()), 95, calls),
              (std::vector<int>{1, 30, 60, 90}));
    // The endless repeat would go on raising calls during the next checks.
    node->stopAllActions();

    // Zero-length rounds: a repeat runs them all at once, a repeat-forever once a frame.
    calls = 0;
    EXPECT_EQ(framesOfCalls(Repeat::create(CallFunc::create([&] { ++calls; }), 3), 3, calls),
              (std::vector<int>{1, 1, 1}));
    calls = 0;
    EXPECT_EQ(framesOfCalls(RepeatForever::create(CallFunc::create([&] { ++calls; })), 3, calls),
              (std::vector<int>{1, 2, 3}));

    // The title's blinking text: down to 128 in 2 s, back up in 2 s, for ever.
    node->stopAllActions();
    node->runAction(RepeatForever::create(Sequence::create(FadeTo::create(2, 128), FadeTo::create(2, 255))));
    // On frame 30 a quarter of the first fade is done: 255 - 127 / 4 = 223.25, read back as 223.
    // Frames 360 and 480 repeat 120 and 240 to show that the second round matches the first.
    const std::pair<int, uint8_t> checkpoints[] = {{30, 223}, {120, 128}, {240, 255}, {360, 128}, {480, 255}};
    int frame = 0;
    for (auto [at, opacity] : checkpoints) {
        // Checkpoints are absolute frames, so only the difference from the last one is stepped.
        stepFrames(at - frame);
        frame = at;
        EXPECT_EQ(node->getOpacity(), opacity) << "frame " << at;
    }
}

TEST_F(ActionTimingTest, ActionsStartFromTheValuesTheTargetHasWhenTheyStart) {
    node->setOpacity(100);
    node->setColor(Color3B(0, 0, 0));
    node->setRotation(350);
    node->runAction(FadeTo::create(1, 200));
    node->runAction(TintTo::create(1, Color3B(200, 100, 50)));
    node->runAction(RotateTo::create(1, 10));
    // Halfway, each value is the mean of the one set above and the target: opacity (100 + 200) / 2
    // = 150, red (0 + 200) / 2 = 100.
    stepFrames(30);
    EXPECT_EQ(node->getOpacity(), 150);
    EXPECT_EQ(node->getColor(), Color3B(100, 50, 25));
    EXPECT_NEAR(node->getRotation(), 360, 1e-3);  // the short way round, through 360
    stepFrames(30);
    // The turn ends on the angle that was asked for, 10, and not on the equivalent 370.
    EXPECT_EQ(node->getRotation(), 10);

    // A finished sequence runs again from the start, its relative steps from the new place.
    auto hop = Sequence::create(MoveBy::create(0.25f, Vec2(0, 5)), MoveBy::create(0.25f, Vec2(5, 0)));
    node->runAction(hop);
    stepFrames(30);
    // The same object again, after it has finished. Its moves must measure from (15, 25) this time
    // and reach (20, 30).
    node->runAction(hop);
    stepFrames(30);
    EXPECT_EQ(node->getPosition(), Vec2(20, 30));
}

TEST_F(ActionTimingTest, EasesReshapeTheWayButNotTheEnd) {
    struct Case {
        const char* name;
        std::function<Ptr<ActionInterval>(ActionInterval*)> wrap;
        float halfway;  // x at half time of a 1 s move from 0 to 100
        bool overshoots;
    };
    // At half time the exponential curves are 2^-5 = 0.03125 away from an end, hence 3.125 and
    // 96.875. The elastic ones add a swing of 0.03125 x sin((0.5 - p / 4) x 2 pi / p) to 1, p
    // being the period. With p = 0.6 the sine is -0.5 and x is 98.4375; 101.5625 is what p = 0.3
    // gives, with a sine of +0.5.
    const Case cases[] = {
        {"exponential in", [](ActionInterval* a) { return EaseExponentialIn::create(a); }, 3.125f, false},
        {"exponential out", [](ActionInterval* a) { return EaseExponentialOut::create(a); }, 96.875f, false},
        {"elastic out", [](ActionInterval* a) { return EaseElasticOut::create(a); }, 101.5625f, true},
        {"elastic out, long swings", [](ActionInterval* a) { return EaseElasticOut::create(a, 0.6f); },
         98.4375f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one node, and each has to travel from 0 to 100.
        node->stopAllActions();
        node->setPosition(0, 0);
        node->runAction(c.wrap(MoveTo::create(1, Vec2(100, 0))));
        float highest = 0;
        for (int f = 1; f <= 60; ++f) {
            stepFrames(1);
            if (f == 30) {
                EXPECT_NEAR(node->getPositionX(), c.halfway, 0.05f);
            }
            // The move ends on exactly 100, so a maximum above that can only come from
            // overshooting on the way.
            highest = std::max(highest, node->getPositionX());
        }
        EXPECT_EQ(node->getPositionX(), 100);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
        EXPECT_EQ(highest > 100, c.overshoots);
    }
}

}  // namespace
