/*
 * Builds a menu of developer entries and applies the number typed for one of them to the running
 * game. An entry's position in entryNames is also its menu tag, its Entry value and the tag of the
 * confirm button, and that number carries the choice from the menu through the pop-up to
 * btnSureToChangeClicked. One pop-up layer, found by its tag, is refilled for each entry; editBox
 * points into it and is cleared whenever its contents go. Player values are changed in memory
 * first and saved once the action has succeeded.
 */
#include "BackGroundScene.h"

#include <climits>
#include <cstdlib>

#include "EventLayer.h"
#include "GameManager.h"
#include "MapScene.h"
#include "MovieStoryLayer.h"
#include "OstClass.h"
#include "PlayerInfo.h"
#include "QNMenuItemScale.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListener.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItemFont.h"
#include "engine/MenuItemLabel.h"
#include "engine/Scale9Sprite.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "testDocuments.h"

namespace {

constexpr int kEntriesPerRow = 5;
// Above the pop-up's z of 1, so a story or animation plays over the panel.
constexpr int kPlayOnTopZ = 100;

rv::Size visibleSize() { return rv::Director::getInstance()->getVisibleSize(); }

// A null sender, or one that is not a node, gives INVALID_TAG; the cast covers both.
int tagOf(rv::Ref* sender) {
    auto* node = dynamic_cast<rv::Node*>(sender);
    return node ? node->getTag() : rv::Node::INVALID_TAG;
}

// A picture button from the shared sheet, or a text button when the frame is missing: a pop-up
// that swallows every touch must always keep a way out.
rv::Ptr<rv::MenuItem> button(const std::string& frame, const std::string& text,
                             const rv::MenuItem::Callback& callback) {
    rv::Ptr<QNMenuItemScale> item = QNMenuItemScale::createWithSpriteFrameName(frame, "", "", callback);
    // The width is tested as well as the pointer: an item without a size could not be tapped.
    if (item && item->getContentSize().width > 0) return item;
    rv::log("BackGroundScene: frame %s is missing; a text button takes its place", frame.c_str());
    return rv::MenuItemLabel::create(rv::Label::createWithSystemFont(text, "Arial", 30), callback);
}

}  // namespace

rv::Ptr<rv::Scene> BackGroundScene::createScene() {
    auto scene = rv::Scene::create();
    // A failed panel is logged and leaves an empty scene, so the caller gets a scene in either
    // case.
    if (auto layer = create()) {
        scene->addChild(layer);
    } else {
        rv::log("BackGroundScene: the panel could not be built");
    }
    return scene;
}

rv::Ptr<BackGroundScene> BackGroundScene::create() {
    rv::Ptr<BackGroundScene> layer(new BackGroundScene());
    if (!layer->init()) return nullptr;
    return layer;
}

BackGroundScene::~BackGroundScene() { rv::log("~BackGroundScene"); }

bool BackGroundScene::init() {
    if (!ParentLayer::init()) return false;
    rv::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("common/common.plist");
    const rv::Size visible = visibleSize();

    rv::Ptr<rv::Label> title = rv::Label::createWithSystemFont("我是作弊器呀", "Arial", 40);
    const float titleY = visible.height - title->getContentSize().height;
    title->setPosition(visible.width * 0.5f, titleY);
    addChild(title);

    // The order must match the Entry enum: the index becomes the tag, and showChangeAttributeLayer
    // uses it again to find the caption.
    entryNames = {"事件", "动画", "金币", "体力", "星星", "开启章节", "事件检测", "找东西资源检测"};

    rv::Ptr<rv::Menu> menu = rv::Menu::create();
    menu->setPosition(0, 0);
    addChild(menu);
    for (int i = 0; i < static_cast<int>(entryNames.size()); ++i) {
        rv::Ptr<rv::MenuItemFont> item = rv::MenuItemFont::create(
            entryNames[i].asString(), [this](rv::Ref* sender) { btnStartChangeClicked(sender); });
        // Five to a row, at 10, 30, 50, 70 and 90 percent of the width, each row 10 percent of the
        // height lower. Entry 6 is in column 1 of row 1, at 0.3 of the width and 0.7 of the
        // height.
        item->setPosition(visible.width * ((i % kEntriesPerRow) * 0.2f + 0.1f),
                          visible.height * (0.8f - (i / kEntriesPerRow) * 0.1f));
        item->setTag(i);
        menu->addChild(item);
    }
    rv::Ptr<rv::MenuItemFont> quit = rv::MenuItemFont::create(
        "退出", [](rv::Ref*) { rv::Director::getInstance()->replaceScene(MapScene::createScene()); });
    quit->setPosition(visible.width * 0.9f, titleY);
    menu->addChild(quit);
    return true;
}

