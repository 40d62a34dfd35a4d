/*
 * Feeds touches through the Director to a Menu and compares what its items did with an expected
 * sequence. The probe items and the listener below the menu append to one shared trace, so the
 * order of events between them is checked as well as the events. The fixture places its menu at
 * the origin, which makes item positions and touch points the same coordinates. Later tests take
 * the menu, an item or the scene away in the middle of a touch.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"

using namespace rv;

namespace {

using Trace = std::vector<std::string>;

// An item of 100 × 50 points that writes "<name>+" when selected, "<name>-" when unselected and
// "<name>!" when its callback runs.
class ProbeItem : public MenuItem {
public:
    // The item keeps a bare pointer to the trace, which must outlive it. selected() and
    // unselected() use that pointer without a check, so a probe has to be made through this
    // method.
    static Ptr<ProbeItem> create(const std::string& name, const Vec2& position, Trace* trace) {
        Ptr<ProbeItem> item(new ProbeItem());
        item->initWithCallback([trace, name](Ref*) { trace->push_back(name + "!"); });
        item->name_ = name;
        item->trace_ = trace;
        item->setContentSize(Size(100, 50));
        item->setPosition(position);
        return item;
    }
    // The base class runs first, so the item's state has already changed when the trace is
    // written.
    void selected() override {
        MenuItem::selected();
        trace_->push_back(name_ + "+");
    }
    void unselected() override {
        MenuItem::unselected();
        trace_->push_back(name_ + "-");
    }

private:
    std::string name_;
    Trace* trace_ = nullptr;
};

// Items are 100 by 50 around their position: A covers x 50 to 150 and y 75 to 125, B covers x 250
// to 350. NOWHERE lies outside both.
const Vec2 ON_A(100, 100), ON_B(300, 100), NOWHERE(700, 500);

class MenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A test may call SetUp again by hand, so it begins with a reset and replaces the scene,
        // the menu and both items. The trace is not cleared here.
        Director::getInstance()->reset();
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        a = ProbeItem::create("A", ON_A, &trace);
        b = ProbeItem::create("B", ON_B, &trace);
        menu = Menu::create(a, b);
        menu->setPosition(Vec2::ZERO);
        scene->addChild(menu);
    }
    void TearDown() override { Director::getInstance()->reset(); }

    // A listener under the menu that notes the touches that get past it.
    void listenBelow() {
        auto listener = EventListenerTouchOneByOne::create();
        // Returning false declines the touch, so this listener notes the beginning of a touch and
        // nothing after it. With priority 1 it comes after the menu: when both get the touch, "A+"
        // stands before "below".
        listener->onTouchBegan = [this](Touch*, Event*) {
            trace.push_back("below");
            return false;
        };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    }

    static void tap(const Vec2& point) {
        Director::getInstance()->handleTouchBegan(0, point);
        Director::getInstance()->handleTouchEnded(0, point);
    }

    // Declared before the items because members are destroyed in reverse order, which keeps the
    // trace alive for as long as the fixture's items that point to it.
    Trace trace;
    Ptr<Scene> scene;
    Ptr<ProbeItem> a, b;
    Ptr<Menu> menu;
};

}  // namespace

TEST_F(MenuTest, SelectionFollowsTheFinger) {
    enum Phase { Begin, Move, End, Cancel };
    struct Step {
        Phase phase;
        Vec2 point;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        Trace expected;
    };
    // On a lift the item is unselected before its callback runs, hence "A-" ahead of "A!". The
    // point (150, 125) is A's corner and still counts as a hit. A touch that begins on no item is
    // not claimed, so moving onto A later does nothing.
    const std::vector<Case> cases = {
        {"tap", {{Begin, ON_A}, {End, ON_A}}, {"A+", "A-", "A!"}},
        {"tap on the edge", {{Begin, Vec2(150, 125)}, {End, Vec2(150, 125)}}, {"A+", "A-", "A!"}},
        {"slide off and lift", {{Begin, ON_A}, {Move, NOWHERE}, {End, NOWHERE}}, {"A+", "A-"}},
        {"slide off and back",
         {{Begin, ON_A}, {Move, NOWHERE}, {Move, ON_A}, {End, ON_A}},
         {"A+", "A-", "A+", "A-", "A!"}},
        {"slide onto another item",
         {{Begin, ON_A}, {Move, ON_B}, {End, ON_B}},
         {"A+", "A-", "B+", "B-", "B!"}},
        {"moves within the item",
         {{Begin, ON_A}, {Move, ON_A + Vec2(20, 5)}, {End, ON_A + Vec2(30, 5)}},
         {"A+", "A-", "A!"}},
        {"lift elsewhere without a move", {{Begin, ON_A}, {End, NOWHERE}}, {"A+", "A-"}},
        {"cancelled", {{Begin, ON_A}, {Cancel, ON_A}}, {"A+", "A-"}},
        {"begin on no item", {{Begin, NOWHERE}, {Move, ON_A}, {End, ON_A}}, {}},
    };
    Director* director = Director::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        trace.clear();
        for (const Step& step : c.steps) {
            switch (step.phase) {
                case Begin:
                    director->handleTouchBegan(0, step.point);
                    break;
                case Move:
                    director->handleTouchMoved(0, step.point);
                    break;
                case End:
                    director->handleTouchEnded(0, step.point);
                    break;
                case Cancel:
                    director->handleTouchCancelled(0, step.point);
                    break;
            }
        }
        // The cases share one menu, so each must leave it waiting with nothing selected, or the
        // next would start from a wrong state.
        EXPECT_EQ(trace, c.expected);
        EXPECT_EQ(menu->getState(), Menu::State::Waiting);
        EXPECT_EQ(menu->getSelectedItem(), nullptr);
    }
}

TEST_F(MenuTest, RefusedTouchesGoOnToWhatIsBelow) {
    listenBelow();
    Ptr<Node> holder = Node::create();
    // Detached without cleanup, the menu can be added again under a holder, which gives the
    // "hidden ancestor" case a parent to hide. The fixture's Ptr keeps it alive in between.
    menu->removeFromParentAndCleanup(false);
    holder->addChild(menu);
    scene->addChild(holder);
    struct Case {
        const char* name;
        std::function<void()> spoil, mend;
    };
    const std::vector<Case> cases = {
        {"disabled item", [&] { a->setEnabled(false); }, [&] { a->setEnabled(true); }},
        {"hidden item", [&] { a->setVisible(false); }, [&] { a->setVisible(true); }},
        {"hidden menu", [&] { menu->setVisible(false); }, [&] { menu->setVisible(true); }},
        {"hidden ancestor", [&] { holder->setVisible(false); }, [&] { holder->setVisible(true); }},
        {"disabled menu", [&] { menu->setEnabled(false); }, [&] { menu->setEnabled(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        trace.clear();
        // The first tap must pass the menu by and reach the listener below. After mending, the
        // second must reach A and stop there, which also proves that the change was undone for the
        // next case.
        c.spoil();
        tap(ON_A);
        EXPECT_EQ(trace, Trace{"below"});
        c.mend();
        trace.clear();
        tap(ON_A);
        EXPECT_EQ(trace, (Trace{"A+", "A-", "A!"})) << "a claimed touch is swallowed";
    }
}

TEST_F(MenuTest, TopMostEnabledItemTakesTheTouch) {
    // C lies exactly over A and was added later, so it is on top. Once disabled it no longer
    // blocks the touch, which falls through to A.
    Ptr<ProbeItem> over = ProbeItem::create("C", ON_A, &trace);
    menu->addChild(over);
    tap(ON_A);
    EXPECT_EQ(trace, (Trace{"C+", "C-", "C!"}));

    trace.clear();
    over->setEnabled(false);
    tap(ON_A);
    EXPECT_EQ(trace, (Trace{"A+", "A-", "A!"}));
}

TEST_F(MenuTest, SwallowingCanBeTurnedOff) {
    listenBelow();
    menu->setSwallowTouches(false);
    tap(ON_A);
    // Both receive the beginning of the touch, so "below" comes between "A+" and "A-". The menu
    // still follows the finger to the end.
    EXPECT_EQ(trace, (Trace{"A+", "below", "A-", "A!"}));
}

TEST_F(MenuTest, DefaultPlacementPutsTheOriginAtTheScreenCentre) {
    // The item sits at the menu's own origin and the menu is not moved, so a hit at half the
    // visible size shows where that origin lies.
    Ptr<ProbeItem> centre = ProbeItem::create("M", Vec2::ZERO, &trace);
    Ptr<Menu> fresh = Menu::createWithItem(centre);
    scene->addChild(fresh, 1);
    Size visible = Director::getInstance()->getVisibleSize();
    EXPECT_EQ(fresh->getContentSize(), visible);
    tap(Vec2(visible.width / 2, visible.height / 2));
    EXPECT_EQ(trace, (Trace{"M+", "M-", "M!"}));
}

TEST_F(MenuTest, CallbackReceivesTheItemWithItsTag) {
    std::vector<Ref*> senders;
    std::vector<Ptr<MenuItem>> items;
    // The items stand at x 600, 700 and 800 and are 50 wide, so a tap at 800 (775 to 825) can hit
    // the last one alone.
    for (int i = 0; i < 3; ++i) {
        Ptr<MenuItem> item = MenuItem::create([&](Ref* sender) { senders.push_back(sender); });
        item->setContentSize(Size(50, 50));
        item->setPosition(Vec2(600 + 100 * i, 300));
        item->setTag(i);
        items.push_back(item);
    }
    // The null entry takes up no place in the order: the three items get z-orders 0, 1 and 2, not
    // 0, 2 and 3.
    Ptr<Menu> row = Menu::createWithArray({items[0], nullptr, items[1], items[2]});
    row->setPosition(Vec2::ZERO);
    scene->addChild(row);
    tap(Vec2(800, 300));
    ASSERT_EQ(senders.size(), 1u);
    EXPECT_EQ(senders[0], items[2].get());
    EXPECT_EQ(static_cast<Node*>(items[2])->getTag(), 2);
    EXPECT_EQ(items[2]->getLocalZOrder(), 2) << "items are added in order, null ones skipped";
}

TEST_F(MenuTest, CascadesColourAndOpacityToItems) {
    menu->setOpacity(128);
    menu->setColor(Color3B(100, 100, 100));
    // Nothing is set on the items themselves; the displayed values come down from the menu.
    EXPECT_EQ(a->getDisplayedOpacity(), 128);
    EXPECT_EQ(b->getDisplayedColor(), Color3B(100, 100, 100));
}

// Callbacks that tear things down while the menu is still delivering the touch; under the
// sanitizers these catch any use of what they freed.
TEST_F(MenuTest, CallbacksMayDestroyTheMenuTheItemOrTheScene) {
    struct Case {
        const char* name;
        std::function<void()> mischief;
    };
    // Most cases also drop the fixture's own references to what they remove, because these would
    // keep the objects alive and hide a use after destruction.
    const std::vector<Case> cases = {
        {"removes the menu",
         [this] {
             menu->removeFromParent();
             menu = nullptr;
         }},
        {"removes the item",
         [this] {
             a->removeFromParent();
             a = nullptr;
         }},
        {"replaces its own callback",
         [this] {
             a->setCallback(nullptr);
             a = nullptr;
         }},
        {"replaces the scene",
         [this] {
             Director::getInstance()->replaceScene(Scene::create());
             scene = nullptr;
             menu = nullptr;
             a = nullptr;
             b = nullptr;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case may have destroyed the scene, the menu or an item, so each one starts
        // from a new fixture.
        TearDown();
        SetUp();
        bool called = false;
        // The sender is compared before the mischief, which may set `a` to null. Writing `called`
        // afterwards goes through a reference captured by the callback, so it also tests that the
        // callback object outlives its own removal.
        a->setCallback([&](Ref* sender) {
            EXPECT_EQ(sender, a.get());
            c.mischief();
            called = true;  // the callback goes on after the mischief
        });
        tap(ON_A);
        Director::getInstance()->stepFrame();
        EXPECT_TRUE(called);
        // The menu (if any is left) waits for the next finger.
        if (menu) {
            EXPECT_EQ(menu->getState(), Menu::State::Waiting);
        }
    }
}

// Leaving the scene unselects A at once, and the lift that follows has no one to deliver to. The
// menu must then accept a new touch when it is added again, not wait for the old one.
TEST_F(MenuTest, MenuLeavingMidTouchForgetsTheFinger) {
    Director::getInstance()->handleTouchBegan(0, ON_A);
    menu->removeFromParentAndCleanup(false);
    EXPECT_FALSE(a->isSelected());
    Director::getInstance()->handleTouchEnded(0, ON_A);
    scene->addChild(menu);
    trace.clear();
    tap(ON_B);
    EXPECT_EQ(trace, (Trace{"B+", "B-", "B!"}));
}

// The menu drops a removed item without unselecting it, so the trace has no "A-". The finger still
// belongs to the menu, and moving onto B selects it as usual.
TEST_F(MenuTest, RemovingTheSelectedItemKeepsTrackingTheFinger) {
    Director::getInstance()->handleTouchBegan(0, ON_A);
    menu->removeChild(a);
    EXPECT_EQ(menu->getSelectedItem(), nullptr);
    Director::getInstance()->handleTouchMoved(0, ON_B);
    Director::getInstance()->handleTouchEnded(0, ON_B);
    EXPECT_EQ(trace, (Trace{"A+", "B+", "B-", "B!"}));
}
