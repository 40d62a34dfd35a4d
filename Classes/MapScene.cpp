/*
 * Builds the scrolling chapter map, with landmark buttons joined by path pictures over a
 * background that moves half as fast. Setup runs from init through initUI to initContainerNode,
 * which creates the landmarks and records in focusX where the view should be centred. A tap first
 * checks the chapter's records, then opens its level list or, for a locked chapter, spends stars
 * and opens the list after an animation. The game manager's newChapterOpened flag makes the build
 * leave out a freshly opened chapter, which showNewChapterOpenAnimate reveals half a second later.
 * The player's profile decides which landmarks exist and which are unlocked, so it must be ready
 * before the interface is built.
 */
#include "MapScene.h"

#include <cmath>
#include <cstdio>

#include "GameAudio.h"
#include "GameManager.h"
#include "GoldLayer.h"
#include "LevelScene.h"
#include "OstClass.h"
#include "OstUserDefault.h"
#include "PhotoAlbumScene.h"
#include "PlayerInfo.h"
#include "QNMenuItemScale.h"
#include "QNScrollviewMenu.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItemSprite.h"
#include "engine/MenuItemToggle.h"
#include "engine/ParticleSystem.h"
#include "engine/PlistReader.h"
#include "engine/ProgressTimer.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

namespace {

constexpr const char* kAtlas = "map/map.plist";
constexpr const char* kAtlasTexture = "map/map.png";
// createLandmark puts these tags on the price and star of a locked landmark, and unLockChapter
// finds them again by tag to count down and fade them.
constexpr int kPriceTag = 11;
constexpr int kStarIconTag = 12;
constexpr int kAlbumTag = 0;
constexpr int kFlyingStars = 5;

// Points in map coordinates, indexed by chapter - 1. The paths and the travelling light use them
// as they are; the buttons stand 8 units lower.
const rv::Vec2 kLandmarks[MapScene::kChapterCount] = {
    {96, 141.5f}, {271, 404.5f}, {495, 331.5f}, {671, 125},  {846, 300},  {1039, 341},
    {1239, 268},  {1463, 371},   {1663, 125},   {1935, 180}, {1783, 412},
};

rv::Size visibleSize() { return rv::Director::getInstance()->getVisibleSize(); }

std::string chapterKey(int chapter) { return std::to_string(chapter); }

void addLabel(rv::Node* parent, const char* font, const std::string& text, const rv::Vec2& position, int z,
              int tag = rv::Node::INVALID_TAG) {
    auto label = rv::Label::createWithBMFont(font, text);
    // Without its font only the text is left out; the node it belongs to is still used.
    if (!label) return;
    label->setPosition(position);
    parent->addChild(label, z, tag);
}

}  // namespace

rv::Ptr<rv::Scene> MapScene::createScene() {
    auto scene = rv::Scene::create();
    if (auto layer = create()) {
        scene->addChild(layer);
    } else {
        // The scene is returned even without a map, so the caller still has one to switch to.
        rv::log("MapScene: the map could not be built");
    }
    return scene;
}

rv::Ptr<MapScene> MapScene::create() {
    rv::Ptr<MapScene> layer(new MapScene());
    if (!layer->init()) return nullptr;
    return layer;
}

bool MapScene::init() {
    if (!ParentLayer::init()) return false;
    // Needed before initUI, because createLandmark takes its captions from this list.
    sectionIDList = rv::PlistReader::readList("sectionID.plist");
    gameObject.gameAudio->playMusic(2);
    rv::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kAtlas);
    // Set only once the atlas has been requested, so a layer whose base init failed does not drop
    // it from the caches when destroyed.
    holdsAtlas = true;
    PlayerInfo* profile = gameObject.playerInfo;
    // A fresh profile has no record of chapter 1, and initContainerNode stops at the first chapter
    // without one, so the map would stay empty. This must therefore come before initUI. The 11
    // stands where checkError passes the number of levels.
    if (!profile->chapterMessageMap.count("1")) {
        profile->openNewChapter(rv::Variant(1), 11);
        rv::log(">>>>>>openNewChapter");
        profile->saveProfile();
    }
    initUI();
    return true;
}