void BackGroundScene::btnStartChangeClicked(rv::Ref* sender) {
    const int tag = tagOf(sender);
    if (tag == kCheckEvents) {
        testDocuments::getInstance()->testEvent();
    } else if (tag == kCheckHideAndSeek) {
        testDocuments::getInstance()->testHideAndSeekPlist();
    } else if (tag >= kEvent && tag <= kOpenChapter) {
        showChangeAttributeLayer(tag);
    }
}

void BackGroundScene::showChangeAttributeLayer(int index) {
    if (index < kEvent || index > kOpenChapter) {
        rv::log("BackGroundScene: entry %d asks for no number", index);
        return;
    }
    // A pop-up still open is emptied and used again, so there is never a second touch-blocking
    // layer from here.
    rv::Node* popLayer = getChildByTag(kPopLayerTag);
    if (!popLayer) {
        rv::Ptr<rv::Layer> created = createPopLayer();
        addChild(created, 1);
        popLayer = created;
    }
    popLayer->removeAllChildren();
    // The old box went with the children just removed, and this plain pointer does not keep it
    // alive.
    editBox = nullptr;

    const rv::Size visible = visibleSize();
    // Without its picture the panel keeps a pop-up's size, so the box and buttons stay usable.
    rv::Ptr<rv::Sprite> panel = OstClass::createSpriteOrStandIn("common/pop_1.png", rv::Size(600, 380));
    panel->setPosition(visible.width / 2, visible.height / 2);
    popLayer->addChild(panel, 0, kPanelTag);
    const rv::Size size = panel->getBoundingBox().size;

    rv::Ptr<rv::Label> caption = rv::Label::createWithSystemFont(entryNames[index].asString(), "Arial", 36);
    caption->setColor(rv::Color3B::WHITE);
    caption->setPosition(size.width * 0.5f, size.height * 0.8f);
    panel->addChild(caption);

    rv::Ptr<rv::Scale9Sprite> boxBackground = rv::Scale9Sprite::create("common/banner_1.png");
    rv::Ptr<rv::EditBox> box = rv::EditBox::create(rv::Size(400, 60), boxBackground);
    box->setReturnType(rv::EditBox::KeyboardReturnType::DONE);
    box->setDelegate(this);
    box->setPosition(size.width * 0.5f, size.height * 0.48f);
    panel->addChild(box);
    editBox = box;

    rv::Ptr<rv::MenuItem> cancel = button("btn_cancel.png", "取消", [this](rv::Ref*) { closePopLayer(); });
    cancel->setPosition(size.width * 0.3f, size.height * 0.2f);
    rv::Ptr<rv::MenuItem> confirm =
        button("btn_confirm.png", "确定", [this](rv::Ref* sender) { btnSureToChangeClicked(sender); });
    confirm->setPosition(size.width * 0.7f, size.height * 0.2f);
    // The tag is how the confirm callback learns which entry the number is for.
    confirm->setTag(index);
    rv::Ptr<rv::Menu> menu = rv::Menu::create(cancel.get(), confirm.get());
    menu->setPosition(0, 0);
    panel->addChild(menu);
}

rv::Ptr<rv::Layer> BackGroundScene::createPopLayer() {
    rv::Ptr<rv::Layer> layer = rv::Layer::create();
    layer->setTag(kPopLayerTag);
    rv::Ptr<rv::EventListenerTouchOneByOne> listener = rv::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // Returning true claims the touch, and with swallowing on it goes no further; both are needed
    // to keep the entries below from reacting.
    listener->onTouchBegan = [](rv::Touch*, rv::Event*) { return true; };
    rv::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                              layer);
    return layer;
}

