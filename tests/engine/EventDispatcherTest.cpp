/*
 * Sends touches and named events through the director's dispatcher and compares the order in which
 * listeners hear them. Listeners tied to a node are served from the topmost node down, and those
 * with a fixed priority come before or after them by its sign. Only a listener that claims the
 * start of a touch hears the rest of it, and a claim may also swallow the touch for those below.
 * The touch tests share a fixture that starts each one with a new running scene.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/Touch.h"

using namespace rv;

namespace {

class TouchTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance()->reset();
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override { Director::getInstance()->reset(); }

    // A listener on `node` that records "<name>:<phase>" and claims (and swallows) as asked.
    Ptr<EventListenerTouchOneByOne> listen(Node* node, const std::string& name, bool claim, bool swallow) {
        auto listener = EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(swallow);
        // The name and the claim are captured by value because the handlers outlive this call.
        // They also write to the fixture's log, so the listeners must not be called once the
        // fixture is gone.
        listener->onTouchBegan = [this, name, claim](Touch*, Event*) {
            log.push_back(name + ":began");
            return claim;
        };
        listener->onTouchMoved = [this, name](Touch*, Event*) { log.push_back(name + ":moved"); };
        listener->onTouchEnded = [this, name](Touch*, Event*) { log.push_back(name + ":ended"); };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
        return listener;
    }

    // One whole touch under a single id, so the dispatcher can match the move and the end to
    // whoever claimed the start.
    void tap() {
        Director::getInstance()->handleTouchBegan(0, Vec2(10, 10));
        Director::getInstance()->handleTouchMoved(0, Vec2(12, 10));
        Director::getInstance()->handleTouchEnded(0, Vec2(12, 10));
    }

    Ptr<Scene> scene;
    std::vector<std::string> log;
};

}  // namespace

TEST_F(TouchTest, TopMostFirstClaimAndSwallow) {
    Ptr<Layer> bottom = Layer::create(), top = Layer::create();
    scene->addChild(bottom, 1);
    scene->addChild(top, 2);
    // The lower layer is registered first, so the expected order can only come from the layers'
    // z-order.
    listen(bottom, "bottom", true, false);
    listen(top, "top", true, false);
    tap();
    EXPECT_EQ(log, (std::vector<std::string>{"top:began", "bottom:began", "top:moved", "bottom:moved",
                                             "top:ended", "bottom:ended"}));

    log.clear();
    // Without this the top layer would have two listeners, and the earlier one, which does not
    // swallow, would be heard too.
    Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(top);
    listen(top, "top", true, true);
    tap();
    EXPECT_EQ(log, (std::vector<std::string>{"top:began", "top:moved", "top:ended"}));
}

TEST_F(TouchTest, UnclaimedTouchesAreNotFollowed) {
    Ptr<Layer> layer = Layer::create();
    scene->addChild(layer);
    listen(layer, "a", false, true);  // declines: swallowing does not apply
    Ptr<Layer> under = Layer::create();
    scene->addChild(under, -1);
    listen(under, "b", true, false);
    tap();
    // The declining listener hears the start and nothing more, and the layer below gets the full
    // touch.
    EXPECT_EQ(log, (std::vector<std::string>{"a:began", "b:began", "b:moved", "b:ended"}));
}

TEST_F(TouchTest, FixedPrioritiesAroundTheSceneGraph) {
    Ptr<Layer> layer = Layer::create();
    scene->addChild(layer);
    listen(layer, "graph", true, false);
    auto fixed = [this](const std::string& name, int priority) {
        auto listener = EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [this, name](Touch*, Event*) {
            log.push_back(name);
            return false;
        };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, priority);
        return listener;
    };
    // Registered out of order so that only the priority can explain the result: -10, -5, the scene
    // graph, then 5. The layer claims without swallowing, so the positive priority is still
    // reached.
    auto late = fixed("late", 5);
    auto early = fixed("early", -5);
    auto first = fixed("first", -10);
    Director::getInstance()->handleTouchBegan(0, Vec2(1, 1));
    EXPECT_EQ(log, (std::vector<std::string>{"first", "early", "graph:began", "late"}));
    auto* dispatcher = Director::getInstance()->getEventDispatcher();
    // No node takes these listeners with it when it goes, so they are removed by hand.
    for (auto* l : {late.get(), early.get(), first.get()}) dispatcher->removeEventListener(l);
}

TEST_F(TouchTest, ListenersGoWithTheirNodeAndPausedOrDetachedNodesHearNothing) {
    Ptr<Layer> layer = Layer::create();
    scene->addChild(layer);
    listen(layer, "a", true, true);
    size_t before = Director::getInstance()->getEventDispatcher()->getListenerCount();

    // Without clean-up the listener stays registered and is only silent, so putting the layer back
    // makes it work again with no new registration.
    layer->removeFromParentAndCleanup(false);  // detached: not running
    tap();
    EXPECT_TRUE(log.empty());
    scene->addChild(layer);
    tap();
    // Start, move and end, each heard once.
    EXPECT_EQ(log.size(), 3u);

    layer->removeFromParent();  // clean-up removes the listener
    EXPECT_EQ(Director::getInstance()->getEventDispatcher()->getListenerCount(), before - 1);
    layer.reset();
    tap();
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(TouchTest, HandlersMayRemoveNodesAddListenersAndReplaceTheScene) {
    Ptr<Layer> a = Layer::create(), b = Layer::create();
    scene->addChild(a, 2);
    scene->addChild(b, 1);
    // The handler needs its own copy of the pointer, because `a` is captured by reference and is
    // reset before the tap.
    Layer* rawA = a.get();
    // This local reference keeps the handler and its captures alive while it removes its own
    // listener.
    auto listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&, rawA](Touch*, Event*) {
        log.push_back("a:began");
        rawA->removeFromParent();  // removes itself and its listener while being called
        listen(b, "added", true, false);
        // The replacement waits for the end of the frame, so the move and the end of this touch
        // still reach the layer in the old scene.
        Director::getInstance()->replaceScene(Scene::create());
        return true;
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, a);
    a.reset();
    listen(b, "b", true, false);
    tap();
    // The listener added during delivery hears the next touch, not this one.
    EXPECT_EQ(log, (std::vector<std::string>{"a:began", "b:began", "b:moved", "b:ended"}));
    Director::getInstance()->stepFrame();
    EXPECT_NE(Director::getInstance()->getRunningScene(), scene.get());
}

TEST(CustomEvents, ByNameToEveryListener) {
    Director::getInstance()->reset();
    Ptr<Scene> scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    auto* dispatcher = Director::getInstance()->getEventDispatcher();
    int gold = 0, section = 0;
    Ptr<Layer> banner = Layer::create();
    scene->addChild(banner);
    dispatcher->addEventListenerWithSceneGraphPriority(
        EventListenerCustom::create("UpdateGoldLayer", [&](EventCustom*) { ++gold; }), banner);
    // This listener belongs to no node, so the returned pointer is kept for removing it. The
    // banner's listener goes when the banner is removed.
    EventListenerCustom* pass = dispatcher->addCustomEventListener("passSection", [&](EventCustom*) { ++section; });
    dispatcher->dispatchCustomEvent("UpdateGoldLayer");
    dispatcher->dispatchCustomEvent("passSection");
    // An event without listeners must pass without any effect.
    dispatcher->dispatchCustomEvent("nobody");
    EXPECT_EQ(gold, 1);
    EXPECT_EQ(section, 1);

    banner->removeFromParent();
    dispatcher->removeEventListener(pass);
    dispatcher->dispatchCustomEvent("UpdateGoldLayer");
    dispatcher->dispatchCustomEvent("passSection");
    EXPECT_EQ(gold, 1);
    EXPECT_EQ(section, 1);
    Director::getInstance()->reset();
}
