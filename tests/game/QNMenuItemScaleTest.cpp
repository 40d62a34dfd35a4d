// The picture button: grows while pressed unless it has a pressed picture, greys when disabled.
#include <gtest/gtest.h>

#include "LogCapture.h"
#include "QNMenuItemScale.h"
#include "ScreenTestSupport.h"
#include "engine/Menu.h"

namespace {

// Items are pressed through a real menu, and `presses` counts how often their callback ran.
class QNMenuItemScaleTest : public ScreenTest {
protected:
    // The base SetUp comes first. The pictures must be written before a test creates an item from
    // their names.
    void SetUp() override {
        ScreenTest::SetUp();
        writePicture("btn.png", 80, 40);
        writePicture("btn_down.png", 80, 40);
        writePicture("btn_off.png", 80, 40);
    }
    // Puts `item` in a menu at the origin at (300, 300).
    void show(QNMenuItemScale* item) {
        // With the menu at the origin, the item's position is also the screen point that the tests
        // touch.
        item->setPosition(300, 300);
        rv::Ptr<rv::Menu> menu = rv::Menu::createWithItem(item);
        menu->setPosition(0, 0);
        scene->addChild(menu);
    }
    rv::MenuItem::Callback count() {
        return [this](rv::Ref*) { ++presses; };
    }
    int presses = 0;
};

}  // namespace

TEST_F(QNMenuItemScaleTest, GrowsWhilePressedOnlyWithoutAPressedPicture) {
    struct Case {
        const char* pressed;
        float heldScale;
        bool showsPressedPicture;
    };
    for (const Case& c : {Case{"", 1.2f, false}, Case{"btn_down.png", 1.0f, true}}) {
        SCOPED_TRACE(c.pressed);
        // Both cases share one counter, so it starts again for each.
        presses = 0;
        rv::Ptr<QNMenuItemScale> item = QNMenuItemScale::create("btn.png", c.pressed, "", count());
        show(item);
        // The finger stays down while ten frames run, which lets the growth finish at its full 1.2
        // before the scale is read.
        rv::Director::getInstance()->handleTouchBegan(0, {300, 300});
        step(10);
        EXPECT_FLOAT_EQ(item->getScale(), c.heldScale);
        // The normal picture gives way only when there is a pressed one to show in its place.
        EXPECT_EQ(item->getNormalImage()->isVisible(), !c.showsPressedPicture);
        rv::Director::getInstance()->handleTouchEnded(0, {300, 300});
        step(10);
        EXPECT_FLOAT_EQ(item->getScale(), 1.0f);
        EXPECT_TRUE(item->getNormalImage()->isVisible());
        EXPECT_EQ(presses, 1);
        // Removes the whole menu, as otherwise the next case would have two items under the same
        // finger.
        item->getParent()->removeFromParent();
    }
}

TEST_F(QNMenuItemScaleTest, DisabledShowsItsGreyOrOwnPictureAndDoesNothing) {
    // Without a name for the disabled picture the item makes a grey one itself; with a name it
    // uses that picture.
    rv::Ptr<QNMenuItemScale> grey = QNMenuItemScale::create("btn.png", "", "", count());
    ASSERT_NE(grey->getDisabledImage(), nullptr);
    EXPECT_EQ(grey->getDisabledImage()->getClassName(), "GreySprite");
    rv::Ptr<QNMenuItemScale> own = QNMenuItemScale::create("btn.png", "btn_down.png", "btn_off.png", count());
    EXPECT_EQ(own->getDisabledImage()->getDescriptionDetail(), "btn_off.png");

    show(own);
    own->setEnabled(false);
    EXPECT_TRUE(own->getDisabledImage()->isVisible());
    tap({300, 300});
    // The tap goes through the menu, while this call goes round it, so the item itself must refuse
    // to grow or change its picture.
    own->selected();  // even when asked directly
    step(10);
    EXPECT_FLOAT_EQ(own->getScale(), 1.0f);
    EXPECT_TRUE(own->getDisabledImage()->isVisible());
    EXPECT_FALSE(own->getSelectedImage()->isVisible());
    EXPECT_EQ(presses, 0);
}

TEST_F(QNMenuItemScaleTest, FramesOfASheetAndMissingPictures) {
    writeAtlas("sheet.plist", {"a.png", "b.png"});
    // The frames must be in the cache before an item can be made from their names.
    rv::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist");
    rv::Ptr<QNMenuItemScale> item = QNMenuItemScale::createWithSpriteFrameName("a.png", "", "", count());
    EXPECT_EQ(item->getContentSize(), rv::Size(40, 40));
    EXPECT_EQ(item->getDisabledImage()->getClassName(), "GreySprite");
    // A missing pressed picture stays null and gets no substitute, unlike the disabled one.
    EXPECT_EQ(item->getSelectedImage(), nullptr);

    // A one-character name means "none", as the empty one does.
    item = QNMenuItemScale::createWithSpriteFrameName("a.png", "x", "y", count());
    EXPECT_EQ(item->getSelectedImage(), nullptr);
    EXPECT_EQ(item->getDisabledImage()->getClassName(), "GreySprite");

    // Must exist before the item is created, to catch the message logged during creation.
    LogCapture log;
    rv::Ptr<QNMenuItemScale> missing = QNMenuItemScale::createWithSpriteFrameName("gone.png", "", "", count());
    // An unknown frame still gives an item, of size zero, so callers get no null pointer.
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->getContentSize(), rv::Size(0, 0));
    EXPECT_TRUE(log.contains("gone.png"));
}
