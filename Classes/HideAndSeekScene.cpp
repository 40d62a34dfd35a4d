/*
 * Runs one hidden-object search from choosing the objects to the result screen. initData() picks
 * the target positions, initContainerNode() puts them on the picture and names the first ones on
 * the boards, and targetList then holds only the targets still waiting for a board. A tap leads to
 * findSomeThing(), which flies a copy to the board; when it lands, updateNameBoard() brings up the
 * next waiting target, counts the find and calls GameOver() at the last one. Item ids, stored as
 * tags, link the objects, boards and tips, while itemRecords is keyed by position.
 */
#include "HideAndSeekScene.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "GameAudio.h"
#include "GameManager.h"
#include "HideAndSeekItemSprite.h"
#include "NPCSprite.h"
#include "OstClass.h"
#include "PlayerInfo.h"
#include "SmallGameClearingLayer.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItemImage.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

namespace {

constexpr int kMusic = 3;
constexpr int kFoundEffect = 24;
constexpr int kTapEffect = 25;
constexpr int kTipEffect = 22;
constexpr int kRevealEffect = 30;

constexpr float kBottomBarHeight = 88;
// The picture sits between the bottom bar and the HUD's banner.
constexpr float kBarsHeight = 152;
constexpr float kTapTolerance = 5;
// A board's tag is its item id plus 100, a lamp's is 120 plus its number. The two ranges may
// overlap (item 25 and lamp 5 both give 125) because boards are children of bottomBar and lamps
// are children of the scene, and each is looked up only on its own parent.
constexpr int kBoardTagBase = 100;
constexpr int kLampTagBase = 120;
constexpr int kGameOverNPC = 101;

std::string atlasName(int gameID) { return OstClass::format("hideAndSeek/HideAndSeek_pic%d.plist", gameID); }
std::string atlasPicture(int gameID) { return OstClass::format("hideAndSeek/HideAndSeek_pic%d.png", gameID); }
std::string backgroundPicture(int gameID) { return OstClass::format("hideAndSeek/bg_%d.png", gameID); }

// Erases the first element equal to `value`; false when there is none.
bool eraseFirst(std::vector<std::string>& list, const std::string& value) {
    auto found = std::find(list.begin(), list.end(), value);
    if (found == list.end()) return false;
    list.erase(found);
    return true;
}

// The value under `key`, or an empty value, without adding the key to a shared table.
const rv::Variant& valueAt(const rv::VariantMap& map, const std::string& key) {
    // The result refers into the map passed in, so it must be copied when that map is a temporary,
    // as in the name lookup of initContainerNode().
    auto found = map.find(key);
    return found == map.end() ? rv::Variant::Null : found->second;
}

bool contains(const std::vector<std::string>& list, const std::string& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// The sprite of frame `name`, or an empty one of no size standing in for it, so that what is
// built on the picture (a flight, a count) still runs when the picture is missing.
rv::Ptr<rv::Sprite> spriteOrStandIn(const std::string& frameName) {
    rv::Ptr<rv::Sprite> sprite = rv::Sprite::createWithSpriteFrameName(frameName);
    return sprite ? sprite : rv::Sprite::create();
}

}  // namespace

rv::Ptr<HideAndSeekScene> HideAndSeekScene::createHideAndSeekLayer(int chapterID, int levelID, int gameID) {
    rv::Ptr<HideAndSeekScene> layer(new HideAndSeekScene());
    if (!layer->initLayer(chapterID, levelID, gameID)) return nullptr;
    return layer;
}

HideAndSeekScene::~HideAndSeekScene() {
    rv::log("~HideAndSeekScene");
    int game = gameID.asInt();
    // Uses the same names that initData() and initContainerNode() loaded by, so the cache entries
    // match. The frames and their texture are held in separate caches and have to be dropped
    // separately.
    rv::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(atlasName(game));
    rv::TextureCache::getInstance()->removeTextureForKey(atlasPicture(game));
    // The background is by far the largest picture of the game and shown nowhere else.
    rv::TextureCache::getInstance()->removeTextureForKey(backgroundPicture(game));
}

bool HideAndSeekScene::initLayer(int chapter, int level, int game) {
    if (!SmallGameUILayer::init(HideAndSeekGame)) return false;
    chapterID = rv::Variant(chapter);
    levelID = rv::Variant(level);
    gameID = rv::Variant(game);

    // Must exist before initScrollView(), which hangs the name boards on it while the picture is
    // being built.
    bottomBar = rv::Node::create();
    bottomBar->setPosition(0, 0);
    addChild(bottomBar, 3);

    // The order matters: initData() sets the star level and the targets, initScrollView() places
    // them and may lower targetCount, and initUI() prints that final count on the counter.
    initData();
    initScrollView();
    initUI();

    rv::Ptr<rv::EventListenerTouchOneByOne> listener = rv::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](rv::Touch* touch, rv::Event* event) {
        return onTouchBegan(touch, event);
    };
    listener->onTouchEnded = [this](rv::Touch* touch, rv::Event* event) { onTouchEnded(touch, event); };
    rv::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);

    // Tested only now because targetCount can reach 0 in two places: in initData(), when no
    // position has an item, and in initContainerNode(), when the objects' pictures are missing.
    if (targetCount == 0) {
        // An empty search could never be won; the intro ends the section instead (and the
        // section's music stays).
        rv::log("HideAndSeekScene: scene %d has nothing to find", game);
        return false;
    }
    gameAudio->playMusic(kMusic);
    return true;
}

