/*
 * Ends nodes and actions at awkward moments and checks that nothing belonging to them runs
 * afterwards. TrackedNode reports its destruction through a counter, and callbacks in the actions
 * raise a second one, so the tests can tell a destroyed node from one that merely went quiet.
 * Ownership matters throughout: a node must have its parent as sole owner, or the test itself
 * would keep it alive. The remaining tests cover stopping by tag, starting an action from inside a
 * call, and building actions from missing parts.
 */
#include <gtest/gtest.h>

#include <functional>

#include "LogCapture.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Scene.h"

using namespace rv;

namespace {

void stepFrames(int frames) {
    for (int i = 0; i < frames; ++i) Director::getInstance()->stepFrame();
}

// Counts its own destruction, so a test can see that a removed node is really gone.
class TrackedNode : public Node {
public:
    // The counter is held by reference and written in the destructor, so it must outlive the node.
    explicit TrackedNode(int& deaths) : deaths_(deaths) {}
    ~TrackedNode() override { ++deaths_; }

private:
    int& deaths_;
};

class ActionSafetyTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance()->reset();
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override { Director::getInstance()->reset(); }

    // A node owned by `parent` alone; the raw pointer is only for the test's own calls.
    TrackedNode* trackedChildOf(Node* parent) {
        // The local Ptr ends with this function and leaves the parent as the only owner. The
        // returned pointer therefore dangles as soon as the parent lets the node go.
        Ptr<TrackedNode> node(new TrackedNode(deaths));
        node->init();
        parent->addChild(node);
        return node.get();
    }

    Ptr<Scene> scene;
    int deaths = 0;
    int calls = 0;
};

TEST_F(ActionSafetyTest, EndingANodeDropsItsPendingCalls) {
    struct Case {
        const char* name;
        std::function<void(Node* node, Node* group)> end;
        // Whether the node itself should be gone, or only its actions.
        bool destroyed;
    };
    const Case cases[] = {
        {"removed with cleanup", [](Node* node, Node*) { node->removeFromParent(); }, true},
        {"its parent removed with cleanup", [](Node*, Node* group) { group->removeFromParent(); }, true},
        {"all its actions stopped", [](Node* node, Node*) { node->stopAllActions(); }, false},
        {"its scene replaced", [](Node*, Node*) { Director::getInstance()->replaceScene(Scene::create()); },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Earlier cases remove nodes or replace the scene, so each one starts from a reset
        // director and a new scene.
        SetUp();
        scene = nullptr;  // the director alone holds the scene, so replacing it frees it
        deaths = calls = 0;
        Ptr<Node> group = Node::create();
        Director::getInstance()->getRunningScene()->addChild(group);
        TrackedNode* node = trackedChildOf(group);
        // The calls are due after 0.5 s and 0.4 s, on frames 30 and 24. The case ends the node on
        // frame 10, and the 60 further frames go well past both, so a call that survived would be
        // counted.
        node->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] { ++calls; })));
        node->runAction(
            Spawn::create(MoveBy::create(1, Vec2(5, 0)),
                          Sequence::create(DelayTime::create(0.4f), CallFunc::create([&] { ++calls; }))));
        stepFrames(10);
        c.end(node, group);
        // While this Ptr is held, a removed group and the node in it would stay alive and the
        // death count would be wrong.
        group = nullptr;
        stepFrames(60);
        EXPECT_EQ(calls, 0);
        EXPECT_EQ(deaths, c.destroyed ? 1 : 0);
    }
}

// The node's only owner is its parent, so removing it from inside its own action destroys it
// as soon as the frame's actions are through; nothing after the removal may run.
TEST_F(ActionSafetyTest, ActionsThatRemoveTheirOwnTargetStopEverythingAfterThem) {
    // The callback receives its target as an argument, so the action can be built before the node
    // exists.
    auto removeIt = [] { return CallFuncN::create([](Node* n) { n->removeFromParent(); }); };
    // What follows the removal: it would touch the target as it starts, and count a call.
    auto rest = [&] {
        return Sequence::create(MoveBy::create(0.1f, Vec2(1, 0)), CallFunc::create([&] { ++calls; }));
    };
    struct Case {
        const char* name;
        // A factory, so the action is not built until its case runs.
        std::function<Ptr<Action>()> make;
    };
    const Case cases[] = {
        {"remove-self in a sequence",
         [&] { return Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(), rest()); }},
        {"a call removing its node", [&] { return Sequence::create(removeIt(), rest()); }},
        {"remove-self first in a spawn", [&] { return Spawn::create(RemoveSelf::create(), rest()); }},
        {"inside a repeat",
         [&] {
             // After the removal in round one, neither the rest of that round nor rounds two and
             // three may touch the node.
             return Repeat::create(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(), rest()),
                                   3);
         }},
        {"inside a repeat-forever",
         [&] {
             return RepeatForever::create(Sequence::create(DelayTime::create(0.1f), removeIt(), rest()));
         }},
        {"a repeat of the removal",
         [&] { return Sequence::create(Repeat::create(RemoveSelf::create(), 2), rest()); }},
        {"inside an ease",
         [&] {
             // The ease runs its inner sequence on reshaped time, so the removal happens while the
             // wrapper is still in the middle of its own update.
             return EaseExponentialOut::create(
                 Sequence::create(MoveBy::create(0.5f, Vec2(10, 0)), RemoveSelf::create(), rest()));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        deaths = calls = 0;
        // The node is destroyed during the steps below, so the checks use only the counters and
        // the scene, never this pointer.
        TrackedNode* node = trackedChildOf(scene);
        node->runAction(c.make());
        // A second action on the same node, later in the frame's order, must be dropped too.
        node->runAction(Sequence::create(DelayTime::create(0.9f), CallFunc::create([&] { ++calls; })));
        // The second action's call is due at 0.9 s, frame 54, so 60 frames would reveal it.
        stepFrames(60);
        EXPECT_EQ(deaths, 1);
        EXPECT_EQ(calls, 0);
        EXPECT_EQ(scene->getChildrenCount(), 0u);
    }
}

