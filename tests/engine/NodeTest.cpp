/*
 * Checks where nodes land in the world, how siblings are ordered, how opacity and colour pass down
 * to children, and when a child enters and is destroyed. The first four tests read results
 * straight from nodes without starting a scene. The last one needs a running scene, so it resets
 * the shared Director before and after its work.
 */
#include <gtest/gtest.h>

#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Node.h"
#include "engine/Scene.h"

using namespace rv;

namespace {

void expectNear(const Vec2& actual, const Vec2& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << "x";
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << "y";
}

Ptr<Node> box(float w, float h) {
    Ptr<Node> n = Node::create();
    n->setContentSize(Size(w, h));
    return n;
}

}  // namespace

TEST(Node, TransformsAboutTheAnchor) {
    Ptr<Node> parent = box(1136, 640);
    Ptr<Node> child = box(100, 50);
    parent->addChild(child);
    child->setAnchorPoint(Vec2(0.5f, 0.5f));
    child->setPosition(200, 100);
    // The anchor is the middle of 100 × 50 and sits on the position, so the local origin lands at
    // 200 - 50, 100 - 25. The AR call measures from the anchor, so its zero is the position
    // itself.
    expectNear(child->convertToWorldSpace(Vec2(0, 0)), Vec2(150, 75));
    expectNear(child->convertToWorldSpaceAR(Vec2(0, 0)), Vec2(200, 100));

    child->setScale(2.0f, 0.5f);
    Rect box = child->getBoundingBox();
    // Scaling works about the anchor too: the width doubles to 200, which puts the left edge at
    // 200 - 100.
    EXPECT_NEAR(box.getMinX(), 100, 1e-3);
    EXPECT_NEAR(box.size.width, 200, 1e-3);
    EXPECT_NEAR(box.size.height, 25, 1e-3);

    // Clockwise: a point to the right of the anchor goes below it after 90°.
    child->setScale(1.0f);
    child->setRotation(90);
    expectNear(child->convertToWorldSpaceAR(Vec2(10, 0)), Vec2(200, 90));
    expectNear(child->convertToNodeSpaceAR(Vec2(200, 90)), Vec2(10, 0));

    // The child's world position was already asked for above, so this also catches a result kept
    // from before the parent moved.
    parent->setPosition(10, 20);
    expectNear(child->convertToWorldSpaceAR(Vec2(0, 0)), Vec2(210, 120));
}

TEST(Node, LayersIgnoreTheirAnchorForPosition) {
    Ptr<Layer> layer = Layer::create();
    layer->setPosition(30, 40);
    expectNear(layer->convertToWorldSpace(Vec2(0, 0)), Vec2(30, 40));
    EXPECT_EQ(layer->getContentSize(), Director::getInstance()->getVisibleSize());
}

TEST(Node, ChildrenSortByZThenArrival) {
    Ptr<Node> parent = Node::create();
    Ptr<Node> a = Node::create(), b = Node::create(), c = Node::create(), d = Node::create();
    parent->addChild(a, 1, 1);
    parent->addChild(b, 0, 2);
    parent->addChild(c, 1, 3);
    parent->addChild(d, -1, 4);
    parent->sortAllChildren();
    std::vector<int> order;
    for (auto& child : parent->getChildren()) order.push_back(child->getTag());
    // The z values here are -1, 0, 1, 1; tags 1 and 3 tie and keep the order in which they were
    // added.
    EXPECT_EQ(order, (std::vector<int>{4, 2, 1, 3}));
    EXPECT_EQ(parent->getChildByTag(3), c.get());
    EXPECT_EQ(parent->getChildByTag(99), nullptr);

    // Raising a node moves it behind the nodes already at its new z.
    a->setLocalZOrder(1);
    parent->sortAllChildren();
    EXPECT_EQ(parent->getChildren().back().get(), a.get());
}

TEST(Node, CascadeOpacityAndColour) {
    Ptr<Node> parent = Node::create();
    Ptr<Node> child = Node::create();
    parent->addChild(child);
    parent->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 255);  // off by default
    parent->setCascadeOpacityEnabled(true);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    child->setOpacity(128);
    // 128 × 128 / 255 is about 64.25, which comes out as 64.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);

    parent->setCascadeColorEnabled(true);
    parent->setColor(Color3B(100, 100, 100));
    EXPECT_EQ(child->getDisplayedColor(), Color3B(100, 100, 100));
    child->setColor(Color3B(255, 0, 255));
    EXPECT_EQ(child->getDisplayedColor(), Color3B(100, 0, 100));
}

TEST(Node, RemovalRunsExitAndReleases) {
    struct Probe : Node {
        // The counters belong to the test, so they can still be read once the probe is gone.
        int* entered;
        int* destroyed;
        Probe(int* e, int* d) : entered(e), destroyed(d) {}
        void onEnter() override {
            Node::onEnter();
            ++*entered;
        }
        ~Probe() override { ++*destroyed; }
    };
    Director::getInstance()->reset();
    Ptr<Scene> scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    int entered = 0, destroyed = 0;
    Ptr<Node> probe(new Probe(&entered, &destroyed));
    Node* raw = probe.get();
    scene->addChild(probe);
    EXPECT_EQ(entered, 1);
    EXPECT_TRUE(raw->isRunning());
    probe.reset();
    EXPECT_EQ(destroyed, 0);  // the parent still owns it
    raw->removeFromParent();
    // raw dangles from here on; only the counter may be read.
    EXPECT_EQ(destroyed, 1);
    Director::getInstance()->reset();
}