void HideAndSeekScene::initData() {
    int game = gameID.asInt();
    rv::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(atlasName(game));
    positionMap = valueAt(gameManager->hideAndSeekMap, gameID.asString()).asValueMap();
    if (positionMap.empty())
        rv::log("HideAndSeekScene: scene %d has no positions in hideAndSeek.plist", game);
    itemRecords.clear();
    targetList.clear();
    specialList.clear();
    foundCount = 0;
    activeTip = 0;

    rv::VariantMap record = playerInfo->getLevelMessage(chapterID, levelID);
    star = record["star"].asInt();
    // 0 or 1 star gives 8 objects, 2 or 3 give 12, and 4 or more give 18. The number of boards
    // changes at another step (6 up to 2 stars, 8 from 3), so with 3 stars 8 of the 12 objects are
    // named at once and 4 wait.
    targetCount = star <= 1 ? 8 : star <= 3 ? 12 : 18;
    // A negative stored count becomes 0, so the lamps, the tip button and the reported result all
    // agree on it.
    tipsLeft = std::max(0, record["tipsNum"].asInt());
    locked = record["locked"].asInt();

    if (chapterID.asInt() == 1 && levelID.asInt() == 3 && locked == 0) {
        rv::Size visible = rv::Director::getInstance()->getVisibleSize();
        // Lies at z 100, above the picture, banner and bottom bar, so the search cannot be played
        // until the guide has gone. Its 4 seconds match the guide's 3 seconds of rest and 1 of
        // fading.
        rv::Ptr<rv::LayerColor> mask = gameManager->createShieldingLayer(180);
        addChild(mask, 100);
        rv::Ptr<rv::Sprite> guide = rv::Sprite::create("smallGameCommon/w_guide_hideAndSeek.png");
        if (guide) {
            guide->setPosition(visible.width / 2, visible.height / 2);
            mask->addChild(guide);
            guide->runAction(rv::Sequence::create(rv::DelayTime::create(3), rv::FadeOut::create(1)));
        }
        // The mask keeps its own time, so a missing guide picture cannot leave it up for good.
        mask->runAction(rv::Sequence::create(rv::DelayTime::create(4), rv::RemoveSelf::create()));
    }

    // A position with nothing to show is never dressed, so it could never be found.
    std::vector<std::string> candidates;
    for (const auto& [posID, position] : positionMap) {
        if (position.asValueMap()["availableItem"].asValueVector().empty())
            rv::log("HideAndSeekScene: position %s of scene %d has no availableItem", posID.c_str(), game);
        else
            candidates.push_back(posID);
    }

    // Otherwise the list stays empty; then isSpecialItem() is false for every id, no reveal plays,
    // and initContainerNode() draws all items at random.
    if (locked == 0)
        specialList = valueAt(gameManager->specialFindItemMap, gameID.asString()).asValueVector();
    // Special positions are taken before the random draw, so they are in the search as long as the
    // count allows. Erasing each from candidates keeps the two lists apart: a position listed
    // twice, or one with no item, is passed over.
    for (const rv::Variant& special : specialList) {
        if (static_cast<int>(targetList.size()) >= targetCount) break;
        std::string posID = special.asValueMap()["posID"].asString();
        if (eraseFirst(candidates, posID)) targetList.push_back(posID);
    }

    int available = static_cast<int>(targetList.size() + candidates.size());
    // With 18 objects wanted and 15 positions usable, the search shrinks to 15. Without this the
    // draw below would run out of candidates and take a remainder by zero.
    if (available < targetCount) {
        rv::log("HideAndSeekScene: scene %d has %d findable positions for %d objects", game, available,
                targetCount);
        targetCount = available;
    }
    while (static_cast<int>(targetList.size()) < targetCount) {
        // A drawn position leaves candidates at once, so no position can be picked twice.
        size_t index = static_cast<size_t>(lrand48()) % candidates.size();
        targetList.push_back(candidates[index]);
        candidates.erase(candidates.begin() + static_cast<long>(index));
    }
}

