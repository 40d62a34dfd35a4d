// The mini-game framework on a headless screen: small stand-ins for the HUD's, the intro's and
// the result screen's pictures (the shared atlas, the banner, the shutters, the black picture,
// both bitmap fonts), chapter 1 open with 5 levels, a set clock (nothing asks the time service),
// and TestMiniGame, the smallest mini-game there is, which the intro makes in place of the real
// ones. Section lists and levels as the level list starts them.
#pragma once

#include <string>
#include <vector>

#include "AnimationLayer.h"
#include "GameManager.h"
#include "PlayerInfo.h"
#include "ScreenTestSupport.h"
#include "SectionListScene.h"
#include "SmallGameClearingLayer.h"
#include "SmallGameUILayer.h"
#include "engine/AudioEngine.h"
#include "engine/Label.h"
#include "engine/SpriteFrameCache.h"

// A HUD with nothing under it. It counts the result screen's calls and wins on demand.
class TestMiniGame : public SmallGameUILayer {
public:
    static rv::Ptr<TestMiniGame> create(SmallGameType type, int chapter = 1, int level = 1, int game = 0) {
        rv::Ptr<TestMiniGame> layer(new TestMiniGame());
        if (!layer->init(type)) return nullptr;
        layer->chapterID = rv::Variant(chapter);
        layer->levelID = rv::Variant(level);
        layer->gameID = rv::Variant(game);
        return layer;
    }

    // Opens the result screen as the mini-games do: the map of this play, the layer at z 101,
    // then its first stage.
    SmallGameClearingLayer* win(int gameTime, int basicTime, int gameScore, int tipsNum) {
        rv::VariantMap result{{"chapterID", chapterID},
                              {"levelID", levelID},
                              {"gameTime", rv::Variant(gameTime)},
                              {"basicTime", rv::Variant(basicTime)},
                              {"gameScore", rv::Variant(gameScore)},
                              {"tipsNum", rv::Variant(tipsNum)}};
        rv::Ptr<SmallGameClearingLayer> screen =
            SmallGameClearingLayer::createLayer(result, gameType == FightGame ? FightGame : HideAndSeekGame);
        addChild(screen, 101);
        screen->firstStageAnimation();
        return screen;
    }

    void hiddenBottomBar() override { ++bottomBarHidden; }
    void removeTipsLight() override { ++tipsLightsRemoved; }

    rv::Label* getTimeLabel() const { return timeLabel; }
    rv::Label* getScoreLabel() const { return scoreLabel; }
    int getChapterID() const { return chapterID.asInt(); }
    int getLevelID() const { return levelID.asInt(); }
    int getGameID() const { return gameID.asInt(); }

    int bottomBarHidden = 0;
    int tipsLightsRemoved = 0;

private:
    TestMiniGame() = default;
};

class MiniGameTest : public ScreenTest {
protected:
    static inline const std::vector<std::string> kFrames = {
        "mark_time.png",     "mark_score.png",       "fight_time.png",          "mark_speed.png",
        "mark_speed2.png",   "mark_speed_2.png",     "mark_speed_3.png",        "mark_speed_4.png",
        "mark_speed_5.png",  "mark_speed_6.png",     "btn_pause.png",           "btn_play.png",
        "w_diaocha.png",     "w_pintu.png",          "w_zhaodongxi.png",        "w_zhandou.png",
        "account_score.png", "account_time.png",     "account_hint.png",        "account_gross.png",
        "account_star.png",  "account_starstar.png", "account_starstarall.png", "account_award.png",
        "flash_48.png",      "icon_gold48.png"};
    static constexpr const char* kAtlas = "smallGameCommon/smallGameCommon.plist";

    void SetUp() override {
        ScreenTest::SetUp();
        GameManager::getInstance()->serverTime = 1000000;
        rv::AudioEngine::getInstance()->end();
        profile()->openNewChapter(rv::Variant(1), 5);
        profile()->saveProfile();
        // The intro makes TestMiniGames and keeps the last one made.
        AnimationLayer::setGameFactory([this](SmallGameType type, int chapter, int level, int game) {
            ++gamesMade;
            lastGame = TestMiniGame::create(type, chapter, level, game);
            return rv::Ptr<SmallGameUILayer>(lastGame);
        });
    }
    void TearDown() override {
        AnimationLayer::setGameFactory({});
        lastGame.reset();
        ScreenTest::TearDown();
    }

    // The pictures of the framework; `withAtlas` false leaves the shared atlas out.
    void writeMiniGameData(bool withAtlas = true) const {
        if (withAtlas) writeAtlas(kAtlas, kFrames);
        writePicture("common/banner_1.png", 1136, 64, {30, 40, 90, 255});
        writePicture("common/bg_half_up.png", 1136, 460, {90, 60, 40, 255});
        writePicture("common/bg_half_down.png", 1136, 460, {70, 50, 30, 255});
        writePicture("smallGameCommon/black.png", 1136, 900, {0, 0, 0, 255});
        writeDigitFont("fonts/font_1.fnt");
        writeDigitFont("fonts/font_2.fnt");
    }
    static void loadAtlas() { rv::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kAtlas); }

    // A mini-game HUD of `type` in the running scene.
    rv::Ptr<TestMiniGame> addMiniGame(SmallGameType type, int level = 1) {
        rv::Ptr<TestMiniGame> miniGame = TestMiniGame::create(type, 1, level);
        scene->addChild(miniGame);
        return miniGame;
    }

    // "sectionList_1.plist" with level `level` playing `entries`; the chapter's other levels,
    // up to 6 (so that none of the profile's five is the chapter's last), only end.
    void writeSectionList(int level, const std::vector<std::string>& entries) const {
        std::string body;
        for (int l = 1; l <= 6; ++l) {
            body += "<key>" + std::to_string(l) + "</key><array>";
            for (const std::string& entry : l == level ? entries : std::vector<std::string>{"end|0"})
                body += "<string>" + entry + "</string>";
            body += "</array>";
        }
        game.writeData("sectionList_1.plist",
                       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">"
                       "<dict>" +
                           body + "</dict></plist>\n");
    }
    // Enters level `level` of chapter 1 as the level list does and runs the switching frame.
    SectionListScene* startLevel(int level) {
        rv::Ptr<rv::Scene> next = SectionListScene::createScene(1, level);
        if (!next) return nullptr;
        rv::Director::getInstance()->replaceScene(next);
        step();
        return dynamic_cast<SectionListScene*>(next->getChildren().front().get());
    }
    void seconds(float s) { step(static_cast<int>(s * 60 + 0.5f)); }

    static PlayerInfo* profile() { return PlayerInfo::getInstance(); }
    static rv::VariantMap record(int level) {
        return profile()->getLevelMessage(rv::Variant(1), rv::Variant(level));
    }

    // Children of `parent` that are a T.
    template <typename T>
    static std::vector<T*> childrenOf(rv::Node* parent) {
        std::vector<T*> found;
        for (const auto& child : parent->getChildren())
            if (auto* typed = dynamic_cast<T*>(child.get())) found.push_back(typed);
        return found;
    }

    int gamesMade = 0;
    rv::Ptr<TestMiniGame> lastGame;
};