MapScene::~MapScene() {
    rv::log("~MapScene");
    if (!holdsAtlas) return;
    // The frames and their texture are cached separately, so both have to be dropped.
    rv::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(kAtlas);
    rv::TextureCache::getInstance()->removeTextureForKey(kAtlasTexture);
}

void MapScene::initUI() {
    const rv::Size size = visibleSize();
    if (auto goldLayer = GoldLayer::createLayer()) addChild(goldLayer, 10);

    // Without its picture the banner still has to carry the buttons.
    rv::Ptr<rv::Sprite> banner = OstClass::createSpriteOrStandIn("common/banner_1.png", rv::Size(size.width, 64));
    banner->setFlippedX(true);
    banner->setPosition(size.width / 2, 32);
    addChild(banner, 10);

    auto menu = rv::Menu::create();
    menu->setPosition(rv::Vec2::ZERO);
    banner->addChild(menu);
    if (auto album = QNMenuItemScale::createWithSpriteFrameName(
            "btn_album.png", "", "", [this](rv::Ref* sender) { bottomBtnCallBack(sender); })) {
        album->setTag(kAlbumTag);
        album->setPosition(120, 32);
        menu->addChild(album);
    }
    auto soundOn =
        rv::MenuItemSprite::create(rv::Sprite::createWithSpriteFrameName("ban_sound_on.png"), nullptr);
    auto soundOff =
        rv::MenuItemSprite::create(rv::Sprite::createWithSpriteFrameName("ban_sound_off.png"), nullptr);
    if (auto sound = rv::MenuItemToggle::createWithCallback(
            [this](rv::Ref* sender) { musicCallBack(sender); }, soundOn.get(), soundOff.get())) {
        // Index 0 is the first item given to the toggle, sound on; index 1 is sound off.
        sound->setSelectedIndex(OstUserDefault::shared()->loadBool("ismusic") ? 0 : 1);
        sound->setPosition(1024, size.height - 32);
        menu->addChild(sound);
    }

    if (auto picture = rv::Sprite::create("map/map.jpg")) {
        picture->setAnchorPoint(rv::Vec2(0, 0.5f));
        picture->setPosition(0, size.height / 2);
        addChild(picture);
        background = picture;
    }

    // initContainerNode also sets focusX, so this call has to come before the offset is worked out
    // below.
    auto view = rv::ScrollView::create(rv::Size(size.width, kMapHeight), initContainerNode());
    view->setPosition(0, size.height / 2 - kMapHeight / 2);
    view->setContentSize(rv::Size(kMapWidth, kMapHeight));
    view->setDelegate(this);
    view->setDirection(rv::ScrollView::Direction::Horizontal);
    view->setBounceable(false);
    addChild(view);
    scrollView = view;
    container = view->getContainer();

    // The newest landmark in the middle of the view; near an end of the map the view holds the
    // offset at that end.
    float left = 0;
    // With a view 1136 wide, a landmark at x = 671 gives left = 671 - 568 = 103 and the container
    // moves to -103. One at 96 lies in the first half of the view, so left stays 0.
    if (focusX > size.width / 2) {
        left = kMapWidth - focusX < size.width / 2 ? kMapWidth - size.width / 2 : focusX - size.width / 2;
    }
    view->setContentOffset(rv::Vec2(-left, 0), false);
    // Read back instead of taken from `left`, because the view may have held the offset at an end.
    // The background and the first update then start from the real position.
    lastOffsetX = view->getContentOffset().x;
    if (background) background->setPosition(lastOffsetX / 2, size.height / 2);

    scheduleUpdate();
}