void HideAndSeekScene::initScrollView() {
    rv::Size visible = rv::Director::getInstance()->getVisibleSize();
    background = initContainerNode();
    // The 152 left out of the height is the 88 of the bottom bar, above which the view starts,
    // plus 64 at the top for the banner.
    scrollView = rv::ScrollView::create(rv::Size(visible.width, visible.height - kBarsHeight), background);
    scrollView->setPosition(0, kBottomBarHeight);
    scrollView->setDelegate(this);
    scrollView->setDirection(rv::ScrollView::Direction::Both);
    scrollView->setMaxScale(1.33f);
    scrollView->setMinScale(0.67f);
    scrollView->setContentOffset(rv::Vec2::ZERO, false);
    scrollView->setBounceable(false);
    // The picture starts at its smallest zoom. findSomeThing() reads the zoom and offset back at
    // each find, so they may change freely during play.
    scrollView->setZoomScale(0.67f, false);
    addChild(scrollView);
}

rv::Ptr<rv::Sprite> HideAndSeekScene::initContainerNode() {
    int game = gameID.asInt();
    rv::Ptr<rv::Sprite> picture = rv::Sprite::create(backgroundPicture(game));
    if (!picture) {
        // The objects still stand where they belong, on an empty picture of the view's size.
        rv::Size visible = rv::Director::getInstance()->getVisibleSize();
        picture = rv::Sprite::create();
        picture->setContentSize(rv::Size(visible.width, visible.height - kBarsHeight));
    }
    // Has to agree with showNameBoardMessage(), which uses the same star limit to choose between
    // the layouts of six and eight.
    int boards = star > 2 ? 8 : 6;
    int boardIndex = 0;

    // Boards are filled in the order of this map, not in the order in which the targets were
    // chosen. Positions that are not targets are dressed as well, as decoys.
    for (const auto& [posID, entry] : positionMap) {
        rv::VariantMap position = entry.asValueMap();
        rv::VariantList available = position["availableItem"].asValueVector();
        if (available.empty()) continue;

        rv::Variant itemID;
        // A special entry fixes which item stands at its position, even if the position did not
        // make it into the search. Without an entry, or with item 0, one of the available items is
        // drawn at random.
        for (const rv::Variant& special : specialList) {
            rv::VariantMap fields = special.asValueMap();
            if (fields["posID"].asInt() == std::atoi(posID.c_str())) {
                itemID = fields["itemID"];
                break;
            }
        }
        if (itemID.asInt() == 0) itemID = available[static_cast<size_t>(lrand48()) % available.size()];
        int item = itemID.asInt();

        // Game 2, position 5 and item 17 give "bg_2_5_17.png", the object as it stands in that
        // place. The copy that flies to the board uses a frame without the position,
        // "bg_2_17.png".
        std::string frame = OstClass::format("bg_%d_%d_%d.png", game, std::atoi(posID.c_str()), item);
        rv::Vec2 point = OstClass::stringToPointFunc(position["position"].asString());
        int zOrder = position["zorder"].asInt();

        // A decoy is a plain sprite: it has no touch listener, gets no record, and is skipped by
        // the cast in findItemOnPicture().
        if (!contains(targetList, posID)) {
            rv::Ptr<rv::Sprite> plain = rv::Sprite::createWithSpriteFrameName(frame);
            if (!plain) continue;
            plain->setAnchorPoint(rv::Vec2::ANCHOR_BOTTOM_LEFT);
            plain->setPosition(point);
            picture->addChild(plain, zOrder);
            continue;
        }

        rv::Ptr<HideAndSeekItemSprite> findable = HideAndSeekItemSprite::createWithSpriteFrameName(frame);
        if (!findable) {
            // An object that is not on the picture cannot be found: it is not asked for either.
            rv::log("HideAndSeekScene: position %s dropped from the search, its picture is missing",
                    posID.c_str());
            eraseFirst(targetList, posID);
            --targetCount;
            continue;
        }
        findable->setFoundCallBack([this](rv::Ref* found) { findSomeThing(found); });
        findable->setItemID(item);
        findable->setAnchorPoint(rv::Vec2::ANCHOR_BOTTOM_LEFT);
        findable->setPosition(point);
        // The tag carries the item id to findSomeThing() and findItemOnPicture(), so it must stay
        // equal to the itemID in the record.
        findable->setTag(item);
        picture->addChild(findable, zOrder);

        rv::Variant name = valueAt(valueAt(gameManager->nameMap, itemID.asString()).asValueMap(), "name");
        if (name.isNull()) rv::log("HideAndSeekScene: item %d has no name in csv/name.csv", item);
        itemRecords[posID] = rv::VariantMap{{"itemID", itemID}, {"itemName", rv::Variant(name.asString())}};

        // A target that gets a board leaves targetList and can be found at once. The others stay
        // in the list, disabled, until updateNameBoard() gives them a board; tapping one before
        // that does nothing.
        if (boardIndex < boards) {
            eraseFirst(targetList, posID);
            showNameBoardMessage(boardIndex++, posID);
        } else {
            findable->setEnabled(false);
        }
    }
    return picture;
}

