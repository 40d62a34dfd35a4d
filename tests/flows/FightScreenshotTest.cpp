// A fight in progress drawn with the demo content pack, saved under build/screenshots/ for a look
// by eye; skipped when the pack has not been generated.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <vector>

#include "../game/ScreenTestSupport.h"
#include "EnemySprite.h"
#include "FightScene.h"
#include "PlayerInfo.h"
#include "engine/ScreenCapture.h"
#include "engine/SpriteFrameCache.h"

namespace {

const std::string kPack = std::string(RIVTAN_BUILD_DIR) + "/data/";
const std::string kShots = std::string(RIVTAN_BUILD_DIR) + "/screenshots/";

class FightScreenshotTest : public ScreenTest {};

TEST_F(FightScreenshotTest, AFightInProgress) {
    if (!std::filesystem::exists(kPack + "attack/attack.plist")) GTEST_SKIP() << "no content pack";
    rv::FileUtils::getInstance()->setSearchPaths({kPack});
    GameManager::getInstance()->serverTime = 1000000;
    PlayerInfo::getInstance()->openNewChapter(rv::Variant(1), 11);
    rv::VariantMap level = PlayerInfo::getInstance()->getLevelMessage(rv::Variant(1), rv::Variant(2));
    level["star"] = rv::Variant(4);  // several ghosts at once
    PlayerInfo::getInstance()->changeChapter(rv::Variant(1), rv::Variant(2), level);
    // The intro loads the HUD's atlas before it makes the fight.
    rv::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("smallGameCommon/smallGameCommon.plist");

    rv::Ptr<FightScene> fight = FightScene::createFightLayer(1, 2, 1);
    ASSERT_TRUE(fight);
    scene->addChild(fight);
    srand48(5);
    step(60 * 4 + 20);
    // Two ghosts tapped away (ring and score move on), the rest still standing or shooting.
    std::vector<rv::Vec2> targets;
    for (const auto& child : fight->getChildren()) {
        auto* ghost = dynamic_cast<EnemySprite*>(child.get());
        if (ghost && ghost->isTouchable() && targets.size() < 2) targets.push_back(ghost->getPosition());
    }
    for (const rv::Vec2& target : targets) tap(target);
    step(3);

    std::filesystem::create_directories(kShots);
    SDL_Surface* shot = rv::ScreenCapture::captureFrame();
    ASSERT_TRUE(shot);
    IMG_SavePNG(shot, (kShots + "fight.png").c_str());
    std::set<uint32_t> colours;
    for (int y = 0; y < shot->h; y += 16)
        for (int x = 0; x < shot->w; x += 16)
            colours.insert(static_cast<const uint32_t*>(shot->pixels)[y * shot->pitch / 4 + x] & 0xf0f0f0f0u);
    SDL_FreeSurface(shot);
    EXPECT_GT(colours.size(), 50u);
}

}  // namespace