rv::Ptr<rv::Node> MapScene::initContainerNode() {
    auto node = rv::Node::create();
    auto menu = QNScrollviewMenu::create();
    menu->setPosition(rv::Vec2::ZERO);
    node->addChild(menu, 1);

    const PlayerInfo* profile = gameObject.playerInfo;
    rv::Node* newest = nullptr;
    for (int chapter = 1; chapter <= kChapterCount; ++chapter) {
        const int index = chapter - 1;
        // Chapters are shown up to the first one without a record, so a record after a gap would
        // not appear.
        if (!profile->chapterMessageMap.count(chapterKey(chapter))) break;
        const bool unlocked = isUnlocked(chapter);
        // This chapter is left out for now and revealed by the animation. Leaving before focusX is
        // set keeps the view on the previous landmark, and clearing `newest` keeps that one from
        // pulsing. Chapter 4 always counts as unlocked, so it is placed at once.
        if (!unlocked && gameObject.gameManager->newChapterOpened) {
            scheduleOnce([this, index](float) { showNewChapterOpenAnimate(index); }, 0.5f, "newChapterOpen");
            newest = nullptr;
            break;
        }
        focusX = landmarkPosition(chapter).x;
        // Path n joins landmarks n and n + 1, so chapter 1 has none and chapter 2 brings
        // "map_line_1.png".
        if (chapter > 1) {
            if (auto path = rv::Sprite::createWithSpriteFrameName(OstClass::format("map_line_%d.png", index))) {
                path->setPosition(pathPosition(index));
                node->addChild(path);
            }
        }
        rv::Ptr<rv::Node> landmark =
            createLandmark(chapter, unlocked ? "btn_landmark.png" : "btn_landmark2.png");
        newest = landmark.get();
        if (landmark) menu->addChild(landmark);
    }
    // Only the last landmark placed pulses. The raw pointer is still valid because the menu holds
    // the landmark.
    if (newest) pulse(newest);
    return node;
}

// Builds the button for either state: an unlocked chapter shows its section caption, a locked one
// a star with its price. The chapter number is stored as the tag, which is how the click handlers
// know what was tapped.
rv::Ptr<rv::Node> MapScene::createLandmark(int chapter, const std::string& frame) {
    auto landmark = QNMenuItemScale::createWithSpriteFrameName(
        frame, "", "", [this](rv::Ref* sender) { levelItemClicked(sender); });
    if (!landmark) return nullptr;
    landmark->setTag(chapter);
    landmark->setPosition(landmarkPosition(chapter) - rv::Vec2(0, 8));
    addLabel(landmark, "fonts/font_5.fnt", OstClass::format("第%d章", chapter), rv::Vec2(64, 70), 0);
    if (isUnlocked(chapter)) {
        const size_t index = static_cast<size_t>(chapter - 1);
        // A section list shorter than the map gives an empty caption instead of reading past its
        // end.
        const std::string caption = index < sectionIDList.size() ? sectionIDList[index].asString() : "";
        addLabel(landmark, "fonts/font_5.fnt", caption, rv::Vec2(64, 33), 0);
    } else {
        if (auto star = rv::Sprite::createWithSpriteFrameName("mark_star40.png")) {
            star->setPosition(46, 33);
            landmark->addChild(star, 0, kStarIconTag);
        }
        addLabel(landmark, "fonts/font_4.fnt", OstClass::format("%02d", starPrice(chapter)), rv::Vec2(82, 32), 0,
                 kPriceTag);
    }
    return landmark;
}

void MapScene::pulse(rv::Node* landmark) {
    // Grows to 1.1 and shrinks back, one second each, until the landmark goes away.
    landmark->runAction(rv::RepeatForever::create(
        rv::Sequence::create(rv::ScaleTo::create(1.0f, 1.1f), rv::ScaleTo::create(1.0f, 1.0f))));
}

rv::Vec2 MapScene::landmarkPosition(int chapter) {
    if (chapter < 1 || chapter > kChapterCount) return rv::Vec2::ZERO;
    return kLandmarks[chapter - 1];
}

rv::Vec2 MapScene::pathPosition(int index) {
    // Halfway between the two landmarks in x: path 1 stands at (96 + 271) / 2 = 183.5. All paths
    // share the map's middle height.
    return rv::Vec2((landmarkPosition(index).x + landmarkPosition(index + 1).x) / 2, kMapHeight / 2);
}

bool MapScene::isUnlocked(int chapter) const {
    // Chapter 4 never asks for stars.
    return chapter == 4 ||
           OstClass::containsValueVector(gameObject.playerInfo->chapterUnlockedVec, rv::Variant(chapter));
}

// Keep every price divisible by 5: unLockChapter takes a fifth off the label with each star that
// lands.
int MapScene::starPrice(int chapter) { return chapter > 3 ? 15 : 10; }