void HideAndSeekScene::showNameBoardMessage(int index, const std::string& posID) {
    bool eight = star > 2;
    rv::Ptr<HideAndSeekItemNameBoard> board = HideAndSeekItemNameBoard::createHideAndSeekItemNameBoard(
        eight ? "mark_hintx8.png" : "mark_hintx6.png", eight ? 2 : 1);
    // Without a board the object is still enabled and still counts: findSomeThing() and
    // updateNameBoard() both accept a null board.
    if (!board) return;
    // Eight boards stand in two rows of four, six in two rows of three. Index 5 of eight is column
    // 1 of the lower row, at (416, 24); index 4 of six is at (500, 24).
    if (eight)
        board->setPosition(248 + static_cast<float>(index % 4) * 168,
                           64 - static_cast<float>(index / 4) * 40);
    else
        board->setPosition(276 + static_cast<float>(index % 3) * 224,
                           64 - static_cast<float>(index / 3) * 40);
    rv::VariantMap& record = itemRecords[posID];
    board->setNameLabel(record["itemName"].asString());
    board->setTag(record["itemID"].asInt() + kBoardTagBase);
    bottomBar->addChild(board, 3);
}

void HideAndSeekScene::initUI() {
    rv::Size visible = rv::Director::getInstance()->getVisibleSize();
    rv::Ptr<rv::Sprite> banner = rv::Sprite::create("common/banner_2.png");
    if (banner) {
        banner->setAnchorPoint(rv::Vec2(0.5f, 0));
        banner->setPosition(visible.width / 2, 0);
        addChild(banner, 2);
    }

    rv::Ptr<rv::Sprite> plate = rv::Sprite::createWithSpriteFrameName("mark_number.png");
    if (plate) {
        plate->setPosition(84, 44);
        bottomBar->addChild(plate);
    }
    counterLabel = rv::Label::createWithBMFont("fonts/font_1.fnt", OstClass::format("0/%d", targetCount));
    counterLabel->setPosition(86, 26);
    bottomBar->addChild(counterLabel);

    rv::Ptr<rv::MenuItemImage> tipButton = rv::MenuItemImage::createWithSpriteFrameName(
        "mark_hint.png", "mark_hint.png", "", [this](rv::Ref* sender) { tipsCallBack(sender); });
    tipButton->setAnchorPoint(rv::Vec2(1, 0.5f));
    tipButton->setPosition(visible.width - 16, 44);
    rv::Ptr<rv::Menu> menu = rv::Menu::createWithItem(tipButton);
    menu->setPosition(0, 0);
    bottomBar->addChild(menu);

    // Lamps are numbered from 1, left to right, at x 888, 936, 984 and so on, so the last one has
    // the tag 120 + tipsLeft that tipsCallBack() removes. They belong to the scene, not to
    // bottomBar, and do not leave with it.
    for (int i = 0; i < tipsLeft; ++i) {
        rv::Ptr<rv::Sprite> lamp = rv::Sprite::createWithSpriteFrameName("mark_hint_light.png");
        // All lamps share one frame, so if it is missing for the first it is missing for the rest.
        if (!lamp) break;
        lamp->setPosition(888 + 48 * static_cast<float>(i), 44);
        addChild(lamp, 3, kLampTagBase + 1 + i);
    }
}

