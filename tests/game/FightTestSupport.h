// A fresh game on a headless screen with small stand-ins for the fight's pictures: the three
// ghosts, the shot, the hit mark, the ring, the hit-point bar, the figure's atlas (frames
// "fight_3.png" to "fight_6.png"), backgrounds, "stage.plist" with fights 1 to 3, the HUD's and
// the result screen's atlas and the two bitmap fonts. The clock is set, so nothing asks the time
// service.
#pragma once

#include <string>
#include <vector>

#include "EnemySprite.h"
#include "GameManager.h"
#include "ScreenTestSupport.h"
#include "engine/AudioEngine.h"

class FightTest : public ScreenTest {
protected:
    // "stage.plist": fight id -> (scene, monster).
    struct Stage {
        int id, scene, monster;
    };
    static constexpr Stage kStages[] = {{1, 5, 1}, {2, 7, 2}, {3, 10, 3}};

    void SetUp() override {
        ScreenTest::SetUp();
        GameManager::getInstance()->serverTime = 1000000;
        rv::AudioEngine::getInstance()->end();
    }

    void writeFightData() const {
        for (int ghost = 1; ghost <= 3; ++ghost)
            writePicture("attack/ghost_" + std::to_string(ghost) + ".png", 150, 150,
                         {static_cast<Uint8>(80 * ghost), 200, 230, 255});
        writePicture("attack/fight_7.png", 72, 30, {255, 240, 160, 255});
        writePicture("attack/fight_5.png", 110, 110, {255, 80, 80, 255});
        writePicture("attack/fight_1.png", 150, 150, {230, 190, 90, 255});
        writePicture("attack/fight_2.png", 180, 180, {60, 60, 80, 255});
        writePicture("attack/fight_2_1.png", 180, 180, {120, 200, 255, 255});
        writePicture("attack/fight_blood_bar_1.png", 220, 28, {40, 40, 40, 255});
        writePicture("attack/fight_blood_bar_2.png", 220, 28, {224, 54, 74, 255});
        writePicture("attack/fight_w_fail.png", 640, 180, {200, 40, 40, 255});
        writeAtlas("attack/attack.plist", {"fight_3.png", "fight_4.png", "fight_5.png", "fight_6.png"}, 100, 64);
        std::string stages;
        for (const Stage& s : kStages) {
            writePicture("bg/scene_" + std::to_string(s.scene) + ".jpg", 1136, 852, {60, 70, 110, 255});
            stages += "<key>" + std::to_string(s.id) + "</key><dict><key>scene</key><integer>" +
                      std::to_string(s.scene) + "</integer><key>monster</key><integer>" +
                      std::to_string(s.monster) + "</integer></dict>";
        }
        game.writeData("stage.plist", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" +
                                          stages + "</dict></plist>\n");
        writeAtlas("smallGameCommon/smallGameCommon.plist",
                   {"fight_time.png", "mark_time.png", "mark_score.png", "account_score.png", "account_time.png",
                    "account_gross.png", "account_star.png", "account_starstar.png", "account_starstarall.png",
                    "account_award.png", "flash_48.png", "icon_gold48.png"});
        writePicture("common/banner_1.png", 1136, 64, {30, 40, 90, 255});
        writeDigitFont("fonts/font_1.fnt");
        writeDigitFont("fonts/font_2.fnt");
    }

    static unsigned effects() { return rv::AudioEngine::getInstance()->getEffectRequestCount(); }
    static std::string lastEffect() { return rv::AudioEngine::getInstance()->getLastEffectPath(); }
    static std::string effect(int number) { return "music/bgm_" + std::to_string(number) + ".mp3"; }

    // The ghosts standing on `parent`.
    static std::vector<EnemySprite*> ghostsOn(rv::Node* parent) {
        std::vector<EnemySprite*> found;
        for (const auto& child : parent->getChildren())
            if (auto* ghost = dynamic_cast<EnemySprite*>(child.get())) found.push_back(ghost);
        return found;
    }
    void tapOn(rv::Node* node) { tap(node->getParent()->convertToWorldSpace(node->getPosition())); }
    // Frames until `done` holds (at most `limit`); the count, or -1 when it never did.
    template <typename Done>
    int stepUntil(Done done, int limit) {
        for (int frames = 0; frames <= limit; ++frames) {
            if (done()) return frames;
            step();
        }
        return -1;
    }
};
