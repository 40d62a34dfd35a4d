// A headless level stage for story tests: a fresh game whose data folder holds the scripts a
// test writes (enciphered with the build's CSV key, CR LF line ends), the fixture pictures on
// the search paths, and a parent layer in the running scene that counts onEventFin calls.
// Events are opened the way the level driver opens them, through GameManager::addEvent.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "../game/FreshGame.h"
#include "../game/StoryPictures.h"
#include "EventLayer.h"
#include "FlowFixture.h"
#include "GameManager.h"
#include "NPCSprite.h"
#include "ParentLayer.h"
#include "PlayerInfo.h"
#include "RC4Base64.h"
#include "RivtanSettings.h"
#include "engine/FileUtils.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

// Stands in for the level driver: remembers which layers reported their end.
class FinishCounter : public ParentLayer {
public:
    static rv::Ptr<FinishCounter> create() { return rv::createWithInit<FinishCounter>(); }
    void onEventFin(rv::Layer* finished) override { finishedLayers.push_back(finished); }
    std::vector<rv::Layer*> finishedLayers;
};

class StoryFixture : public FlowFixture {
protected:
    void SetUp() override {
        FlowFixture::SetUp();
        startStage();
    }
    void TearDown() override {
        stage = nullptr;
        FlowFixture::TearDown();
        rv::SpriteFrameCache::getInstance()->removeSpriteFrames();
        rv::TextureCache::getInstance()->removeAllTextures();
    }

    // A view of another height (the scene is rebuilt, scripts and profile stay).
    void startScene(int width, int height) {
        FlowFixture::startScene(width, height);
        startStage();
    }

    // Writes "csv/<id>.csv" from plain lines.
    void writeScript(int id, const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& line : lines) text += line + "\r\n";
        std::unique_ptr<char, decltype(&std::free)> cipher(rc4_base64_encrypt(RIVTAN_CSV_KEY, text.c_str()),
                                                           &std::free);
        game.writeData("csv/" + std::to_string(id) + ".csv", cipher.get());
    }

    // Opens event `id` on the stage as the level driver does; null when nothing was added.
    EventLayer* open(int id) {
        GameManager::getInstance()->addEvent(stage, id, 10, true);
        if (stage->getChildren().empty()) return nullptr;
        auto* layer = dynamic_cast<EventLayer*>(stage->getChildren().back().get());
        if (layer) event = layer;
        return layer;
    }
    // Writes and opens a script.
    EventLayer* play(int id, const std::vector<std::string>& lines) {
        writeScript(id, lines);
        return open(id);
    }

    static void run(double seconds) {
        const long frames = std::lround(seconds * 60);
        for (long i = 0; i < frames; ++i) rv::Director::getInstance()->stepFrame();
    }
    static void frames(int count) {
        for (int i = 0; i < count; ++i) rv::Director::getInstance()->stepFrame();
    }
    static void tap(const rv::Vec2& point) {
        rv::Director::getInstance()->handleTouchBegan(0, point);
        rv::Director::getInstance()->handleTouchEnded(0, point);
    }
    static void tap(rv::Node* node) { tap(node->convertToWorldSpaceAR(rv::Vec2::ZERO)); }
    // Taps the dialogue box.
    void turnPage() { tap(rv::Vec2(568, 60)); }

    bool ended() const { return event && event->isEventEnded(); }
    std::string text() const { return event->getTextLabel()->getString(); }
    NPCSprite* at(int position) const { return event->getNPCSpriteByPosID(position); }
    PlayerInfo* profile() const { return PlayerInfo::getInstance(); }

    FreshGame game;
    rv::Ptr<FinishCounter> stage;
    rv::Ptr<EventLayer> event;  // the last event opened, kept for inspection after it ends

private:
    void startStage() {
        std::vector<std::string> paths = rv::FileUtils::getInstance()->getSearchPaths();
        if (paths.size() == 1) paths.push_back(storyPicturesDir());
        rv::FileUtils::getInstance()->setSearchPaths(paths);
        GameManager::getInstance()->serverTime = 1;  // no time request from the story's objects
        rv::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("common/common.plist");
        stage = FinishCounter::create();
        scene->addChild(stage);
    }
};
