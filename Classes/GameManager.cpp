/*
 * Holds the game's shared tables, puts story events, touch shields and tips on screen, and
 * restores the player's power over time. The restoring has two stages: afterGetTimeFromServer
 * credits the time since lastPowerTime and starts a one-second tick, and updatePowerRestore then
 * counts on from there. Both work on the power and lastPowerTime of playerInfo and on powerSecond,
 * the seconds already counted towards the next point. serverTime has to be set before the first
 * stage runs, because 0 is taken as a failed request.
 */
#include "GameManager.h"

#include <algorithm>

#include "CsvParse.h"
#include "EventLayer.h"
#include "HttpServer.h"
#include "Norvik_android.h"
#include "OstClass.h"
#include "PlayerInfo.h"
#include "QNMenuItemScale.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItemLabel.h"
#include "engine/PlistReader.h"
#include "engine/ScaleTo.h"
#include "engine/Sprite.h"

namespace {

constexpr const char* kTickKey = "updatePowerRestore";
constexpr int kSecondsPerPower = 300;

GameManager* instance = nullptr;

rv::Scheduler* scheduler() { return rv::Director::getInstance()->getScheduler(); }

void broadcastPowerChanged() {
    rv::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent("UpdateGoldLayer");
}

}  // namespace

GameManager* GameManager::getInstance() {
    if (!instance) {
        instance = new GameManager();
        instance->retain();
        // Runs after instance is set, so a call to getInstance during the loading gets this object
        // instead of building a second one.
        instance->initGameData();
    }
    return instance;
}

void GameManager::purge() {
    if (!instance) return;
    instance->release();
    instance = nullptr;
}

// The tick's lambda holds a plain pointer to this object, so it must not outlive it.
GameManager::~GameManager() { scheduler()->unschedule(kTickKey, this); }

int GameManager::getPerPowerTime() const { return perPowerTime; }
void GameManager::setPerPowerTime(int seconds) { perPowerTime = seconds; }
int GameManager::getPowerSecond() const { return powerSecond; }
void GameManager::setPowerSecond(int seconds) { powerSecond = seconds; }
bool GameManager::getInitedNowPower() const { return initedNowPower; }
void GameManager::setInitedNowPower(bool inited) { initedNowPower = inited; }

void GameManager::initGameData() {
    playerInfo = PlayerInfo::getInstance();
    norvik = std::make_unique<Norvik_android>();
    newChapterOpened = false;
    serverTime = 0;
    readPlist();
    readCSV();
}

void GameManager::readPlist() {
    hideAndSeekMap = rv::PlistReader::readMap("hideAndSeek.plist");
    chapterDetailsMap = rv::PlistReader::readMap("chapterDetails.plist");
    specialFindItemMap = rv::PlistReader::readMap("SpecialFindItem.plist");
    emotePositionMap = rv::PlistReader::readMap("emotePosition.plist");
}

void GameManager::readCSV() { nameMap = CsvParse::creatWithMapMap("csv/name.csv"); }

void GameManager::addEvent(rv::Layer* parent, int eventID, int zOrder, bool /*flag*/) {
    if (!parent) {
        rv::log("GameManager: no layer to play event %d on", eventID);
        return;
    }
    rv::Ptr<EventLayer> event = EventLayer::createEventLayer(eventID);
    if (event) parent->addChild(event, zOrder);
}

// Builds a black layer that claims and swallows the touches reaching it. The listener follows the
// layer's place in the scene graph, so menus drawn above the shield still get their touches first.
// The caller has to add the layer to a parent.
rv::Ptr<rv::LayerColor> GameManager::createShieldingLayer(float alpha) {
    // Clamped before the cast, because a float outside the range of uint8_t has no defined
    // conversion: 300 becomes 255 and -5 becomes 0.
    auto opacity = static_cast<uint8_t>(std::clamp(alpha, 0.0f, 255.0f));
    rv::Ptr<rv::LayerColor> shield = rv::LayerColor::create(rv::Color4B(0, 0, 0, opacity));
    if (!shield) return nullptr;
    rv::Ptr<rv::EventListenerTouchOneByOne> listener = rv::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [](rv::Touch*, rv::Event*) { return true; };
    rv::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, shield);
    return shield;
}

