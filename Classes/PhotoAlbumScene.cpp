/*
 * Builds the album screen from a plist of picture numbers and runs the viewer that opens over it.
 * The number travels as the thumbnail's tag: a tap takes it from there into currentPhotoID, which
 * names the file to show and later the one to save. Whether a thumbnail can be tapped is settled
 * once, from the profile's photoEventVec, while the strip is built. The viewer hangs wholly on
 * bigPhotoMask, and that pointer is also the state of the screen: set means a picture is open,
 * null means the next tap may open one.
 */
#include "PhotoAlbumScene.h"

#include "GameManager.h"
#include "MapScene.h"
#include "Norvik_android.h"
#include "OstClass.h"
#include "PlayerInfo.h"
#include "QNMenuItemScale.h"
#include "QNScrollviewMenu.h"
#include "engine/Director.h"
#include "engine/FadeIn.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/PlistReader.h"
#include "engine/ScaleTo.h"
#include "engine/Sequence.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"

namespace {

// Centred on the screen by initUI(). At a visible height of 640 the strip runs from 320 - 256 = 64
// to 576, exactly between the two banners of 64.
constexpr float kStripHeight = 512;
constexpr float kThumbnailSpacing = 168;
constexpr float kBannerHeight = 64;
// One picture shared by all locked thumbnails, so the destructor drops it once and not per photo.
constexpr const char* kLockedThumbnail = "cg/btn_cg_clock.png";

std::string thumbnailFile(int photo) { return "cg/btn_cg_" + std::to_string(photo) + ".png"; }
std::string pictureFile(int photo) { return "cg/cg_" + std::to_string(photo) + ".jpg"; }

// A banner strip; without its picture an empty strip of the same place keeps what sits on it.
rv::Ptr<rv::Sprite> createBanner(float width) {
    return OstClass::createSpriteOrStandIn("common/banner_1.png", rv::Size(width, kBannerHeight));
}

// Pops a button in from nearly nothing with a short overshoot.
void popIn(rv::Node* button) {
    // The three steps take 0.2 + 0.05 + 0.03 = 0.28 s and end on exactly 1, so the button keeps
    // its natural size.
    button->setScale(0.1f);
    button->runAction(rv::Sequence::create(rv::ScaleTo::create(0.2f, 1.1f), rv::ScaleTo::create(0.05f, 0.95f),
                                           rv::ScaleTo::create(0.03f, 1.0f)));
}

}  // namespace

rv::Ptr<rv::Scene> PhotoAlbumScene::createScene() {
    rv::Ptr<PhotoAlbumScene> layer = create();
    if (!layer) return nullptr;
    rv::Ptr<rv::Scene> scene = rv::Scene::create();
    scene->addChild(layer);
    return scene;
}

rv::Ptr<PhotoAlbumScene> PhotoAlbumScene::create() {
    rv::Ptr<PhotoAlbumScene> layer(new PhotoAlbumScene());
    if (!layer->init()) return nullptr;
    return layer;
}

PhotoAlbumScene::~PhotoAlbumScene() {
    rv::log("~PhotoAlbumScene");
    // The album's pictures are large and seen nowhere else in this form: let them go.
    rv::TextureCache* textures = rv::TextureCache::getInstance();
    textures->removeTextureForKey(kLockedThumbnail);
    // Goes by the full list, not by what was opened. The keys must come from the same two
    // functions that name the files when they are loaded.
    for (const rv::Variant& photo : totalPhotoIDVec) {
        textures->removeTextureForKey(thumbnailFile(photo.asInt()));
        textures->removeTextureForKey(pictureFile(photo.asInt()));
    }
}

bool PhotoAlbumScene::init() {
    if (!ParentLayer::init()) return false;
    currentPhotoID = 0;
    // Must come before initUI(), which takes both the strip's width and its thumbnails from this
    // list.
    totalPhotoIDVec = rv::PlistReader::readList("totalPhotoID.plist");
    initUI();
    return true;
}

