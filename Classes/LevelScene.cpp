/*
 * Shows a chapter's levels as a row of cards that scrolls sideways, and takes the price of a level
 * before opening it. initLayer gathers the chapter's data first, because initScrollView and
 * initContainerNode build the cards from it. A tap goes to levelItemClicked, which either enters
 * the level at once or lets costAnimation charge the player, save the profile and enter after a
 * delay. The card's tag carries the level number through all of these steps, and mustPay decides
 * both what a card shows and what a tap costs.
 */
#include "LevelScene.h"

#include <cstdio>

#include "GameAudio.h"
#include "GameManager.h"
#include "GoldLayer.h"
#include "MapScene.h"
#include "OstClass.h"
#include "PlayerInfo.h"
#include "QNMenuItemScale.h"
#include "QNScrollviewMenu.h"
#include "SectionListScene.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/PlistReader.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

namespace {

constexpr const char* kAtlas = "level/level.plist";
constexpr const char* kAtlasTexture = "level/level.png";
constexpr int kPriceTag = 11;
constexpr int kPriceIconTag = 12;
constexpr int kFlyingIcons = 5;
// Each value is the cost of one more star, not a running total: full stars come at 2000, 8000,
// 18000, 34000, 54000 and 79000 points.
constexpr int kStarThresholds[] = {2000, 6000, 10000, 16000, 20000, 25000};

rv::Size visibleSize() { return rv::Director::getInstance()->getVisibleSize(); }

// A missing key reads as an empty string, and as 0 in number below, so callers can use incomplete
// records without checking them first.
std::string text(const rv::VariantMap& map, const char* key) {
    auto found = map.find(key);
    return found == map.end() ? "" : found->second.asString();
}

int number(const rv::VariantMap& map, const char* key) {
    auto found = map.find(key);
    return found == map.end() ? 0 : found->second.asInt();
}

// The star row of a mini-game card: each threshold the score passes is a full star, the first it
// does not reach a star filled as far as the score got.
void addStarRow(rv::Node* card, int score) {
    // The points not yet turned into stars. A score of 5000 fills the first star, leaves 3000 and
    // fills the second to 3000 * 100 / 6000 = 50 percent. A score of exactly 2000 leaves 0, so the
    // row ends after one full star, and a score of 0 draws none.
    int left = score;
    for (int j = 0; j < 6 && left > 0; ++j) {
        auto star = rv::Sprite::createWithSpriteFrameName("party_starall.png");
        if (!star) return;
        rv::Ptr<rv::Node> shown = star;
        if (left < kStarThresholds[j]) {
            auto bar = rv::ProgressTimer::create(star);
            bar->setType(rv::ProgressTimer::Type::BAR);
            // Midpoint at the left edge and change along x only: the star fills from left to right
            // at full height.
            bar->setMidpoint(rv::Vec2(0, 0.5f));
            bar->setBarChangeRate(rv::Vec2(1, 0));
            bar->setPercentage(static_cast<float>(left * 100 / kStarThresholds[j]));
            shown = bar;
            left = 0;
        } else {
            left -= kStarThresholds[j];
        }
        shown->setPosition(44 + 32.0f * j, 120);
        card->addChild(shown, 3);
    }
}

}  // namespace

rv::Ptr<rv::Scene> LevelScene::createScene(int chapter) {
    auto scene = rv::Scene::create();
    // When the layer cannot be built the caller still gets a scene, just an empty one, so the
    // result can be shown without a null check.
    if (auto layer = create(chapter)) {
        scene->addChild(layer);
    } else {
        rv::log("LevelScene: the level list of chapter %d could not be built", chapter);
    }
    return scene;
}

rv::Ptr<LevelScene> LevelScene::create(int chapter) {
    rv::Ptr<LevelScene> layer(new LevelScene());
    if (!layer->initLayer(chapter)) return nullptr;
    return layer;
}