void MapScene::showNewChapterOpenAnimate(int index) {
    const int chapter = index + 1;
    // Cleared before the checks below, so the reveal is not started again the next time the map is
    // built.
    gameObject.gameManager->newChapterOpened = false;
    // The light and the path start from the previous landmark, which chapter 1 does not have.
    if (!container || chapter < 2 || chapter > kChapterCount) return;

    if (auto light = rv::ParticleSystem::create("particle/newChapterLight.plist")) {
        light->setPosition(landmarkPosition(chapter - 1));
        container->addChild(light, 1);
        // The light waits 0.1 s and travels 0.5 s, arriving at 0.6 s, just when the landmark's own
        // delay ends and it begins to grow.
        light->runAction(rv::Sequence::create(rv::DelayTime::create(0.1f),
                                              rv::MoveTo::create(0.5f, landmarkPosition(chapter)),
                                              rv::RemoveSelf::create()));
    }

    if (auto picture = rv::Sprite::createWithSpriteFrameName(OstClass::format("map_line_%d.png", index))) {
        auto path = rv::ProgressTimer::create(picture);
        path->setType(rv::ProgressTimer::Type::BAR);
        // The last landmark lies left of the one before it: that path grows from its right end.
        path->setMidpoint(index == 10 ? rv::Vec2(1, 0.5f) : rv::Vec2(0, 0.5f));
        // Only the width changes, so the path is uncovered along its length at full height.
        path->setBarChangeRate(rv::Vec2(1, 0));
        path->setPercentage(0);
        path->setPosition(pathPosition(index));
        container->addChild(path);
        path->runAction(rv::ProgressFromTo::create(0.5f, 0, 100));
    }
    gameObject.gameAudio->playEffect(23);

    // A second menu, because the one from initContainerNode is not kept in a member.
    auto menu = QNScrollviewMenu::create();
    menu->setPosition(rv::Vec2::ZERO);
    container->addChild(menu, 1);
    rv::Ptr<rv::Node> landmark = createLandmark(chapter, "btn_landmark2.png");
    if (!landmark) return;
    menu->addChild(landmark);
    // Invisible at scale 0 until the light arrives. It then overshoots to 1.05, dips to 0.95 and
    // settles at 1, and the endless pulse starts about 0.86 s after the beginning.
    landmark->setScale(0);
    rv::Node* revealed = landmark.get();
    landmark->runAction(rv::Sequence::create(
        rv::DelayTime::create(0.6f), rv::ScaleTo::create(0.2f, 1.05f), rv::ScaleTo::create(0.04f, 0.95f),
        rv::ScaleTo::create(0.02f, 1.0f), rv::CallFunc::create([revealed] { pulse(revealed); })));
}

void MapScene::levelItemClicked(rv::Ref* sender) {
    gameObject.gameAudio->playEffect(21);
    auto* landmark = dynamic_cast<rv::Node*>(sender);
    if (!landmark) return;
    const int chapter = landmark->getTag();
    // Runs before either branch, so the chapter's records match its level data before the level
    // list opens or any stars are spent.
    checkError(chapter);
    if (isUnlocked(chapter)) {
        rv::Director::getInstance()->replaceScene(LevelScene::createScene(chapter));
    } else {
        unLockChapter(landmark);
    }
}

// Compares the number of the player's level records with the number of levels in the chapter data
// and re-creates the records when they differ. A chapter created with 11 records whose data lists
// 12 levels is opened anew with 12.
void MapScene::checkError(int chapter) {
    const auto details = gameObject.gameManager->chapterDetailsMap.find(chapterKey(chapter));
    const size_t levels = details == gameObject.gameManager->chapterDetailsMap.end()
                              ? 0
                              : details->second.asValueMapRef().size();
    // Without the chapter in the data there is nothing to repair against: re-creating it with no
    // levels would only throw the player's progress away.
    if (levels == 0) {
        rv::log("MapScene: chapter %d is missing from chapterDetails.plist; its records are kept", chapter);
        return;
    }
    PlayerInfo* profile = gameObject.playerInfo;
    if (profile->getChapterMessage(rv::Variant(chapter)).size() != levels) {
        profile->openNewChapter(rv::Variant(chapter), static_cast<int>(levels));
    }
}

