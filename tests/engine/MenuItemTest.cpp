/*
 * Checks how menu items show their state: sprite and image items swap pictures, toggles step
 * through sub-items, and text items change scale and colour. The fixture starts a fresh scene on
 * the shared Director for each test, so that taps and stepped frames reach the items as they would
 * in a running game. Taps go through the Director and a Menu, while other state changes are made
 * on the item directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LogCapture.h"
#include "PictureTestSupport.h"
#include "TempDir.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Menu.h"
#include "engine/MenuItemFont.h"
#include "engine/MenuItemImage.h"
#include "engine/MenuItemSprite.h"
#include "engine/MenuItemToggle.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

using namespace rv;

namespace {

// Has a size but draws nothing, which is enough for tests that look at size, parent and
// visibility.
Ptr<Node> blankPicture(float width, float height) {
    Ptr<Node> node = Node::create();
    node->setContentSize(Size(width, height));
    return node;
}

class MenuItemTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The Director is shared by the whole process, so it is reset both before and after a test
        // to keep scenes from leaking between them.
        Director::getInstance()->reset();
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override { Director::getInstance()->reset(); }

    // Puts `item` in a menu at the origin and taps its centre.
    void tapInMenu(MenuItem* item) {
        // The menu is made on the first tap and reused on later ones. It is moved to the origin so
        // that the item's position, relative to the menu, is also the point to touch.
        if (!item->getParent()) {
            Ptr<Menu> menu = Menu::createWithItem(item);
            menu->setPosition(Vec2::ZERO);
            scene->addChild(menu);
        }
        Director::getInstance()->handleTouchBegan(0, item->getPosition());
        Director::getInstance()->handleTouchEnded(0, item->getPosition());
    }

    Ptr<Scene> scene;
};

}  // namespace

TEST_F(MenuItemTest, SpriteItemShowsThePictureOfItsState) {
    struct Case {
        const char* name;
        bool withSelected, withDisabled, enabled, pressed;
        const char* shown;  // "normal", "selected" or "disabled"
    };
    const std::vector<Case> cases = {
        {"at rest", true, true, true, false, "normal"},
        {"pressed", true, true, true, true, "selected"},
        {"pressed, no pressed picture", false, true, true, true, "normal"},
        {"disabled", true, true, false, false, "disabled"},
        {"disabled, no disabled picture", true, false, false, false, "normal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ptr<Node> normal = blankPicture(40, 20), selected = blankPicture(44, 22),
                  disabled = blankPicture(40, 20);
        Ptr<MenuItemSprite> item = MenuItemSprite::create(normal, c.withSelected ? selected.get() : nullptr,
                                                          c.withDisabled ? disabled.get() : nullptr, nullptr);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->getContentSize(), Size(40, 20)) << "the normal picture's size";
        item->setEnabled(c.enabled);
        if (c.pressed) item->selected();
        // Names are joined, so two pictures showing at once would give "normalselected" and fail.
        // The parent check leaves out pictures that were not handed to this item, which are
        // visible but belong to no one.
        std::string shown;
        for (auto [node, name] : {std::pair<Node*, const char*>{normal, "normal"},
                                  {selected, "selected"},
                                  {disabled, "disabled"}})
            if (node->getParent() == item.get() && node->isVisible()) shown += name;
        EXPECT_EQ(shown, c.shown);
        // Whatever state the case set up, releasing and enabling the item must bring the normal
        // picture back.
        item->unselected();
        item->setEnabled(true);
        EXPECT_TRUE(normal->isVisible());
    }
}

TEST_F(MenuItemTest, ImageItemFromFilesAndFrames) {
    TempDir dir;
    // With the temporary directory as search path, the bare file names below are found there.
    FileUtils::getInstance()->setSearchPaths({dir.path()});
    SDL_Surface* surface = picture::blank(40, 20);
    picture::savePng(surface, dir.file("button.png"));
    Texture2D* texture = TextureCache::getInstance()->addImage("button.png");
    SpriteFrameCache::getInstance()->addSpriteFrame(SpriteFrame::create(texture), "btn_frame.png");

    Ptr<MenuItemImage> fromFiles = MenuItemImage::create("button.png", "button.png", nullptr);
    ASSERT_NE(fromFiles, nullptr);
    EXPECT_EQ(fromFiles->getContentSize(), Size(40, 20));
    EXPECT_NE(fromFiles->getSelectedImage(), nullptr);
    EXPECT_EQ(fromFiles->getDisabledImage(), nullptr);

    Ptr<MenuItemImage> fromFrames =
        MenuItemImage::createWithSpriteFrameName("btn_frame.png", "", "", nullptr);
    ASSERT_NE(fromFrames, nullptr);
    EXPECT_EQ(fromFrames->getContentSize(), Size(40, 20));
    EXPECT_EQ(fromFrames->getSelectedImage(), nullptr) << "an empty name means no picture";

    LogCapture log;
    Ptr<MenuItemImage> missing = MenuItemImage::create("missing.png", "", nullptr);
    ASSERT_NE(missing, nullptr) << "a missing picture leaves an empty item, not a crash";
    EXPECT_EQ(missing->getContentSize(), Size::ZERO);
    EXPECT_TRUE(log.contains("missing.png"));

    // Both caches outlive the test, so the picture and its frame are taken out again.
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    TextureCache::getInstance()->removeAllTextures();
}

TEST_F(MenuItemTest, ToggleAdvancesBeforeItsCallbackAndWraps) {
    std::vector<unsigned> seen;
    int subItemCalls = 0;
    std::vector<Ptr<MenuItem>> states;
    for (int i = 0; i < 3; ++i) {
        states.push_back(MenuItem::create([&](Ref*) { ++subItemCalls; }));
        // The heights are 40, 50 and 60, so the toggle's content size tells which state it has
        // taken on.
        states.back()->setContentSize(Size(60, 40 + 10 * i));
    }
    // Declared ahead of its creation because the callback captures it by reference; it is filled
    // in before the first tap can run the callback.
    Ptr<MenuItemToggle> toggle;
    toggle = MenuItemToggle::createWithCallback(
        [&](Ref* sender) {
            EXPECT_EQ(sender, toggle.get());
            seen.push_back(toggle->getSelectedIndex());
        },
        states[0], states[1], states[2]);
    ASSERT_NE(toggle, nullptr);
    toggle->setPosition(Vec2(300, 300));
    // The toggle starts at 0 and the callback reads the index after the step, so four taps record
    // 1, 2, 0 (wrapped) and 1.
    for (int i = 0; i < 4; ++i) tapInMenu(toggle);

    EXPECT_EQ(seen, (std::vector<unsigned>{1, 2, 0, 1}));
    EXPECT_EQ(subItemCalls, 0) << "sub-items' own callbacks are not called";
    EXPECT_EQ(toggle->getSelectedItem(), states[1].get());
    EXPECT_EQ(states[1]->getParent(), toggle.get());
    EXPECT_EQ(states[0]->getParent(), nullptr) << "only the shown state is a child";
    EXPECT_EQ(toggle->getContentSize(), Size(60, 50));

    LogCapture log;
    // Valid indices are 0 to 2. An index out of range is logged and leaves the current state, 1,
    // in place.
    toggle->setSelectedIndex(3);
    EXPECT_EQ(toggle->getSelectedIndex(), 1u);
    EXPECT_TRUE(log.contains("index 3"));
    toggle->setSelectedIndex(0);
    EXPECT_EQ(toggle->getSelectedItem(), states[0].get());

    toggle->selected();
    EXPECT_TRUE(states[0]->isSelected()) << "pressing passes on to the shown state";
    toggle->unselected();
    // Enabling and disabling reach the hidden states too: state 2 is not a child of the toggle at
    // this point, yet it is disabled with it.
    toggle->setEnabled(false);
    EXPECT_FALSE(states[2]->isEnabled());
}

// Two lists are refused with a null result: an empty one, and one with an item that already has a
// parent.
TEST_F(MenuItemTest, ToggleRefusesBadSubItems) {
    LogCapture log;
    EXPECT_EQ(MenuItemToggle::createWithCallback(nullptr, std::vector<MenuItem*>{}), nullptr);
    Ptr<MenuItem> taken = MenuItem::create();
    scene->addChild(taken);
    EXPECT_EQ(MenuItemToggle::createWithCallback(nullptr, MenuItem::create(), taken), nullptr);
    EXPECT_TRUE(log.contains("MenuItemToggle"));
}

TEST_F(MenuItemTest, TextItemsUseTheMenuFontAndGrowWhilePressed) {
    EXPECT_EQ(MenuItemFont::getFontName(), "Arial");
    EXPECT_EQ(MenuItemFont::getFontSize(), 32);
    // The size is a global setting read when an item is created, so the item keeps 20 after the
    // setting goes back to 32. It must go back, since other items would take it over and the
    // checks above expect 32.
    MenuItemFont::setFontSize(20);
    Ptr<MenuItemFont> item = MenuItemFont::create("退出");
    MenuItemFont::setFontSize(32);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getLabel()->getSystemFontSize(), 20);
    EXPECT_EQ(item->getLabel()->getSystemFontName(), "Arial");
    EXPECT_EQ(item->getString(), "退出");
    EXPECT_EQ(item->getContentSize(), item->getLabel()->getContentSize());

    // The scale changes over several frames, so the item has to be in the running scene for
    // stepFrame to advance it.
    scene->addChild(item);
    // Starting from a scale other than 1 shows that the growth builds on the item's own scale: 0.5
    // goes to 0.6 and returns to 0.5. Six frames are enough for each change to finish.
    item->setScale(0.5f);
    item->selected();
    for (int i = 0; i < 6; ++i) Director::getInstance()->stepFrame();
    EXPECT_FLOAT_EQ(item->getScale(), 0.6f);
    item->unselected();
    for (int i = 0; i < 6; ++i) Director::getInstance()->stepFrame();
    EXPECT_FLOAT_EQ(item->getScale(), 0.5f);

    // The greying is applied to the label inside the item, and enabling the item makes it white
    // again.
    item->setEnabled(false);
    EXPECT_EQ(item->getLabel()->getColor(), Color3B(126, 126, 126));
    item->setEnabled(true);
    EXPECT_EQ(item->getLabel()->getColor(), Color3B::WHITE);
}