void HideAndSeekScene::findSomeThing(rv::Ref* found) {
    auto* item = dynamic_cast<HideAndSeekItemSprite*>(found);
    // Accepts only an object that is still on the picture, so one that has already been taken off
    // cannot be counted again.
    if (!item || item->getParent() != background.get()) return;
    gameAudio->playEffect(kFoundEffect);
    updateGameScore(100, true);
    addCombo();

    int itemID = item->getTag();
    // Finding the circled object allows the next tip. The circle is the object's child and leaves
    // the picture with it.
    if (itemID == activeTip) activeTip = 0;
    float zoom = scrollView->getZoomScale();
    // Turns picture coordinates into the scene's: scale, scroll, then the height of the bar under
    // the view. An object at (300, 400) with zoom 0.67 and offset (-50, -20) gives (151, 336).
    rv::Vec2 start =
        item->getPosition() * zoom + scrollView->getContentOffset() + rv::Vec2(0, kBottomBarHeight);
    item->removeFromParent();

    rv::Ptr<rv::Sprite> copy = spriteOrStandIn(OstClass::format("bg_%d_%d.png", gameID.asInt(), itemID));
    copy->setAnchorPoint(rv::Vec2::ANCHOR_BOTTOM_LEFT);
    copy->setScale(zoom * 1.2f);
    copy->setPosition(start);
    addChild(copy, 10);

    float delay = isSpecialItem(itemID) ? playSpecialReveal(copy) : 0;

    rv::Ptr<HideAndSeekItemNameBoard> board =
        dynamic_cast<HideAndSeekItemNameBoard*>(bottomBar->getChildByTag(itemID + kBoardTagBase));
    if (!board) rv::log("HideAndSeekScene: no board names item %d", itemID);
    rv::Vec2 landing =
        board ? convertToNodeSpace(bottomBar->convertToWorldSpace(board->getPosition())) - rv::Vec2(50, 50)
              : copy->getPosition();
    float width = copy->getBoundingBox().size.width;
    float landingScale = width > 0 ? 100 / width : copy->getScale();

    // The find is counted only when the copy lands, 0.8 seconds after the tap, or 2.5 for a
    // special item. The callbacks hold the board by counted pointer, so it outlives a bar removed
    // meanwhile.
    copy->runAction(rv::Sequence::create(
        rv::DelayTime::create(delay), rv::CallFunc::create([board] {
            if (board) board->selected();
        }),
        rv::DelayTime::create(0.3f),
        rv::Spawn::create(rv::MoveTo::create(0.5f, landing), rv::ScaleTo::create(0.5f, landingScale)),
        rv::CallFunc::create([this, board] { updateNameBoard(board); }), rv::RemoveSelf::create()));
}

bool HideAndSeekScene::isSpecialItem(int itemID) const {
    return std::any_of(specialList.begin(), specialList.end(), [itemID](const rv::Variant& special) {
        return special.asValueMap()["itemID"].asInt() == itemID;
    });
}

