#include "GameManager.h"

#include "CsvParse.h"
#include "HttpServer.h"
#include "Norvik_android.h"
#include "PlayerInfo.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/PlistReader.h"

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
        instance->initGameData();
    }
    return instance;
}

void GameManager::purge() {
    if (!instance) return;
    instance->release();
    instance = nullptr;
}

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

void GameManager::addEvent(rv::Layer* /*parent*/, int eventID, int /*zOrder*/, bool /*flag*/) {
    rv::log("GameManager: story events are not available yet (event %d)", eventID);
}

void GameManager::sendTimeRequest() { HttpServer::getInstance()->sendTimeRequest(); }

void GameManager::afterGetTimeFromServer() {
    scheduler()->unschedule(kTickKey, this);
    setPerPowerTime(kSecondsPerPower);
    if (serverTime == 0) {
        rv::log("获取时间失败");
        return;
    }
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
    scheduler()->schedule([this](float elapsed) { updatePowerRestore(elapsed); }, this, 1.0f, false, kTickKey);
}

void GameManager::updatePowerRestore(float /*elapsed*/) {
    if (playerInfo->power.asInt() >= playerInfo->totalPower.asInt()) {
        setPowerSecond(0);
        return;
    }
    setPowerSecond(getPowerSecond() + 1);
    if (getPowerSecond() < getPerPowerTime()) return;
    setPowerSecond(0);
    playerInfo->power = rv::Variant(playerInfo->power.asInt() + 1);
    playerInfo->lastPowerTime = rv::Variant(playerInfo->lastPowerTime.asInt() + getPerPowerTime());
    playerInfo->saveProfile();
    broadcastPowerChanged();
}

bool GameManager::isPowerRestoreRunning() const { return scheduler()->isScheduled(kTickKey, this); }