void GameManager::showTipPops(const std::string& text, rv::Node* parent) {
    if (!parent) {
        rv::log("GameManager: no layer to show the tip \"%s\" on", text.c_str());
        return;
    }
    rv::Ptr<rv::LayerColor> shield = createShieldingLayer(128);
    if (!shield) return;
    parent->addChild(shield, 1000);
    rv::Size visible = rv::Director::getInstance()->getVisibleSize();

    // Without its picture the box still carries the message and a way out.
    rv::Ptr<rv::Sprite> box = OstClass::createSpriteOrStandIn("common/pop_1.png", rv::Size(560, 320));
    box->setPosition(visible.width / 2, visible.height / 2);
    // Starts at nothing and grows to full size in 0.3 s; the size read below is the content size,
    // which scaling does not change.
    box->setScale(0);
    shield->addChild(box);
    rv::Size size = box->getContentSize();

    auto addLine = [&](const std::string& line, float heightFraction) {
        rv::Ptr<rv::Label> label = rv::Label::createWithSystemFont(line, "Arial", 30, rv::Size::ZERO,
                                                                   rv::TextHAlignment::CENTER);
        label->setPosition(0.5f * size.width, heightFraction * size.height);
        box->addChild(label);
        return label;
    };
    rv::Ptr<rv::Label> first = addLine(text, 0.55f);
    box->runAction(rv::ScaleTo::create(0.3f, 1));
    // This exact text gets a second line with advice, so the first moves up from 0.55 to 0.75 of
    // the height to make room.
    if (text == "星星不足") {
        first->setPosition(0.5f * size.width, 0.75f * size.height);
        addLine("去完成小游戏获得更多的星星吧", 0.55f);
    }

    // The shield owns the button and so its callback: a plain pointer back to it, not a Ptr cycle.
    rv::Node* shieldNode = shield;
    rv::MenuItem::Callback close = [shieldNode](rv::Ref*) { shieldNode->removeFromParent(); };
    rv::Ptr<rv::MenuItem> confirm = QNMenuItemScale::createWithSpriteFrameName("btn_confirm.png", "", "", close);
    if (confirm->getContentSize().width <= 0) {
        // A pop-up nobody can close would lock the screen: fall back to a text button.
        rv::log("GameManager: no confirm button picture; the tip gets a text button");
        confirm = rv::MenuItemLabel::create(rv::Label::createWithSystemFont("确定", "Arial", 30), close);
    }
    confirm->setPosition(0.5f * size.width, 0.2f * size.height);
    rv::Ptr<rv::Menu> menu = rv::Menu::createWithItem(confirm);
    // With the menu at the box's origin, the button's position counts in box coordinates.
    menu->setPosition(0, 0);
    box->addChild(menu);
}

void GameManager::sendTimeRequest() { HttpServer::getInstance()->sendTimeRequest(); }

void GameManager::afterGetTimeFromServer() {
    // Stops a tick left from an earlier answer, so that two never count at once; after a failed
    // request none is running.
    scheduler()->unschedule(kTickKey, this);
    setPerPowerTime(kSecondsPerPower);
    if (serverTime == 0) {
        rv::log("获取时间失败");
        return;
    }
    // 0 means that no time has been noted yet: counting starts now and nothing is credited.
    if (playerInfo->lastPowerTime.asInt() == 0) {
        setPowerSecond(0);
        playerInfo->lastPowerTime = rv::Variant(serverTime);
    } else {
        int last = playerInfo->lastPowerTime.asInt();
        int power = playerInfo->power.asInt();
        const int total = playerInfo->totalPower.asInt();
        // 64-bit difference: a corrupt lastPowerTime far in the past must not overflow.
        while (static_cast<long long>(serverTime) - last >= getPerPowerTime()) {
            if (power >= total) {
                // Time spent full earns nothing: the count starts again from now.
                setPowerSecond(0);
                last = serverTime;
                break;
            }
            last += getPerPowerTime();
            ++power;
        }
        playerInfo->lastPowerTime = rv::Variant(last);
        playerInfo->power = rv::Variant(power);
        setPowerSecond(serverTime - last);
        broadcastPowerChanged();
    }
    // Uses the same target and key as the unschedule calls and isPowerRestoreRunning, which find
    // the tick by them.
    scheduler()->schedule([this](float elapsed) { updatePowerRestore(elapsed); }, this, 1.0f, false, kTickKey);
}

// Counts calls, not measured time: each call below full power adds one second, and the 300th from
// zero brings a point.
void GameManager::updatePowerRestore(float /*elapsed*/) {
    if (playerInfo->power.asInt() >= playerInfo->totalPower.asInt()) {
        setPowerSecond(0);
        return;
    }
    setPowerSecond(getPowerSecond() + 1);
    if (getPowerSecond() < getPerPowerTime()) return;
    setPowerSecond(0);
    playerInfo->power = rv::Variant(playerInfo->power.asInt() + 1);
    // Moves on by one interval together with the power, so the next catch-up does not credit the
    // same 300 seconds again.
    playerInfo->lastPowerTime = rv::Variant(playerInfo->lastPowerTime.asInt() + getPerPowerTime());
    playerInfo->saveProfile();
    broadcastPowerChanged();
}

bool GameManager::isPowerRestoreRunning() const { return scheduler()->isScheduled(kTickKey, this); }
