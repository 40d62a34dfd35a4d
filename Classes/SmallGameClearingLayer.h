// The result screen of a won mini-game. It scores the game (the game's points, a time bonus and
// 200 for each hint left), records the level, the gold and the stars in the profile and saves
// them at once, then plays its stages: the three partial scores fly in and count up, the gross
// total replaces them, the level's star row fills, the gold reward shows. A tap then ends the
// section: the mini-game (the layer's parent) goes, and "passSection" is broadcast.
//
// The result map: "chapterID", "levelID", "gameTime" (s), "basicTime" (s, not used by the
// fight), "gameScore", "tipsNum" (hints left). Frames come from
// "smallGameCommon/smallGameCommon.plist"; numbers use "fonts/font_2.fnt".
#pragma once

#include <string>

#include "GameObject.h"
#include "ParentLayer.h"
#include "QNChangingLabel.h"
#include "SmallGameType.h"
#include "engine/Variant.h"

class SmallGameClearingLayer : public ParentLayer, public GameObject {
public:
    // Scores `result` and saves the profile; the caller adds the layer to its mini-game (z 101,
    // the hidden-object search z 100) and calls firstStageAnimation(). Every type but FightGame
    // is scored alike. Null when the layer cannot be made.
    static rv::Ptr<SmallGameClearingLayer> createLayer(const rv::VariantMap& result, SmallGameType type);
    // Drops the shared mini-game atlas from the caches.
    ~SmallGameClearingLayer() override;

    // The plain layer and the result sound.
    bool initLayer();
    // Takes the result, computes the bonuses and the total, and calls saveLevelMessage().
    void initData(const rv::VariantMap& result, SmallGameType type);
    // The level's best and summed score, its stars and hints left, the player's gold (+ total
    // / 100) and stars, all saved. A level without a record keeps only the gold (logged).
    void saveLevelMessage();

    // The score, time and (not for the fight) hints rows, then their sparks.
    void firstStageAnimation();
    // One spark per row and per hint left flies from the HUD to its row and sets the number;
    // the second stage follows the last spark.
    void playFirstAnimation();
    // The currency bar (not for the fight), the rows replaced by the gross total; the star row
    // 4 s later.
    void secondStageAnimation(float dt);
    // Star slots fill from the level's earlier total on with this play's total; the reward after.
    void playStarAnimation(float dt);
    // The gold reward, then a full-screen tap that ends the section.
    void playRewardAnimation(float dt);

    int getTimeBonus() const { return timeBonus; }
    int getHintsBonus() const { return hintsBonus; }
    int getTotal() const { return total; }
    int getPreviousTotal() const { return previousTotal; }

    std::string getClassName() const override { return "SmallGameClearingLayer"; }

    // Summed scores at which a level earns its 1st ... 6th star.
    static constexpr int kStarScores[6] = {2000, 6000, 10000, 16000, 20000, 25000};
    static constexpr int kFirstStageTag = 1001;
    static constexpr int kSecondStageTag = 1002;

private:
    SmallGameClearingLayer() = default;

    rv::VariantMap resultMap;
    rv::Ptr<QNChangingLabel> scoreLabel;
    rv::Ptr<QNChangingLabel> timeLabel;
    rv::Ptr<QNChangingLabel> hintsLabel;
    rv::Ptr<QNChangingLabel> grossLabel;
    rv::Variant chapter;
    rv::Variant level;
    int previousTotal = 0;
    int gameScore = 0;
    int timeBonus = 0;
    int hintsBonus = 0;
    int total = 0;
    SmallGameType gameType = PuzzleGame;
};