bool LevelScene::initLayer(int chapterID) {
    if (!ParentLayer::init()) return false;
    gameObject.gameAudio->playMusic(2);
    rv::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kAtlas);
    // Set only once the atlas has been requested, so that a layer whose init failed earlier does
    // not drop frames it never loaded when it is destroyed.
    holdsAtlas = true;
    chapter = rv::Variant(chapterID);
    const rv::VariantMap& details = gameObject.gameManager->chapterDetailsMap;
    if (auto found = details.find(chapter.asString()); found != details.end()) {
        chapterLevels = found->second.asValueMap();
    }
    // The number of levels is the number of top-level entries in the chapter's section list, not
    // the size of chapterLevels.
    levelCount = static_cast<int>(rv::PlistReader::readMap(OstClass::format("sectionList_%d.plist", chapterID)).size());

    const rv::Size size = visibleSize();
    if (auto picture = rv::Sprite::create("level/bg_3.png")) {
        picture->setPosition(size.width / 2, size.height / 2);
        addChild(picture);
    }
    if (auto goldLayer = GoldLayer::createLayer()) addChild(goldLayer, 10);

    // Without its picture the banner still has to carry the back button.
    rv::Ptr<rv::Sprite> banner = OstClass::createSpriteOrStandIn("common/banner_1.png", rv::Size(size.width, 64));
    banner->setFlippedX(true);
    banner->setPosition(size.width / 2, 32);
    addChild(banner, 10);
    auto menu = rv::Menu::create();
    // The menu sits at the banner's origin, so the back button's position is given in the banner's
    // coordinates.
    menu->setPosition(rv::Vec2::ZERO);
    banner->addChild(menu);
    if (auto back = QNMenuItemScale::createWithSpriteFrameName(
            "btn_back.png", "", "", [this](rv::Ref* sender) { btnBackCallBack(sender); })) {
        back->setPosition(122, 32);
        menu->addChild(back);
    }

    // Has to come after chapter, chapterLevels and levelCount are set, since the cards are built
    // from all three.
    initScrollView();
    return true;
}

LevelScene::~LevelScene() {
    rv::log("~LevelScene");
    if (!holdsAtlas) return;
    rv::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(kAtlas);
    rv::TextureCache::getInstance()->removeTextureForKey(kAtlasTexture);
}

void LevelScene::initScrollView() {
    const rv::Size size = visibleSize();
    auto container = rv::Node::create();
    // The cards come first because their count, known only once a locked level or the end is
    // reached, gives the width of the content.
    const int cards = initContainerNode(container);
    const float width = kCardPitch * cards + 16;
    auto view = rv::ScrollView::create(rv::Size(size.width, size.height - 140), container);
    view->setPosition(0, 70);
    view->setDirection(rv::ScrollView::Direction::Horizontal);
    view->setDelegate(this);
    view->setContentSize(rv::Size(width, size.height - 140));
    // Starts at the right end, where the last unlocked levels are. With content 1500 wide in a
    // view of 1136 the offset is -364. Content that fits the view is left where it is.
    if (width > size.width) view->setContentOffset(rv::Vec2(size.width - width, 0), false);
    addChild(view);
    scrollView = view;
}

