// The menu inside scroll views: presses only when the finger lifts near where it went down, and
// lets the scroll view beneath follow the same finger.
#include <gtest/gtest.h>

#include "QNMenuItemScale.h"
#include "QNScrollviewMenu.h"
#include "ScreenTestSupport.h"
#include "engine/ScrollView.h"

namespace {

class QNScrollviewMenuTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        writePicture("btn.png", 40, 40);
        // Two buttons side by side: a covers x 80..120, b covers x 125..165, both y 80..120.
        a = QNMenuItemScale::create("btn.png", "", "", [this](rv::Ref*) { fired += "a"; });
        b = QNMenuItemScale::create("btn.png", "", "", [this](rv::Ref*) { fired += "b"; });
        a->setPosition(100, 100);
        b->setPosition(145, 100);
        menu = QNScrollviewMenu::create(a.get(), b.get());
        menu->setPosition(0, 0);
    }
    rv::Ptr<QNMenuItemScale> a, b;
    rv::Ptr<QNScrollviewMenu> menu;
    std::string fired;
};

}  // namespace

TEST_F(QNScrollviewMenuTest, FiresOnlyWhenLiftedWithinTenPoints) {
    scene->addChild(menu);
    EXPECT_FALSE(menu->isSwallowTouches());
    struct Case {
        rv::Vec2 from, to;
        const char* fired;
    };
    const Case cases[] = {
        {{90, 100}, {90, 100}, "a"},
        {{90, 100}, {99, 100}, "a"},    // 9 points
        {{90, 100}, {100, 100}, ""},    // 10 points
        {{90, 95}, {90, 105}, ""},      // 10 points upwards, still on the button
        {{118, 100}, {126, 100}, "b"},  // slid onto b: b fires, a does not
    };
    for (const Case& c : cases) {
        fired.clear();
        drag(c.from, c.to);
        EXPECT_EQ(fired, c.fired) << c.from.x << "," << c.from.y << " -> " << c.to.x << "," << c.to.y;
        EXPECT_EQ(menu->getState(), rv::Menu::State::Waiting);
        EXPECT_FALSE(a->isSelected() || b->isSelected());
    }
}

TEST_F(QNScrollviewMenuTest, TheScrollViewBeneathScrollsAndNothingFires) {
    rv::Ptr<rv::Node> content = rv::Node::create();
    content->addChild(menu);
    rv::Ptr<rv::ScrollView> view = rv::ScrollView::create(rv::Size(400, 200), content);
    view->setContentSize(rv::Size(1200, 200));
    view->setDirection(rv::ScrollView::Direction::Horizontal);
    view->setBounceable(false);
    scene->addChild(view);

    rv::Director* director = rv::Director::getInstance();
    director->handleTouchBegan(0, {100, 100});
    for (int x = 95; x >= 40; x -= 5) {
        director->handleTouchMoved(0, {static_cast<float>(x), 100});
        step();
    }
    director->handleTouchEnded(0, {40, 100});
    EXPECT_LT(view->getContentOffset().x, -20);
    EXPECT_EQ(fired, "");

    // A tap after the drag still presses, wherever the content now is.
    view->setContentOffset(rv::Vec2::ZERO);
    step();
    tap({100, 100});
    EXPECT_EQ(fired, "a");
}

TEST_F(QNScrollviewMenuTest, RefusesWhileHiddenOrDisabled) {
    rv::Ptr<rv::Node> hiddenParent = rv::Node::create();
    hiddenParent->addChild(menu);
    scene->addChild(hiddenParent);
    hiddenParent->setVisible(false);
    tap({100, 100});
    hiddenParent->setVisible(true);
    menu->setEnabled(false);
    tap({100, 100});
    EXPECT_EQ(fired, "");
    menu->setEnabled(true);
    tap({100, 100});
    EXPECT_EQ(fired, "a");
}