void MapScene::unLockChapter(rv::Node* landmark) {
    const int chapter = landmark->getTag();
    const int price = starPrice(chapter);
    PlayerInfo* profile = gameObject.playerInfo;
    // Too few stars only shows a tip; nothing has been changed at this point.
    if (profile->starNum.asInt() < price) {
        gameObject.gameManager->showTipPops("星星不足", this);
        return;
    }
    // At 100 the mask covers the gold layer and the banner, both at 10, while the stars fly above
    // it at 101.
    if (auto mask = gameObject.gameManager->createShieldingLayer(0)) addChild(mask, 100);

    const rv::Size size = visibleSize();
    const rv::Vec2 start(655, size.height - 30);
    // The landmark sits in the scrolled container and the stars are children of this layer, so the
    // target goes through world coordinates. That keeps it right at any scroll offset.
    const rv::Vec2 world = landmark->getParent()->convertToWorldSpace(landmark->getPosition());
    const rv::Vec2 target = convertToNodeSpace(world - rv::Vec2(0, 75));
    auto* priceLabel = dynamic_cast<rv::Label*>(landmark->getChildByTag(kPriceTag));
    rv::Node* starIcon = landmark->getChildByTag(kStarIconTag);
    GameAudio* audio = gameObject.gameAudio;
    for (int k = 0; k < kFlyingStars; ++k) {
        auto star = rv::Sprite::createWithSpriteFrameName("mark_star40.png");
        if (!star) break;
        star->setVisible(false);
        star->setPosition(start);
        // Over the banner and the mask, so the stars are seen leaving the star counter.
        addChild(star, 101);
        // What the label shows once star k has landed: a price of 15 counts 12, 9, 6, 3, 0 and a
        // price of 10 counts 8, 6, 4, 2, 0.
        const std::string left = OstClass::format("%d", (4 - k) * (price / 5));
        const bool last = k == kFlyingStars - 1;
        // Stars leave 0.2 s apart and fly for 0.7 s, so the fifth lands at 0.8 + 0.7 + 0.01 = 1.51
        // s. The scene change at 1.7 s leaves room for the 0.1 s fade; lengthen both together.
        star->runAction(rv::Sequence::create(
            rv::DelayTime::create(0.2f * k), rv::Show::create(),
            rv::CallFunc::create([audio] { audio->playEffect(22); }),
            rv::BezierTo::create(0.7f, GameObject::createBezierConfig(start, target)),
            rv::DelayTime::create(0.01f), rv::CallFunc::create([priceLabel, starIcon, left, last] {
                if (priceLabel) priceLabel->setString(left);
                if (!last) return;
                if (priceLabel) priceLabel->runAction(rv::FadeOut::create(0.1f));
                if (starIcon) starIcon->runAction(rv::FadeOut::create(0.1f));
            }),
            rv::RemoveSelf::create()));
    }

    // The unlock and the payment are stored at once, not when the stars land, so closing the game
    // during the flight loses neither. The event follows the new star count so that listeners read
    // the reduced amount, and saving comes after both changes.
    profile->chapterUnlockedVec.push_back(rv::Variant(chapter));
    profile->starNum = rv::Variant(profile->starNum.asInt() - price);
    rv::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent("UpdateGoldLayer");
    profile->saveProfile();

    scheduleOnce(
        [chapter](float) { rv::Director::getInstance()->replaceScene(LevelScene::createScene(chapter)); },
        1.7f, "enterChapter");
}

void MapScene::bottomBtnCallBack(rv::Ref* sender) {
    auto* button = dynamic_cast<rv::Node*>(sender);
    // The cast gives null for a sender that is not a node, and buttons with another tag are
    // ignored.
    if (button && button->getTag() == kAlbumTag) btnAlbumCallBack();
}

void MapScene::btnAlbumCallBack() {
    gameObject.gameAudio->playEffect(21);
    rv::Director::getInstance()->replaceScene(PhotoAlbumScene::createScene());
}

void MapScene::musicCallBack(rv::Ref* /*sender*/) { gameObject.gameAudio->switchSound(); }

void MapScene::update(float /*dt*/) {
    if (!scrollView) return;
    const float offsetX = scrollView->getContentOffset().x;
    // Moves under one unit are skipped without updating lastOffsetX, so slow scrolling adds up:
    // three steps of 0.4 make 1.2 and then move the background.
    if (std::fabs(offsetX - lastOffsetX) < 1) return;
    lastOffsetX = offsetX;
    // Half the scroll distance: with the map at -400 the background stands at -200, which makes it
    // look farther away.
    if (background) background->setPosition(offsetX * 0.5f, visibleSize().height / 2);
}
