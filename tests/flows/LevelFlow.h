// A level played on fixture data: a fresh game whose data folder holds the section lists and the
// chapter table a test writes, a blank director, and helpers to start a level, step frames and
// read the profile's lock states.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "../game/FreshGame.h"
#include "FlowFixture.h"
#include "GameManager.h"
#include "PlayerInfo.h"
#include "SectionListScene.h"
#include "engine/Director.h"

class LevelFlow : public FlowFixture {
protected:
    using Levels = std::map<std::string, std::vector<std::string>>;

    // "sectionList_<chapter>.plist" holding `levels` (level number as text -> entries).
    void writeSectionList(int chapter, const Levels& levels) {
        std::string body;
        for (const auto& [level, entries] : levels) {
            body += "<key>" + level + "</key><array>";
            for (const std::string& entry : entries) body += "<string>" + entry + "</string>";
            body += "</array>";
        }
        writePlist("sectionList_" + std::to_string(chapter) + ".plist", body);
    }
    // "chapterDetails.plist" with `levelCount` plain levels for each chapter. Write it before
    // the first level starts: the game reads its tables once.
    void writeChapterDetails(const std::map<int, int>& levelCounts) {
        std::string body;
        for (const auto& [chapter, count] : levelCounts) {
            body += "<key>" + std::to_string(chapter) + "</key><dict>";
            for (int level = 1; level <= count; ++level)
                body += "<key>" + std::to_string(level) +
                        "</key><dict><key>levelType</key><string>event</string></dict>";
            body += "</dict>";
        }
        writePlist("chapterDetails.plist", body);
    }
    void writePlist(const std::string& name, const std::string& dictBody) {
        game.writeData(name, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" +
                                 dictBody + "</dict></plist>\n");
    }

    PlayerInfo* profile() { return PlayerInfo::getInstance(); }
    // A chapter record of `levelCount` levels as a new chapter has it (level 1 open, the rest
    // locked), with `locked` overriding the states of the levels it names.
    void openChapter(int chapter, int levelCount, const std::map<int, int>& locked = {}) {
        profile()->openNewChapter(rv::Variant(chapter), levelCount);
        for (const auto& [level, state] : locked) setLocked(chapter, level, state);
    }
    void setLocked(int chapter, int level, int state) {
        rv::VariantMap record = profile()->getLevelMessage(rv::Variant(chapter), rv::Variant(level));
        record["locked"] = rv::Variant(state);
        profile()->changeChapter(rv::Variant(chapter), rv::Variant(level), record);
    }
    int locked(int chapter, int level) {
        return profile()->getLevelMessage(rv::Variant(chapter), rv::Variant(level))["locked"].asInt();
    }

    // Enters the level as the level list does (the driver's scene replaces the running one) and
    // runs the frame in which the switch happens.
    void startLevel(int chapter, int level) {
        quietClock();
        rv::Ptr<rv::Scene> next = SectionListScene::createScene(chapter, level);
        ASSERT_TRUE(next);
        rv::Director::getInstance()->replaceScene(next);
        step();
    }
    // These tests are about levels, not power: a known clock keeps the screens from asking the
    // time service. Creates the game's tables, so write the data first.
    static void quietClock() { GameManager::getInstance()->serverTime = 1000000; }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) rv::Director::getInstance()->stepFrame();
    }

    // The running scene's main layer when it is a T, else null.
    template <typename T>
    T* runningLayer() const {
        rv::Scene* running = rv::Director::getInstance()->getRunningScene();
        if (!running || running->getChildren().empty()) return nullptr;
        return dynamic_cast<T*>(running->getChildren().front().get());
    }
    SectionListScene* driver() const { return runningLayer<SectionListScene>(); }

    // Children of `parent` that are a T.
    template <typename T>
    static std::vector<T*> childrenOf(rv::Node* parent) {
        std::vector<T*> found;
        for (const auto& child : parent->getChildren())
            if (auto* typed = dynamic_cast<T*>(child.get())) found.push_back(typed);
        return found;
    }

    FreshGame game;
};