int LevelScene::initContainerNode(rv::Node* container) {
    const rv::Size size = visibleSize();
    auto menu = QNScrollviewMenu::create();
    menu->setPosition(rv::Vec2::ZERO);
    container->addChild(menu);

    int cards = levelCount;
    for (int level = 1; level <= levelCount; ++level) {
        const rv::VariantMap record = gameObject.playerInfo->getLevelMessage(chapter, rv::Variant(level));
        // The list ends at the first locked level, even if a later one is unlocked: with level 4
        // locked, three cards are counted. A record without the "locked" key counts as unlocked.
        if (number(record, "locked") == 1) {
            cards = level - 1;
            break;
        }
        const rv::VariantMap details = levelDetails(level);
        const std::string kind = text(details, "levelType");
        auto card =
            QNMenuItemScale::createWithSpriteFrameName(OstClass::format("part_%s.png", kind.c_str()), "", "",
                                                       [this](rv::Ref* sender) { levelItemClicked(sender); });
        // A level whose card picture is missing is skipped but keeps its place and its share of
        // the width, as positions follow the level number.
        if (!card) continue;
        // levelItemClicked and costAnimation read the level number back from this tag.
        card->setTag(level);
        card->setPosition(kCardPitch * (level - 1) + 148, size.height / 2 - 50);
        menu->addChild(card);

        const bool paid = mustPay(level);
        const std::string thumbnail = OstClass::format("level/cha_thumb_%d_%d.jpg", chapter.asInt(), level);
        // An event level still to be paid shows its picture in grey.
        rv::Ptr<rv::Sprite> picture;
        if (paid && kind == "event") {
            picture = QNMenuItemScale::createGraySprite(thumbnail);
        } else {
            picture = rv::Sprite::create(thumbnail);
        }
        if (picture) {
            picture->setPosition(124, 220);
            card->addChild(picture);
        }
        if (auto mark = rv::Sprite::createWithSpriteFrameName(OstClass::format("mark_%s.png", kind.c_str()))) {
            mark->setPosition(124, 220);
            card->addChild(mark);
        }
        if (kind == "game" || kind == "fight") {
            if (auto plate = rv::Sprite::createWithSpriteFrameName("part_star.png")) {
                plate->setPosition(124, 120);
                card->addChild(plate);
            }
            addStarRow(card, number(record, "totalScore"));
        }
        if (auto name = rv::Label::createWithSystemFont(text(details, "levelName"), "Arial", 26)) {
            name->setTextColor(rv::Color4B::BLACK);
            name->setAnchorPoint(rv::Vec2(0, 0.5f));
            name->setPosition(24, 72);
            card->addChild(name);
        }
        if (paid) {
            const std::string coinType = text(details, "coinType");
            if (auto icon =
                    rv::Sprite::createWithSpriteFrameName(OstClass::format("mark_%s40.png", coinType.c_str()))) {
                icon->setPosition(160, 40);
                // The tags on the icon and the price let costAnimation find them again on the
                // tapped card.
                card->addChild(icon, 0, kPriceIconTag);
            }
            if (auto price = rv::Label::createWithBMFont("fonts/font_3.fnt", text(details, "coinNum"))) {
                price->setAnchorPoint(rv::Vec2(0, 0.5f));
                price->setPosition(185, 40);
                card->addChild(price, 0, kPriceTag);
            }
        }
    }
    return cards;
}

// Returns a copy, and an empty map for a level the chapter data does not list; mustPay then finds
// no price and treats the level as free.
rv::VariantMap LevelScene::levelDetails(int level) const {
    auto found = chapterLevels.find(std::to_string(level));
    return found == chapterLevels.end() ? rv::VariantMap() : found->second.asValueMap();
}

// A level without a price is free, and one of any kind but "event" is charged on every entry. An
// event level is charged until its id is in unlockedLevelVec, where costAnimation puts it after a
// payment in gold but not after one in power.
bool LevelScene::mustPay(int level) const {
    const rv::VariantMap details = levelDetails(level);
    if (number(details, "coinNum") == 0) return false;
    if (text(details, "levelType") != "event") return true;
    // The id is chapter * 100 + level, so level 3 of chapter 2 is 203. costAnimation must build it
    // the same way, and ids stay distinct only while a chapter has fewer than 100 levels.
    return !OstClass::containsValueVector(gameObject.playerInfo->unlockedLevelVec,
                                          rv::Variant(chapter.asInt() * 100 + level));
}

void LevelScene::levelItemClicked(rv::Ref* sender) {
    gameObject.gameAudio->playEffect(21);
    auto* card = dynamic_cast<rv::Node*>(sender);
    if (!card) return;
    const int level = card->getTag();
    if (!mustPay(level)) {
        enterLevel(level);
        return;
    }
    const rv::VariantMap details = levelDetails(level);
    const std::string coinType = text(details, "coinType");
    const int price = number(details, "coinNum");
    const PlayerInfo* profile = gameObject.playerInfo;
    if (coinType == "hp") {
        // A balance equal to the price is enough and leaves 0. costAnimation does not check again,
        // so both balance tests have to stay ahead of it.
        if (profile->power.asInt() < price) {
            gameObject.gameManager->showTipPops("体力不足", this);
            return;
        }
    } else if (coinType == "coin") {
        if (profile->gold.asInt() < price) {
            gameObject.gameManager->showTipPops("金币不足", this);
            return;
        }
    } else {
        // Nothing to charge it in: rather than leave the player behind a mask, the level is free.
        rv::log(
            "LevelScene: level %d of chapter %d has the price %d in \"%s\", which is neither hp nor coin; "
            "entering it free",
            level, chapter.asInt(), price, coinType.c_str());
        enterLevel(level);
        return;
    }
    costAnimation(card);
    // Nothing here takes the mask away again; it goes with this layer when enterLevel replaces the
    // scene.
    if (auto mask = gameObject.gameManager->createShieldingLayer(0)) addChild(mask, 100);
}

