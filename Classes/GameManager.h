// The static game data, loaded once at start and kept for the whole run (chapters and levels,
// hidden-object tables, emote positions, names), and the power refill that counts stamina back
// from the time-stamp service's clock. Created on first use; lives until the process ends.
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "engine/Layer.h"
#include "engine/Ref.h"
#include "engine/Variant.h"

class Norvik_android;
class PlayerInfo;
class GameManager : public rv::Ref {
public:
    // The singleton; the first call loads every table and the profile.
    static GameManager* getInstance();
    // Drops the singleton (stopping its tick), so the next getInstance() loads everything again.
    // Tests only: it must go before PlayerInfo::purge(), whose profile it points to.
    static void purge();
    ~GameManager() override;

    // Seconds per power point; 300 after every reply of the time service.
    virtual int getPerPowerTime() const;
    virtual void setPerPowerTime(int seconds);
    // Seconds counted towards the next power point (negative while the stored lastPowerTime is
    // later than the server's clock).
    virtual int getPowerSecond() const;
    virtual void setPowerSecond(int seconds);
    // Kept for the profile's sake; the refill does not use it.
    virtual bool getInitedNowPower() const;
    virtual void setInitedNowPower(bool inited);

    // Takes the profile, creates the host bridge, resets the flags, then reads the tables.
    void initGameData();
    // The four property lists; a missing one leaves its table empty.
    void readPlist();
    // nameMap from "csv/name.csv"; empty when the file is missing or unreadable.
    void readCSV();

    // Opens the story layer of `eventID` (EventLayer::createEventLayer) on `parent` at `zOrder`;
    // `flag` is unused. A null parent is logged and nothing opens.
    void addEvent(rv::Layer* parent, int eventID, int zOrder, bool flag);

    // A new full-screen black layer of opacity `alpha` (0 clear ... 255 opaque) that takes and
    // swallows every touch, so nothing below it can be pressed. Not added anywhere: the caller
    // adds it above what it must block and removes it.
    rv::Ptr<rv::LayerColor> createShieldingLayer(float alpha);
    // A message box with a confirm button over a 128 shielding layer, added to `parent` at
    // z 1000; the button removes it. "星星不足" gets a second line telling how to earn stars.
    void showTipPops(const std::string& text, rv::Node* parent);

    // Asks the time service for its clock; the reply lands in afterGetTimeFromServer().
    void sendTimeRequest();
    // Catches the power up from serverTime and restarts the one-second tick; with serverTime 0
    // (no or a failed reply) it only stops the tick.
    void afterGetTimeFromServer();
    // The tick, every second while the game runs: one power point per perPowerTime seconds,
    // saved and broadcast as "UpdateGoldLayer". `elapsed` is ignored: each call is one second.
    void updatePowerRestore(float elapsed);
    // True while the tick is scheduled.
    bool isPowerRestoreRunning() const;

    rv::VariantMap chapterDetailsMap;   // chapter ("1"...) -> level ("1"...) -> level dictionary
    rv::VariantMap hideAndSeekMap;      // "hideAndSeek.plist"
    rv::VariantMap nameMap;             // id -> row of "csv/name.csv" (column -> text)
    rv::VariantMap specialFindItemMap;  // "SpecialFindItem.plist"
    rv::VariantMap emotePositionMap;    // "emotePosition.plist"
    PlayerInfo* playerInfo = nullptr;   // the profile singleton, not owned
    bool newChapterOpened = false;      // set by the level completion, cleared by the map
    std::unique_ptr<Norvik_android> norvik;  // the host bridge
    int serverTime = 0;                 // time service seconds of the last reply; 0 = none or failed

protected:
    int perPowerTime = 300;
    int powerSecond = 0;
    bool initedNowPower = false;

private:
    GameManager() = default;
};
