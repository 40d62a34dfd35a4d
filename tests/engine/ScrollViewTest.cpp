/*
 * Checks how a scroll view moves, glides, bounces and zooms its content. The offset is the
 * container's position within the view: it is zero at the left and bottom ends of the content and
 * falls to view size minus scaled content size at the far ends. Each test runs in a fresh scene on
 * the shared director, which receives the simulated touches and steps the frames. Glides, springs
 * and animations advance only with those frames, so a value read straight after a call shows the
 * state before any of them has moved.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LogCapture.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/ScrollView.h"

using namespace rv;

namespace {

struct CountingDelegate : ScrollViewDelegate {
    void scrollViewDidScroll(ScrollView*) override { ++scrolls; }
    void scrollViewDidZoom(ScrollView*) override { ++zooms; }
    int scrolls = 0;
    int zooms = 0;
};

}  // namespace

class ScrollViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        director()->reset();
        scene = Scene::create();
        director()->runWithScene(scene);
    }
    void TearDown() override { director()->reset(); }

    static Director* director() { return Director::getInstance(); }

    // A view at `position` in the scene, onto content of `content` points.
    Ptr<ScrollView> makeView(const Size& view, const Size& content, const Vec2& position = Vec2::ZERO) {
        Ptr<ScrollView> v = ScrollView::create(view);
        v->setContentSize(content);
        v->setPosition(position);
        // The scene keeps the view alive and in play after the test lets go of it, so loops that
        // make a view per case remove it again before the next one.
        scene->addChild(v);
        return v;
    }

    // One finger from `from` to `to` in `steps` moves, one frame apart; lifted when `lift`.
    void drag(const Vec2& from, const Vec2& to, int steps, bool lift = true) {
        director()->handleTouchBegan(0, from);
        for (int i = 1; i <= steps; ++i) {
            // A frame before each move spreads the drag over time, which gives the finger a speed.
            // The lift follows the last move without a frame between, so the content is thrown.
            director()->stepFrame();
            // Each point is worked out from the start, so rounding does not add up. From (600,
            // 300) to (400, 200) in 10 steps, the first move goes to (580, 290) and the tenth
            // lands on the end point.
            director()->handleTouchMoved(0, from + (to - from) * (static_cast<float>(i) / steps));
        }
        if (lift) director()->handleTouchEnded(0, to);
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) director()->stepFrame();
    }

    Ptr<Scene> scene;
};

TEST_F(ScrollViewTest, OffsetHeldInsideContentWithoutBounce) {
    struct Case {
        const char* name;
        Size view, content;
        Vec2 requested, expected;
    };
    // The limits are view minus content: 1136 - 2272 = -1136 for the map, -600 on both axes for
    // the 1000 × 900 content. Centring x 1039 takes 1136 / 2 - 1039 = -471. The 300-point content
    // is lifted by 512 - 300 = 212 to reach the top edge.
    const Case cases[] = {
        // A wide map: the newest landmark centred, or the nearest end of the map.
        {"map start", {1136, 512}, {2272, 512}, {0, 0}, {0, 0}},
        {"map centred on x 1039", {1136, 512}, {2272, 512}, {-471, 0}, {-471, 0}},
        {"map past its right end", {1136, 512}, {2272, 512}, {-1704, 0}, {-1136, 0}},
        {"map past its left end", {1136, 512}, {2272, 512}, {50, 0}, {0, 0}},
        {"no room vertically", {1136, 512}, {2272, 512}, {-10, -40}, {-10, 0}},
        {"both axes", {400, 300}, {1000, 900}, {-700, -700}, {-600, -600}},
        // Narrow content rests at the left edge, short content at the top edge.
        {"small content", {1136, 512}, {800, 300}, {-100, -100}, {0, 212}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ptr<ScrollView> view = makeView(c.view, c.content);
        // Has to come before the offset is set, as a bouncing view would accept a value outside
        // the limits.
        view->setBounceable(false);
        view->setContentOffset(c.requested);
        EXPECT_TRUE(view->getContentOffset().equals(c.expected));
        view->removeFromParent();
    }
}

TEST_F(ScrollViewTest, BounceSettingDecidesWhetherADirectOffsetIsHeld) {
    Ptr<ScrollView> view = makeView({1136, 512}, {2272, 512});
    view->setContentOffset({-1704, 0});
    EXPECT_EQ(view->getContentOffset(), Vec2(-1704, 0)) << "a bouncing view takes the offset as given";
    view->setBounceable(false);
    EXPECT_EQ(view->getContentOffset(), Vec2(-1136, 0)) << "turning bounce off brings it back inside";
    // The limit shrinks to 1136 - 1500 = -364, so the offset of -1136 is now outside and gets
    // pulled in without a new request.
    view->setContentSize({1500, 512});
    EXPECT_EQ(view->getContentOffset(), Vec2(-364, 0)) << "so does a smaller content";
}

TEST_F(ScrollViewTest, AnimatedOffsetArrivesAfterAShortGlide) {
    Ptr<ScrollView> view = makeView({1136, 512}, {2272, 512});
    view->setContentOffset({-560, 0}, true);
    EXPECT_EQ(view->getContentOffset(), Vec2::ZERO);
    // After 3 of at most 13 frames the content must already be past -280, the halfway mark, which
    // an even pace over all 13 would not reach.
    frames(3);
    float x = view->getContentOffset().x;
    EXPECT_LT(x, -280) << "ease-out covers most of the way early";
    EXPECT_GT(x, -560);
    frames(10);
    EXPECT_EQ(view->getContentOffset(), Vec2(-560, 0));
}

TEST_F(ScrollViewTest, DragIsHeldInsideWithoutBounceAndFollowsOnlyItsDirection) {
    // The content is also 512 points taller than the view, so the y offset has room to follow.
    // That it stays at 0 is therefore due to the direction setting.
    Ptr<ScrollView> view = makeView({1136, 512}, {2272, 1024}, {0, 64});
    view->setDirection(ScrollView::Direction::Horizontal);
    view->setBounceable(false);

    drag({600, 300}, {400, 200}, 10);
    EXPECT_TRUE(view->isTouchMoved());
    // The content follows once the finger is past the tap tolerance, without jumping.
    EXPECT_LT(view->getContentOffset().x, -150);
    // Read before any frame is stepped, so no glide is included: the finger moved 200 points and
    // the content lags by the part spent on the tap tolerance.
    EXPECT_GT(view->getContentOffset().x, -200);
    EXPECT_EQ(view->getContentOffset().y, 0) << "a horizontal view ignores the finger's y";

    view->setContentOffset(Vec2::ZERO);
    // The finger travels 4000 points against 1136 points of room and leaves the view on the way.
    // The touch still belongs to the view, and the content must stop exactly at its limit.
    drag({1000, 300}, {-3000, 300}, 4);
    frames(300);
    EXPECT_EQ(view->getContentOffset(), Vec2(-1136, 0));
    drag({100, 300}, {3000, 300}, 4);
    frames(300);
    EXPECT_EQ(view->getContentOffset(), Vec2::ZERO);
}

TEST_F(ScrollViewTest, ATapDoesNotMoveTheContent) {
    CountingDelegate delegate;
    Ptr<ScrollView> view = makeView({1136, 512}, {2272, 512});
    view->setContentOffset({-300, 0});
    // Set after the starting offset, so that change is not counted. The finger then moves less
    // than 6 points, which is within the tap tolerance.
    view->setDelegate(&delegate);
    drag({500, 200}, {505, 203}, 3);
    frames(60);
    EXPECT_EQ(view->getContentOffset(), Vec2(-300, 0));
    EXPECT_FALSE(view->isTouchMoved());
    EXPECT_FALSE(view->isDragging());
    EXPECT_EQ(delegate.scrolls, 0);
}

TEST_F(ScrollViewTest, GlideAfterReleaseSlowsDownAndEndsInsideTheContent) {
    struct Case {
        const char* name;
        bool bounce;
        Vec2 from, to;
    };
    const Case cases[] = {
        {"short fling, no bounce", false, {800, 200}, {700, 200}},
        {"fling past the end, no bounce", false, {1000, 200}, {100, 200}},
        {"fling past the start, bounce", true, {100, 200}, {1000, 200}},
        {"fling past the end, bounce", true, {1000, 200}, {100, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ptr<ScrollView> view = makeView({1136, 512}, {3000, 512});
        view->setDirection(ScrollView::Direction::Horizontal);
        view->setBounceable(c.bounce);
        // The offset may run from 1136 - 3000 = -1864 to 0, so this start leaves 864 points
        // towards the end and 1000 towards the start.
        view->setContentOffset({-1000, 0});
        drag(c.from, c.to, 5);
        float released = view->getContentOffset().x;
        EXPECT_TRUE(view->isDecelerating());
        Vec2 lo = view->getMinContainerOffset(), hi = view->getMaxContainerOffset();
        int frame = 0;
        // The frame cap turns a glide that never ends into a failed check instead of a hang.
        for (; frame < 600 && view->isDecelerating(); ++frame) {
            director()->stepFrame();
            // A bouncing glide may pass the limits for a while, so it is checked against them only
            // after it has sprung back.
            if (!c.bounce) {
                EXPECT_TRUE(view->getContentOffset().x >= lo.x && view->getContentOffset().x <= hi.x);
            }
        }
        EXPECT_LT(frame, 600) << "the glide ends";
        frames(30);  // a spring back, if any
        float x = view->getContentOffset().x;
        EXPECT_NE(x, released) << "the content glided on";
        EXPECT_GE(x, lo.x);
        EXPECT_LE(x, hi.x);
        float settled = x;
        frames(60);
        EXPECT_EQ(view->getContentOffset().x, settled) << "and then rests";
        view->removeFromParent();
    }
}

TEST_F(ScrollViewTest, BouncingDragPullsPastTheEdgeWithResistanceAndSpringsBack) {
    Ptr<ScrollView> view = makeView({1136, 512}, {2272, 512});
    view->setDirection(ScrollView::Direction::Horizontal);
    // The content starts at its left limit, so dragging right pulls past the edge from the first
    // move. The finger stays down so that the pull can be read before the spring starts.
    drag({300, 200}, {500, 200}, 20, false);
    float pulled = view->getContentOffset().x;
    EXPECT_GT(pulled, 0);
    EXPECT_LT(pulled, 150) << "the finger moved 200 points, the content far less";
    frames(10);  // held still before lifting: no throw
    director()->handleTouchEnded(0, {500, 200});
    frames(20);
    EXPECT_EQ(view->getContentOffset(), Vec2::ZERO);
}

TEST_F(ScrollViewTest, ANewTouchStopsTheGlide) {
    // With 5000 points of content the glide has far to go in both directions, so it is the touch
    // that stops it and not an edge.
    Ptr<ScrollView> view = makeView({1136, 512}, {5000, 512});
    view->setContentOffset({-2000, 0});
    drag({900, 200}, {600, 200}, 3);
    ASSERT_TRUE(view->isDecelerating());
    director()->handleTouchBegan(0, {600, 200});
    EXPECT_FALSE(view->isDecelerating());
    Vec2 held = view->getContentOffset();
    frames(30);
    EXPECT_EQ(view->getContentOffset(), held);
    director()->handleTouchEnded(0, {600, 200});
}

TEST_F(ScrollViewTest, ZoomStaysWithinItsLimits) {
    struct Case {
        float requested, expected;
    };
    // The opened album picture: between its natural size and 1.33 times.
    const Case cases[] = {{1.2f, 1.2f}, {2.0f, 1.33f}, {0.5f, 1.0f}, {1.33f, 1.33f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.requested);
        Ptr<ScrollView> view = makeView({1136, 640}, {1136, 640});
        view->setBounceable(false);
        view->setMinScale(1.0f);
        view->setMaxScale(1.33f);
        view->setZoomScale(c.requested);
        EXPECT_FLOAT_EQ(view->getZoomScale(), c.expected);
        view->removeFromParent();
    }
    // Its scale limits are left as created, which allow nothing but 1.
    Ptr<ScrollView> fixed = makeView({1136, 512}, {2272, 512});
    fixed->setZoomScale(1.5f);
    EXPECT_EQ(fixed->getZoomScale(), 1.0f) << "a view without limits does not zoom";
}

TEST_F(ScrollViewTest, ZoomAboutAPointKeepsThatPointOfTheContentInPlace) {
    // The view is off the origin so that world and view coordinates differ. The finger at (400,
    // 300) is (350, 220) inside the view and rests on content point (350 + 1500, 220 + 700) =
    // (1850, 920).
    Ptr<ScrollView> view = makeView({1000, 500}, {4000, 2000}, {50, 80});
    view->setMinScale(0.5f);
    view->setMaxScale(2.0f);
    view->setContentOffset({-1500, -700});
    const Vec2 finger(400, 300);
    for (float scale : {1.5f, 0.7f, 2.0f}) {
        SCOPED_TRACE(scale);
        Vec2 under = view->getContainer()->convertToNodeSpace(finger);
        view->setZoomScaleAboutPoint(scale, finger);
        EXPECT_FLOAT_EQ(view->getZoomScale(), scale);
        EXPECT_TRUE(view->getContainer()->convertToNodeSpace(finger).equals(under, 1e-2f));
    }
    // Zooming out at an edge keeps the content inside rather than the point.
    view->setContentOffset(Vec2::ZERO);
    // Going from scale 2 to 0.5 about this point would need an offset of (637.5, 315) to keep it
    // in place. That is past the zero limit, so the offset stays at zero.
    view->setZoomScaleAboutPoint(0.5f, {900, 500});
    EXPECT_TRUE(view->getContentOffset().equals(Vec2::ZERO));
}

TEST_F(ScrollViewTest, HiddenObjectPictureZoomsOutAboutTheViewCentre) {
    Ptr<Node> picture = Node::create();
    picture->setContentSize({2272, 1280});
    // The picture itself becomes the container, so the view takes its content size from it and
    // zooming scales the picture node.
    Ptr<ScrollView> view = ScrollView::create({1136, 488}, picture);
    view->setPosition({0, 88});
    scene->addChild(view);
    view->setMaxScale(1.33f);
    view->setMinScale(0.67f);
    view->setContentOffset(Vec2::ZERO);
    view->setBounceable(false);
    view->setZoomScale(0.67f);
    EXPECT_FLOAT_EQ(view->getZoomScale(), 0.67f);
    EXPECT_EQ(view->getContentSize(), Size(2272, 1280)) << "the content size is the picture's";
    Vec2 offset = view->getContentOffset();
    Vec2 lo = view->getMinContainerOffset();
    // At 0.67 the picture measures about 1522 × 858, which puts the lower limits near (-386,
    // -370). Holding the view's centre still from a zero offset would need about (187, 81), which
    // these bounds rule out.
    EXPECT_TRUE(offset.x <= 0 && offset.x >= lo.x && offset.y <= 0 && offset.y >= lo.y);
    // Where an item of the picture shows on the screen.
    Vec2 item(500, 300);
    // Scale first, then offset, then the view's own position: with a zero offset, (500, 300) shows
    // at (335, 201 + 88) = (335, 289).
    EXPECT_TRUE(picture->convertToWorldSpace(item).equals(item * 0.67f + offset + Vec2(0, 88), 1e-2f));

    view->setZoomScale(1.33f, true);
    frames(12);
    EXPECT_FLOAT_EQ(view->getZoomScale(), 1.33f);
}

TEST_F(ScrollViewTest, DelegateHearsEveryChangeOfOffsetAndZoom) {
    CountingDelegate delegate;
    Ptr<ScrollView> view = makeView({1000, 500}, {4000, 2000});
    view->setMaxScale(2.0f);
    view->setDelegate(&delegate);

    view->setContentOffset({-100, -100});
    EXPECT_EQ(delegate.scrolls, 1);
    view->setContentOffset({-100, -100});
    EXPECT_EQ(delegate.scrolls, 1) << "no change, no call";

    view->setZoomScale(1.5f);
    EXPECT_EQ(delegate.zooms, 1);

    // Cleared because the zoom may have shifted the offset and reported that too.
    delegate.scrolls = 0;
    drag({500, 250}, {300, 250}, 10);
    // The drag makes ten moves of 20 points; the bound is lower because the first ones may go to
    // the tap tolerance.
    EXPECT_GE(delegate.scrolls, 8) << "each move of the drag";
    int afterDrag = delegate.scrolls;
    frames(120);
    EXPECT_GT(delegate.scrolls, afterDrag) << "and each frame of the glide";
}

TEST_F(ScrollViewTest, ClaimsOnlyTouchesBeginningInsideAShownView) {
    Ptr<Node> holder = Node::create();
    holder->setPosition({100, 100});
    scene->addChild(holder);
    Ptr<ScrollView> view = ScrollView::create({400, 200});
    view->setContentSize({2000, 200});
    // Together with the holder this puts the view at (150, 100) to (550, 300) in the world, so a
    // touch at x 140 or y 320 just misses it.
    view->setPosition({50, 0});
    holder->addChild(view);

    struct Case {
        const char* name;
        Vec2 start;
        bool shown, touchEnabled, scrolls;
    };
    const Case cases[] = {
        {"inside (world coordinates)", {300, 200}, true, true, true},
        {"left of the view", {140, 200}, true, true, false},
        {"above the view", {300, 320}, true, true, false},
        {"parent hidden", {300, 200}, false, true, false},
        {"touch off", {300, 200}, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->setContentOffset({-500, 0});
        // Hides the parent and not the view, so the view has to look at its ancestors before it
        // claims a touch.
        holder->setVisible(c.shown);
        view->setTouchEnabled(c.touchEnabled);
        drag(c.start, c.start - Vec2(100, 0), 5);
        // Lets a glide run out, so that the next case starts from rest on the same view.
        frames(120);
        EXPECT_EQ(view->getContentOffset().x < -500, c.scrolls);
    }
}

TEST_F(ScrollViewTest, ButtonInsideTheViewAndTheViewFollowTheSameDrag) {
    Ptr<ScrollView> view = makeView({1136, 512}, {2272, 512});
    view->setDirection(ScrollView::Direction::Horizontal);
    Ptr<Node> button = Node::create();
    button->setContentSize({200, 200});
    button->setPosition({400, 100});
    view->getContainer()->addChild(button);

    std::vector<std::string> heard;
    auto listener = EventListenerTouchOneByOne::create();
    // A swallowed touch would end at the button, and the view behind it would not scroll.
    listener->setSwallowTouches(false);
    listener->onTouchBegan = [&](Touch*, Event*) {
        heard.push_back("began");
        // Accepting the touch is what brings the later moved and ended calls to this listener.
        return true;
    };
    listener->onTouchMoved = [&](Touch*, Event*) {
        // Folds the ten moves into one entry. The list is not empty here, since a move is
        // delivered only after a touch that began.
        if (heard.back() != "moved") heard.push_back("moved");
    };
    listener->onTouchEnded = [&](Touch*, Event*) { heard.push_back("ended"); };
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, button);

    drag({500, 200}, {300, 200}, 10, false);
    EXPECT_TRUE(view->isDragging());
    EXPECT_LT(view->getContentOffset().x, -150);
    director()->handleTouchEnded(0, {300, 200});
    EXPECT_EQ(heard, (std::vector<std::string>{"began", "moved", "ended"}));
}

TEST_F(ScrollViewTest, TwoFingersPinchAboutTheirMidpoint) {
    Ptr<ScrollView> view = makeView({1000, 500}, {4000, 2000});
    view->setMinScale(0.5f);
    view->setMaxScale(3.0f);
    view->setContentOffset({-1000, -500});
    Vec2 middle(500, 250);
    // The content point between the fingers is (500 + 1000, 250 + 500) = (1500, 750).
    Vec2 under = view->getContainer()->convertToNodeSpace(middle);

    director()->handleTouchBegan(0, middle - Vec2(100, 0));
    director()->handleTouchBegan(1, middle + Vec2(100, 0));
    for (int i = 1; i <= 10; ++i) {
        director()->stepFrame();
        // The fingers go from 200 to 400 points apart, which doubles the scale. They move one
        // after the other, so the midpoint is 5 points off between the two calls and returns with
        // the second.
        director()->handleTouchMoved(0, middle - Vec2(100 + 10.0f * i, 0));
        director()->handleTouchMoved(1, middle + Vec2(100 + 10.0f * i, 0));
    }
    EXPECT_NEAR(view->getZoomScale(), 2.0f, 1e-3f) << "fingers twice as far apart";
    EXPECT_TRUE(view->getContainer()->convertToNodeSpace(middle).equals(under, 0.1f));
    EXPECT_FALSE(view->isDragging());
    // Both fingers slide together: the content slides with them.
    director()->handleTouchMoved(0, middle + Vec2(-100, 50));
    // The fingers are now at x 400 and 800, still 400 apart, so the scale holds while their
    // midpoint moves by (100, 50).
    director()->handleTouchMoved(1, middle + Vec2(300, 50));
    EXPECT_TRUE(view->getContainer()->convertToNodeSpace(middle + Vec2(100, 50)).equals(under, 0.1f));
    director()->handleTouchEnded(1, middle + Vec2(300, 50));
    director()->handleTouchEnded(0, middle + Vec2(-100, 50));
    EXPECT_NEAR(view->getZoomScale(), 2.0f, 1e-3f);
}

TEST_F(ScrollViewTest, MouseWheelZoomsTheTopMostViewUnderThePointer) {
    Ptr<ScrollView> below = makeView({1136, 640}, {3000, 3000});
    Ptr<ScrollView> above = makeView({400, 400}, {3000, 3000}, {100, 100});
    // Limits are needed first, because a view without them ignores zooming.
    for (ScrollView* v : {below.get(), above.get()}) {
        v->setMinScale(0.5f);
        v->setMaxScale(2.0f);
    }
    // Each notch multiplies the scale by 1.1, so two give 1.21. The view added later lies on top
    // and takes the wheel.
    EXPECT_TRUE(ScrollView::handleMouseWheel({300, 300}, 2));
    EXPECT_NEAR(above->getZoomScale(), 1.21f, 1e-4f);
    EXPECT_EQ(below->getZoomScale(), 1.0f);

    EXPECT_TRUE(ScrollView::handleMouseWheel({800, 300}, -1));
    EXPECT_NEAR(below->getZoomScale(), 1.0f / 1.1f, 1e-4f);

    above->setVisible(false);
    EXPECT_TRUE(ScrollView::handleMouseWheel({300, 300}, 1));
    EXPECT_NEAR(below->getZoomScale(), 1.0f, 1e-4f) << "a hidden view lets the wheel through";
    // At x 1200 the pointer is beyond the 1136-point view, so no view takes the wheel.
    EXPECT_FALSE(ScrollView::handleMouseWheel({1200, 300}, 1));
}

TEST_F(ScrollViewTest, ContainerWithAParentIsRefused) {
    LogCapture captured;
    Ptr<Node> owned = Node::create();
    scene->addChild(owned);
    // Adopting this node would give it two parents, so creation returns null and logs why.
    EXPECT_FALSE(ScrollView::create({100, 100}, owned));
    EXPECT_TRUE(captured.contains("ScrollView: the container already has a parent"));
}