// The return statements skip the saving and closing at the end: a refused chapter leaves the
// pop-up open for another number. An event or animation that cannot be made adds nothing, yet the
// pop-up still closes.
void BackGroundScene::btnSureToChangeClicked(rv::Ref* sender) {
    const int tag = tagOf(sender);
    rv::log("tag = %d", tag);
    const int value = editBox ? readNumber(editBox->getText()) : 0;
    switch (tag) {
        case kEvent:
            if (auto layer = EventLayer::createEventLayer(value)) addChild(layer, kPlayOnTopZ);
            break;
        case kMovie:
            if (auto layer = MovieStoryLayer::createLayer(value)) addChild(layer, kPlayOnTopZ);
            break;
        case kGold:
            playerInfo->gold = rv::Variant(value);
            break;
        case kPower:
            playerInfo->power = rv::Variant(value);
            break;
        case kStars:
            playerInfo->starNum = rv::Variant(value);
            break;
        case kOpenChapter:
            if (!openChapter(value)) return;
            break;
        default:
            return;
    }
    playerInfo->saveProfile();
    // Comes last because it removes the button whose callback is running; tag and value have been
    // read by then.
    closePopLayer();
}

// Works in two steps: records are created if the chapter has none, then each locked level is
// unlocked. The profile is not saved here; btnSureToChangeClicked does that when the result is
// true.
bool BackGroundScene::openChapter(int chapter) {
    if (chapter > kHighestChapter) return false;
    const std::string key = std::to_string(chapter);
    const auto details = gameManager->chapterDetailsMap.find(key);
    // The number of levels is the number of entries in the chapter's details, and 0 when the
    // chapter is not listed. The loop below takes them as numbered from 1.
    const int levels = details == gameManager->chapterDetailsMap.end()
                           ? 0
                           : static_cast<int>(details->second.asValueMap().size());
    // A record of no levels would put an empty chapter on the map; chapter 0 does not exist.
    if (chapter < 1 || levels == 0) {
        rv::log("BackGroundScene: chapter %d has no levels in chapterDetails.plist; nothing is opened",
                chapter);
        return false;
    }
    // Done just for a chapter without records, so progress already made in an open chapter is
    // kept.
    if (!playerInfo->chapterMessageMap.count(key)) playerInfo->openNewChapter(rv::Variant(chapter), levels);
    for (int level = 1; level <= levels; ++level) {
        rv::VariantMap record = playerInfo->getLevelMessage(rv::Variant(chapter), rv::Variant(level));
        const auto locked = record.find("locked");
        // Levels that are already open, or whose record has no "locked" field, are left untouched.
        if (locked == record.end() || locked->second.asInt() != 1) continue;
        locked->second = rv::Variant(0);
        // The record is a local copy, so the change counts only once it is written back here.
        playerInfo->changeChapter(rv::Variant(chapter), rv::Variant(level), record);
    }
    return true;
}

// Clears editBox before the layer that holds the box is removed. With no pop-up open it does
// nothing more.
void BackGroundScene::closePopLayer() {
    editBox = nullptr;
    if (rv::Node* popLayer = getChildByTag(kPopLayerTag)) popLayer->removeFromParent();
}

// strtol skips leading blanks, accepts a sign and stops at the first other character: "12abc"
// gives 12 and "" gives 0. Where long is wider than int the two tests do the clamping, so
// "3000000000" becomes 2147483647.
int BackGroundScene::readNumber(const std::string& text) {
    const long number = std::strtol(text.c_str(), nullptr, 10);
    if (number > INT_MAX) return INT_MAX;
    if (number < INT_MIN) return INT_MIN;
    return static_cast<int>(number);
}

// Whatever the box held is dropped each time editing starts, so confirming after an empty edit
// reads as 0.
void BackGroundScene::editBoxEditingDidBegin(rv::EditBox* box) {
    box->setPlaceHolder("");
    box->setText("");
}

void BackGroundScene::editBoxEditingDidEnd(rv::EditBox* /*box*/) {}

void BackGroundScene::editBoxTextChanged(rv::EditBox* /*box*/, const std::string& /*text*/) {}

// Return does not apply the number; that takes the confirm button, which reads the box itself.
void BackGroundScene::editBoxReturn(rv::EditBox* /*box*/) { rv::log("return"); }
