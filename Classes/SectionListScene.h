// One level of the game. Reads the level's entries from "sectionList_<chapter>.plist" (a
// dictionary: level number as text -> array of entries in play order) and plays them one at a
// time; every finished section (the custom event "passSection", or onEventFin from a story
// layer) starts the next entry. The closing entry, "end" or "over", records the level and
// leaves the scene.
//
// Entries are fields joined by "|": "story|event", "stage|fight", "smallGamePlay|type|game"
// (type 1 hidden-object search, 2 swap puzzle), "movie|animation", "end|0", "over|0". A list
// that cannot be played (missing, malformed, or running out before its closing entry) is
// logged with the file, the level and the entry, and the player goes back to the level list.
#pragma once

#include <string>

#include "GameObject.h"
#include "ParentLayer.h"
#include "engine/EventListener.h"
#include "engine/Scene.h"
#include "engine/Variant.h"

class SectionListScene : public GameObject, public ParentLayer {
public:
    // A new scene holding a driver for (chapter, level); null when the driver fails to start.
    static rv::Ptr<rv::Scene> createScene(int chapterID, int levelID);
    // A driver that has already started the level's first section (it runs once it is in the
    // running scene); null when initLayer fails.
    static rv::Ptr<SectionListScene> create(int chapterID, int levelID);
    // Logs "~SectionListScene" and stops listening for "passSection".
    ~SectionListScene() override;

    // Listens for "passSection" (fixed priority 1), loads the list and starts its first entry.
    bool initLayer(int chapterID, int levelID);
    // The level's entries from the chapter's section list; the counter back to 0.
    void initData();
    // Starts the entry the counter names and moves the counter on by one.
    void passSection();
    // A story layer has finished (it removes itself): start the next entry.
    void onEventFin(rv::Layer* finished) override;

    // The sections. Each starts its section and returns; the section reports its end later.
    // The story layer goes in at z 10, an animation at z 100.
    void playEvent(int eventID);
    // The mini-games start with their intro at z 2; their result screen ends the section. An
    // intro that cannot be made is skipped (the section ends on the next frame).
    void playFight(int stageID);
    // type 1: hidden-object search, type 2: swap puzzle; any other type starts nothing.
    void playSmallGame(int type, int gameID);
    // An animation that cannot be made is skipped (the section ends on the next frame).
    void playMovie(int movieID);
    // "end": marks a first completion (-1), opens the next level, or after a chapter's last
    // level the next chapter (chapters 1 to 10), then shows the level list or the world map.
    void playEnd();
    // "over": marks an open level finished, shows the closing card and then the title.
    void playOver();

    // Index into the section list of the next entry to start.
    virtual int getdealyCount() const;
    virtual void setdealyCount(int count);

    std::string getClassName() const override { return "SectionListScene"; }

private:
    SectionListScene() = default;
    std::string sectionListFile() const;
    // True when the level is the last key of the chapter's section list; false (and a log line)
    // when that list cannot be read.
    bool isLastLevel() const;
    // Ends the section just started in the next frame, for sections the game cannot play yet.
    void passSectionNextFrame();
    // Logs why the level cannot go on and returns to the chapter's level list in the next frame.
    void leaveLevel(const char* format, ...) __attribute__((format(printf, 2, 3)));

    rv::Variant chapter;
    rv::Variant level;
    rv::VariantList sectionList;
    int dealyCount = 0;
    // Set once the level has reached its end (or cannot go on): no further section starts.
    bool leaving = false;
    rv::Ptr<rv::EventListenerCustom> passSectionListener;
};