void PhotoAlbumScene::initUI() {
    rv::Size visible = rv::Director::getInstance()->getVisibleSize();

    rv::Ptr<rv::Sprite> background = rv::Sprite::create("level/bg_3.png");
    if (background) {
        background->setPosition(visible.width / 2, visible.height / 2);
        addChild(background);
    }
    rv::Ptr<rv::Sprite> topBanner = createBanner(visible.width);
    topBanner->setPosition(visible.width / 2, visible.height - kBannerHeight / 2);
    addChild(topBanner);
    rv::Ptr<rv::Sprite> bottomBanner = createBanner(visible.width);
    bottomBanner->setFlippedX(true);
    bottomBanner->setPosition(visible.width / 2, kBannerHeight / 2);
    addChild(bottomBanner);

    rv::Ptr<rv::ScrollView> strip = rv::ScrollView::create(rv::Size(visible.width, kStripHeight), initContainerNode());
    strip->setPosition(0, visible.height / 2 - kStripHeight / 2);
    // The width leaves the same 108 between the outer thumbnails' centres and both ends. With
    // three pictures it is 168 * 3 + 48 = 552 and the centres lie at 108, 276 and 444, the last
    // one 108 short of the end.
    strip->setContentSize(
        rv::Size(kThumbnailSpacing * static_cast<float>(totalPhotoIDVec.size()) + 48, kStripHeight));
    strip->setDelegate(this);
    strip->setDirection(rv::ScrollView::Direction::Horizontal);
    strip->setContentOffset(rv::Vec2::ZERO);
    strip->setBounceable(false);
    addChild(strip);

    rv::Ptr<QNMenuItemScale> back = QNMenuItemScale::createWithSpriteFrameName(
        "btn_back.png", "", "", [](rv::Ref*) { rv::Director::getInstance()->replaceScene(MapScene::createScene()); });
    // In the banner's own coordinates, since the menu is its child: 32 is half the banner's
    // height, and 1016 is fixed whatever the screen's width.
    back->setPosition(1016, 32);
    rv::Ptr<rv::Menu> menu = rv::Menu::createWithItem(back);
    menu->setPosition(0, 0);
    bottomBanner->addChild(menu);
}

rv::Ptr<rv::Node> PhotoAlbumScene::initContainerNode() {
    rv::Ptr<rv::Node> container = rv::Node::create();
    rv::Ptr<QNScrollviewMenu> menu = QNScrollviewMenu::create();
    menu->setPosition(0, 0);
    container->addChild(menu);

    const rv::VariantList& unlocked = gameObject.playerInfo->photoEventVec;
    for (size_t i = 0; i < totalPhotoIDVec.size(); ++i) {
        int photo = totalPhotoIDVec[i].asInt();
        // Looked up once per build: a picture unlocked later shows when the screen is built again.
        bool isUnlocked = OstClass::containsValueVector(unlocked, totalPhotoIDVec[i]);
        std::string picture = isUnlocked ? thumbnailFile(photo) : kLockedThumbnail;
        rv::Ptr<QNMenuItemScale> thumbnail =
            QNMenuItemScale::create(picture, "", picture, [this](rv::Ref* sender) { photoItemClicked(sender); });
        thumbnail->setEnabled(isUnlocked);
        // photoItemClicked() has nothing but the sender to go by, so the tag must be the picture's
        // number and not its index in the strip.
        thumbnail->setTag(photo);
        thumbnail->setAnchorPoint(rv::Vec2::ANCHOR_MIDDLE);
        thumbnail->setPosition(kThumbnailSpacing * static_cast<float>(i) + 108, kStripHeight / 2);
        menu->addChild(thumbnail, static_cast<int>(i));
    }
    return container;
}