// Darkens the scene and shows the copy in the middle, then returns how long the caller must delay
// its own sequence. The mask also takes every touch, so nothing else can be found while it is up.
float HideAndSeekScene::playSpecialReveal(rv::Sprite* copy) {
    rv::Size visible = rv::Director::getInstance()->getVisibleSize();
    rv::Vec2 centre(visible.width / 2, visible.height / 2);
    rv::Ptr<rv::LayerColor> mask = gameManager->createShieldingLayer(180);
    addChild(mask, 9);
    rv::Ptr<rv::Sprite> reveal = rv::Sprite::create("resource/10.png");
    if (reveal) {
        reveal->setPosition(centre);
        reveal->setScale(0);
        // Added after the mask at the same z, so it is drawn over it, while the copy at z 10 stays
        // in front of both.
        addChild(reveal, 9);
        reveal->runAction(rv::Sequence::create(rv::DelayTime::create(0.3f), rv::ScaleTo::create(0.5f, 1)));
    }
    rv::Size size = copy->getBoundingBox().size;
    // Runs alongside the caller's sequence on the same sprite. This move ends at 0.3 seconds and
    // the mask goes at 1.9; the caller waits 1.7 plus 0.3 and starts its move at 2.0, so the two
    // never pull at the position together.
    copy->runAction(
        rv::Sequence::create(rv::MoveTo::create(0.3f, centre - rv::Vec2(size.width / 2, size.height / 2)),
                             rv::CallFunc::create([this] { gameAudio->playEffect(kRevealEffect); }),
                             rv::DelayTime::create(1.6f), rv::CallFunc::create([mask, reveal] {
                                 mask->removeFromParent();
                                 if (reveal) reveal->removeFromParent();
                             })));
    return 1.7f;
}

void HideAndSeekScene::updateNameBoard(HideAndSeekItemNameBoard* board) {
    // With 12 objects and 8 boards, the first 4 finds each bring up a waiting target on the freed
    // board. The 8 after that find the list empty and blank their boards.
    if (!targetList.empty()) {
        std::string posID = targetList.front();
        targetList.erase(targetList.begin());
        rv::VariantMap& record = itemRecords[posID];
        int itemID = record["itemID"].asInt();
        if (board) {
            board->setTag(itemID + kBoardTagBase);
            board->itemBeFound(record["itemName"].asString());
        }
        // The waiting one of that id: with an id shown twice the other may already be on a board.
        if (HideAndSeekItemSprite* waiting = findItemOnPicture(itemID, false)) waiting->setEnabled(true);
    } else if (board) {
        board->itemBeFound("");
        // Drops the old item's tag, so a later lookup by that id does not reach the emptied board.
        board->setTag(0);
    }

    ++foundCount;
    counterLabel->setString(OstClass::format("%d/%d", foundCount, targetCount));
    // Reached once, because each object is counted a single time and targetCount no longer changes
    // after setup.
    if (foundCount == targetCount) GameOver();
}

// Looks up an object by id and state: enabled means named and still to be found, disabled means
// waiting for a board. Null when no such object is left on the picture, since found ones have been
// removed.
HideAndSeekItemSprite* HideAndSeekScene::findItemOnPicture(int itemID, bool enabled) const {
    for (const rv::Ptr<rv::Node>& child : background->getChildren()) {
        auto* item = dynamic_cast<HideAndSeekItemSprite*>(child.get());
        if (item && item->getTag() == itemID && item->getEnabled() == enabled) return item;
    }
    return nullptr;
}

void HideAndSeekScene::tipsCallBack(rv::Ref* /*sender*/) {
    rv::log("tipsCallBack");
    // One tip at a time: no new one is given until the circled object has been found.
    if (foundCount == targetCount || tipsLeft <= 0 || activeTip != 0) return;
    gameAudio->playEffect(kTipEffect);
    // Must come before the decrement, because the last lamp's number is the old tipsLeft.
    removeChildByTag(kLampTagBase + tipsLeft);
    --tipsLeft;

    for (const auto& [posID, record] : itemRecords) {
        std::string name = record.at("itemName").asString();
        int itemID = record.at("itemID").asInt();
        HideAndSeekItemSprite* item = findItemOnPicture(itemID, true);
        if (!item) continue;
        rv::log(">>>>>>>%s,,%d", name.c_str(), itemID);
        activeTip = itemID;
        rv::Ptr<rv::Sprite> circle = rv::Sprite::createWithSpriteFrameName("search_circle.png");
        if (circle) {
            rv::Rect box = item->getBoundingBox();
            circle->setPosition(item->getContentSize().width / 2, item->getContentSize().height / 2);
            // Fitted to the longer side of the object: a box of 210 by 90 gives a scale of 1.5.
            // The rotation below makes a full turn every 6 seconds.
            circle->setScale(std::max(box.size.width, box.size.height) / 140);
            circle->runAction(rv::RepeatForever::create(rv::RotateBy::create(3, 180)));
            item->addChild(circle, 1);
        }
        return;
    }
}

