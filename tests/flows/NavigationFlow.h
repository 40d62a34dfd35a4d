// A started game on the headless director for the map and level-list flows: a fresh save and
// data folder holding the navigation fixtures, helpers to shape the profile, show a screen, step
// time, tap nodes and find what is on screen.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "FlowFixture.h"
#include "GameAudio.h"
#include "GameManager.h"
#include "LogCapture.h"
#include "NavigationData.h"
#include "PlayerInfo.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

class NavigationFlow : public FlowFixture {
protected:
    void SetUp() override {
        FlowFixture::SetUp();
        rv::AudioEngine::getInstance()->end();
        navigation::writeScreens(game);
    }
    void TearDown() override {
        FlowFixture::TearDown();
        // The pictures came from this test's folder: the next test must load its own.
        rv::SpriteFrameCache::getInstance()->removeSpriteFrames();
        rv::TextureCache::getInstance()->removeAllTextures();
    }

    // Loads the tables and the new profile. A server time is set so that no screen asks the
    // network for one. The shared sheet is loaded as the title screen would.
    PlayerInfo* start() {
        GameManager::getInstance()->serverTime = 1000000;
        rv::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("common/common.plist");
        return PlayerInfo::getInstance();
    }
    // Back to a new installation with the same data: no scene, no save, no singletons.
    void restart() {
        rv::Director::getInstance()->reset();
        GameManager::purge();
        GameAudio::purge();
        SaveFolder::restart();
        std::filesystem::remove(game.save().path("OUD_Default.bin"));
        std::filesystem::remove(game.save().path("OUD_Default.bin.bac"));
        rv::AudioEngine::getInstance()->end();
        startScene();
    }
    // Chapters 1 to `opened` get records of `levels` levels; `unlocked` lists the chapters bought.
    static void openChapters(int opened, const std::vector<int>& unlocked, int levels = 11) {
        PlayerInfo* profile = PlayerInfo::getInstance();
        for (int c = 1; c <= opened; ++c) profile->openNewChapter(rv::Variant(c), levels);
        profile->chapterUnlockedVec.clear();
        for (int c : unlocked) profile->chapterUnlockedVec.push_back(rv::Variant(c));
    }

    // Makes `scene` the running scene (one frame) and returns its main layer as T, or null.
    template <typename T>
    T* show(rv::Ptr<rv::Scene> scene) {
        rv::Director::getInstance()->replaceScene(scene);
        step(1);
        return running<T>();
    }
    template <typename T>
    static T* running() {
        rv::Scene* scene = rv::Director::getInstance()->getRunningScene();
        if (!scene || scene->getChildren().empty()) return nullptr;
        return dynamic_cast<T*>(scene->getChildren().front().get());
    }
    static void step(int frames) {
        for (int i = 0; i < frames; ++i) rv::Director::getInstance()->stepFrame();
    }
    static void wait(double seconds) { step(static_cast<int>(std::lround(seconds * 60))); }

    static rv::Vec2 worldPosition(const rv::Node* node) {
        return node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition())
                                 : node->getPosition();
    }
    // A finger down and up on `point` (two frames).
    static void tapAt(const rv::Vec2& point) {
        rv::Director* director = rv::Director::getInstance();
        director->handleTouchBegan(0, point);
        director->stepFrame();
        director->handleTouchEnded(0, point);
        director->stepFrame();
    }
    static void tap(const rv::Node* node) {
        ASSERT_TRUE(node);
        tapAt(worldPosition(node));
    }

    // Every node under `root` (itself included) that `match` accepts, in tree order.
    static std::vector<rv::Node*> findAll(rv::Node* root, const std::function<bool(rv::Node*)>& match) {
        std::vector<rv::Node*> found;
        std::function<void(rv::Node*)> walk = [&](rv::Node* node) {
            if (match(node)) found.push_back(node);
            for (const auto& child : node->getChildren()) walk(child.get());
        };
        if (root) walk(root);
        return found;
    }
    // The first label showing `text` in the running scene, or null.
    static rv::Label* findLabel(const std::string& text) {
        auto found = findAll(rv::Director::getInstance()->getRunningScene(), [&](rv::Node* node) {
            auto* label = dynamic_cast<rv::Label*>(node);
            return label && label->getString() == text;
        });
        return found.empty() ? nullptr : static_cast<rv::Label*>(found.front());
    }
    // Nodes of class `className` (getClassName) below `root`.
    static std::vector<rv::Node*> findClass(rv::Node* root, const std::string& className) {
        return findAll(root, [&](rv::Node* node) { return node->getClassName() == className; });
    }

    FreshGame game;
    LogCapture logs;
};