TEST_F(ActionSafetyTest, ACallMayStopItsOwnSequenceAndStartAnother) {
    Ptr<Node> node = Node::create();
    scene->addChild(node);
    auto first = Sequence::create(CallFunc::create([&] {
                                      // Stops the sequence whose call is running at this moment.
                                      // The second call would follow in the same frame and must
                                      // not happen.
                                      node->stopActionByTag(7);
                                      node->runAction(MoveBy::create(0.5f, Vec2(30, 0)));
                                  }),
                                  CallFunc::create([&] { ++calls; }));
    // Tagged before it runs, so the call can find its own sequence.
    first->setTag(7);
    node->runAction(first);
    // The call runs on frame 1 and the move it starts gets its first time on frame 2. Its 30
    // frames therefore end on frame 31, not 30.
    stepFrames(30);
    EXPECT_EQ(calls, 0);
    EXPECT_NE(node->getPositionX(), 30);
    stepFrames(1);
    EXPECT_EQ(node->getPositionX(), 30);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionSafetyTest, TaggedActionsAreFoundAndStoppedAlone) {
    Ptr<Node> node = Node::create();
    scene->addChild(node);
    Action* move = node->runAction(MoveBy::create(1, Vec2(60, 0)));
    move->setTag(1);
    Action* fade = node->runAction(FadeOut::create(1));
    fade->setTag(2);
    EXPECT_EQ(node->getActionByTag(1), move);
    EXPECT_EQ(node->getActionByTag(2), fade);
    EXPECT_EQ(node->getActionByTag(3), nullptr);

    // Halfway through both one-second actions, the move is stopped at 30 of its 60 units while the
    // fade goes on.
    stepFrames(30);
    node->stopActionByTag(1);
    // No action has this tag; the call must leave the others running.
    node->stopActionByTag(3);
    EXPECT_EQ(node->getActionByTag(1), nullptr);
    EXPECT_EQ(node->getActionByTag(2), fade);
    stepFrames(30);
    // Stopped midway, the position is an interpolated value and needs a tolerance, unlike the
    // finished fade below.
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3);
    EXPECT_EQ(node->getOpacity(), 0);
    // A finished action can no longer be found by its tag.
    EXPECT_EQ(node->getActionByTag(2), nullptr);
}

TEST_F(ActionSafetyTest, EmptyPartsAreLoggedAndLeftOut) {
    LogCapture log;
    EXPECT_FALSE(Repeat::create(nullptr, 3));
    EXPECT_FALSE(RepeatForever::create(nullptr));
    EXPECT_FALSE(EaseExponentialIn::create(nullptr));
    EXPECT_FALSE(EaseExponentialOut::create(nullptr));
    EXPECT_FALSE(EaseElasticOut::create(nullptr));
    EXPECT_FALSE(Animate::create(nullptr));
    // One message for each of the six refused wrappers.
    EXPECT_EQ(log.lines().size(), 6u);

    // Drops those six messages so that the checks below can only match new ones.
    log.clear();
    Ptr<Node> node = Node::create();
    scene->addChild(node);
    Ptr<FiniteTimeAction> missing;
    node->runAction(
        Sequence::create(MoveBy::create(0.5f, Vec2(10, 0)), missing, CallFunc::create([&] { ++calls; })));
    node->runAction(Spawn::create(missing, FadeOut::create(0.5f)));
    // The second argument is the swing period. Zero is reported, yet the move still has to arrive
    // at its end.
    node->runAction(EaseElasticOut::create(MoveBy::create(0.5f, Vec2(0, 10)), 0));
    EXPECT_TRUE(log.contains("Sequence"));
    EXPECT_TRUE(log.contains("Spawn"));
    EXPECT_TRUE(log.contains("period"));
    // 30 frames are 0.5 s, the length of each action. The call behind the missing step must still
    // run, and the two moves add up to (10, 10).
    stepFrames(30);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(node->getPosition(), Vec2(10, 10));
    EXPECT_EQ(node->getOpacity(), 0);
}

}  // namespace