// Plays the payment and carries it out. The balance is reduced at once rather than when the icons
// land, so a missing icon picture stops the animation but not the charge. The caller must have
// checked the coin type and the balance.
void LevelScene::costAnimation(rv::Node* card) {
    const int level = card->getTag();
    const rv::VariantMap details = levelDetails(level);
    const int price = number(details, "coinNum");
    const std::string kind = text(details, "coinType");
    const bool coin = kind == "coin";

    const rv::Size size = visibleSize();
    const rv::Vec2 start(coin ? 353 : 50, size.height - 30);
    // The card lies inside the scrolled content, so its x on screen depends on how far the list
    // has been dragged. Only x is taken from it; the height of the target is fixed.
    const float cardX = card->getParent()->convertToWorldSpace(card->getPosition()).x;
    const rv::Vec2 target = convertToNodeSpace(rv::Vec2(cardX + 60, size.height / 2 - 140));
    // Either of these is null when its picture or font could not be loaded, hence the checks in
    // the callback below.
    auto* priceLabel = dynamic_cast<rv::Label*>(card->getChildByTag(kPriceTag));
    rv::Node* priceIcon = card->getChildByTag(kPriceIconTag);
    GameAudio* audio = gameObject.gameAudio;
    for (int i = 0; i < kFlyingIcons; ++i) {
        auto icon = rv::Sprite::createWithSpriteFrameName(OstClass::format("mark_%s40.png", kind.c_str()));
        if (!icon) break;
        icon->setVisible(false);
        icon->setPosition(start);
        // Over the banner and the mask, so the icons are seen leaving the counter.
        addChild(icon, 101);
        // What the price label shows once icon i has landed. A price of 50 counts 40, 30, 20, 10,
        // 0; a price of 12 steps by 12 / 5 = 2 and counts 8, 6, 4, 2, 0. The last value is 0 for
        // every price, whatever the division drops.
        const std::string left = OstClass::format("%d", (4 - i) * (price / 5));
        const bool last = i == kFlyingIcons - 1;
        icon->runAction(rv::Sequence::create(
            rv::DelayTime::create(0.2f * i), rv::Show::create(),
            rv::CallFunc::create([audio] { audio->playEffect(22); }),
            rv::BezierTo::create(0.7f, GameObject::createBezierConfig(start, target)),
            rv::DelayTime::create(0.01f), rv::CallFunc::create([coin, priceLabel, priceIcon, left, last] {
                // A power price is paid on every entry, so it stays on the card.
                if (!coin) return;
                if (priceLabel) priceLabel->setString(left);
                if (!last) return;
                if (priceLabel) priceLabel->runAction(rv::FadeOut::create(0.1f));
                if (priceIcon) priceIcon->runAction(rv::FadeOut::create(0.1f));
            }),
            rv::RemoveSelf::create()));
    }

    PlayerInfo* profile = gameObject.playerInfo;
    if (coin) {
        profile->gold = rv::Variant(profile->gold.asInt() - price);
        const rv::Variant id(chapter.asInt() * 100 + level);
        // Gold-priced levels of another kind are charged again on every entry; they are listed
        // once all the same.
        if (!OstClass::containsValueVector(profile->unlockedLevelVec, id))
            profile->unlockedLevelVec.push_back(id);
    } else {
        profile->power = rv::Variant(profile->power.asInt() - price);
    }
    // Sent after the balance has changed, so that a listener reading the profile sees the new
    // amount.
    rv::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent("UpdateGoldLayer");
    profile->saveProfile();

    // The last icon leaves at 0.8 seconds, lands at 1.51 and the price has faded by 1.61, so 1.7
    // lets the animation finish before the scene changes. Longer flights or more icons need a
    // longer delay here.
    scheduleOnce([this, level](float) { enterLevel(level); }, 1.7f, "enterLevel");
}

// Free and paid entries both end here. It charges nothing itself, so any payment must be done
// before the call.
void LevelScene::enterLevel(int level) {
    rv::Director::getInstance()->replaceScene(SectionListScene::createScene(chapter.asInt(), level));
}

void LevelScene::btnBackCallBack(rv::Ref* /*sender*/) {
    gameObject.gameAudio->playEffect(21);
    rv::Director::getInstance()->replaceScene(MapScene::createScene());
}