void HideAndSeekScene::GameOver() {
    // A fully clear layer at z 99: it blocks the picture, the tip button and the bars, while the
    // result screen at z 100 stays above it and can be pressed.
    addChild(gameManager->createShieldingLayer(0), 99);
    SmallGameUILayer::GameOver();
    // Shares z 0 with the scroll view but is added later, so it darkens the picture and leaves the
    // character (1), the banner (2) and the bottom bar (3) bright.
    addChild(rv::LayerColor::create(rv::Color4B(0, 0, 0, 128)), 0);

    rv::Size visible = rv::Director::getInstance()->getVisibleSize();
    // Lowers the character on short screens: a height of 900 gives 60, while anything from 928 up
    // gives the full 88.
    float y = std::min(kBottomBarHeight, visible.height - 840);
    rv::Ptr<NPCSprite> npc = NPCSprite::newWithIDAgeEmoteNictation(kGameOverNPC, 0, false);
    if (npc) {
        npc->setAnchorPoint(rv::Vec2::ANCHOR_BOTTOM_LEFT);
        npc->setPosition(-500, y);
        addChild(npc, 1);
        NPCSprite* character = npc.get();
        npc->runAction(
            rv::Sequence::create(rv::MoveTo::create(0.5f, rv::Vec2(152, y)),
                                 rv::CallFunc::create([character] { character->setEmoteAnimation(3); })));
    }

    rv::VariantMap result{{"chapterID", rv::Variant(chapterID.asInt())},
                          {"levelID", rv::Variant(levelID.asInt())},
                          {"gameTime", rv::Variant(gameTime)},
                          {"basicTime", rv::Variant(targetCount)},
                          {"gameScore", rv::Variant(score)},
                          {"tipsNum", rv::Variant(tipsLeft)}};
    rv::Ptr<SmallGameClearingLayer> clearing = SmallGameClearingLayer::createLayer(result, HideAndSeekGame);
    if (!clearing) {
        rv::log("HideAndSeekScene: the result screen could not be made");
        return;
    }
    addChild(clearing, 100);
    clearing->firstStageAnimation();
}

void HideAndSeekScene::hiddenBottomBar() {
    // Moves the bar down by its own height, just out of sight, then removes it with its boards,
    // counter and tip button.
    bottomBar->runAction(rv::Sequence::create(rv::MoveBy::create(0.3f, rv::Vec2(0, -kBottomBarHeight)),
                                              rv::RemoveSelf::create()));
}

void HideAndSeekScene::removeTipsLight() {
    // Puts out the unused lamps from the last to the first: with 3 left, lamp 3 goes after 2.5
    // seconds, lamp 2 after 2.7 and lamp 1 after 2.9. tipsLeft itself is not changed.
    for (int k = tipsLeft; k > 0; --k) {
        rv::Node* lamp = getChildByTag(kLampTagBase + k);
        if (!lamp) continue;
        float delay = 2.5f + static_cast<float>(tipsLeft - k) * 0.2f;
        lamp->runAction(rv::Sequence::create(rv::DelayTime::create(delay), rv::RemoveSelf::create()));
    }
}

bool HideAndSeekScene::onTouchBegan(rv::Touch* touch, rv::Event* /*event*/) {
    touchStartPoint =
        getParent() ? getParent()->convertToNodeSpace(touch->getLocation()) : touch->getLocation();
    // Claims the touch only so that onTouchEnded() is called; a lift within 5 units of the start
    // gets the tap sound and has no other effect.
    return true;
}

void HideAndSeekScene::onTouchEnded(rv::Touch* touch, rv::Event* /*event*/) {
    rv::Vec2 end = getParent() ? getParent()->convertToNodeSpace(touch->getLocation()) : touch->getLocation();
    if (end.distance(touchStartPoint) < kTapTolerance) gameAudio->playEffect(kTapEffect);
}

// Nothing to follow here: positions are worked out from the view's zoom and offset at the moment
// of a find.
void HideAndSeekScene::scrollViewDidScroll(rv::ScrollView* /*view*/) {}
void HideAndSeekScene::scrollViewDidZoom(rv::ScrollView* /*view*/) {}