void PhotoAlbumScene::photoItemClicked(rv::Ref* thumbnail) {
    auto* item = dynamic_cast<rv::Node*>(thumbnail);
    // A tap that comes while a picture is open is dropped; a second mask would overwrite the
    // pointer to the first, which could then no longer be closed.
    if (!item || bigPhotoMask) return;
    // Loaded before anything is changed: if the file is missing, currentPhotoID and the screen
    // stay as they were.
    rv::Ptr<rv::Sprite> picture = rv::Sprite::create(pictureFile(item->getTag()));
    if (!picture) return;  // logged by the sprite; an empty mask would only be in the way
    currentPhotoID = item->getTag();
    rv::Size visible = rv::Director::getInstance()->getVisibleSize();

    bigPhotoMask = gameObject.gameManager->createShieldingLayer(128);
    if (!bigPhotoMask) return;
    // Above the strip and the banners, which are added without a z order.
    addChild(bigPhotoMask, 10);

    rv::Size size = picture->getContentSize();
    rv::Ptr<rv::Node> holder = rv::Node::create();
    // The holder has the picture's full size from the start, so the scroll area does not depend on
    // the picture, which grows from scale 0 around the holder's middle.
    holder->setContentSize(size);
    picture->setPosition(size.width / 2, size.height / 2);
    picture->setScale(0);
    picture->setOpacity(0);
    holder->addChild(picture);

    rv::Ptr<rv::ScrollView> view = rv::ScrollView::create(visible, holder);
    view->setPosition(0, 0);
    view->setContentSize(size);
    view->setDelegate(this);
    view->setDirection(rv::ScrollView::Direction::Both);
    view->setContentOffset(rv::Vec2::ZERO);
    view->setBounceable(false);
    view->setMinScale(1);
    view->setMaxScale(1.33f);
    bigPhotoMask->addChild(view);

    // Both actions run side by side and end at 0.3 s; the buttons come at 0.5 s, so they appear
    // 0.2 s after the picture stands still.
    picture->runAction(rv::ScaleTo::create(0.3f, 1));
    picture->runAction(rv::FadeIn::create(0.3f));
    // On the mask, so a picture closed early takes its pending buttons with it.
    bigPhotoMask->scheduleOnce([this](float delay) { showBigPhotoButton(delay); }, 0.5f, "showBigPhotoButton");
}

void PhotoAlbumScene::showBigPhotoButton(float /*delay*/) {
    if (!bigPhotoMask) return;
    rv::Size visible = rv::Director::getInstance()->getVisibleSize();
    struct Button {
        const char* frame;
        float y;
        void (PhotoAlbumScene::*handler)(rv::Ref*);
        bool shown;
    };
    const Button buttons[] = {
        {"btn_save.png", 232, &PhotoAlbumScene::btnSavePicCallBack, true},
        // Sharing has nowhere to go on the desktop yet: the button waits, hidden.
        {"btn_wechat.png", 136, &PhotoAlbumScene::btnSharePicCallBack, false},
        {"btn_back.png", 40, &PhotoAlbumScene::btnClosePicCallBack, true},
    };
    rv::Ptr<rv::Menu> menu = rv::Menu::create();
    menu->setPosition(0, 0);
    for (const Button& button : buttons) {
        // Copied, because the lambda outlives the buttons array, which ends with this method.
        auto handler = button.handler;
        rv::Ptr<QNMenuItemScale> item = QNMenuItemScale::createWithSpriteFrameName(
            button.frame, "", "", [this, handler](rv::Ref* sender) { (this->*handler)(sender); });
        item->setPosition(visible.width - 128, button.y);
        // The hidden item is still built, placed and named, so changing its flag in the table is
        // all it takes to show it.
        item->setVisible(button.shown);
        item->setName(button.frame);
        popIn(item);
        menu->addChild(item);
    }
    bigPhotoMask->addChild(menu);
}

void PhotoAlbumScene::btnSavePicCallBack(rv::Ref* /*sender*/) { savePicture(&Norvik_android::c2d_savePhotoablum); }

void PhotoAlbumScene::btnSharePicCallBack(rv::Ref* /*sender*/) { savePicture(&Norvik_android::c2d_sharepic); }

// Serves both buttons, which differ only in the member function called on the host. A fresh sprite
// is drawn, so the pan and zoom of the picture on screen leave no trace in the file.
void PhotoAlbumScene::savePicture(void (Norvik_android::*hostCall)(int)) {
    rv::Ptr<rv::Sprite> picture = rv::Sprite::create(pictureFile(currentPhotoID));
    if (!picture) return;
    picture->setAnchorPoint(rv::Vec2::ANCHOR_BOTTOM_LEFT);
    // The callback runs later, so it takes copies of the number and the manager and does not read
    // this layer's fields, which may have changed by then.
    int photo = currentPhotoID;
    GameManager* manager = gameObject.gameManager;
    OstClass::saveScreenshot(
        picture, [manager, photo, hostCall](const std::string&) { ((*manager->norvik).*hostCall)(photo); }, this);
}

void PhotoAlbumScene::btnClosePicCallBack(rv::Ref* /*sender*/) {
    if (!bigPhotoMask) return;
    bigPhotoMask->removeFromParent();
    // Must follow the removal, which needs the pointer; from here on photoItemClicked() accepts
    // taps again.
    bigPhotoMask = nullptr;
}
