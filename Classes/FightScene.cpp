/*
 * Runs a fight in which the ghosts report back through the EnemySpriteDelegate methods. initLayer
 * reads the stage entry, builds the backdrop and the figure and schedules the first ghost; after
 * that a report either ends the fight or may bring the next ghost through createEnemy. freeSlots
 * holds the grid slots open to a new ghost: createEnemy takes one out, and the tap and disappear
 * reports put it back. gameOver sets the over flag, which makes later reports return at once, and
 * leads on to showResult or to the level list.
 */
#include "FightScene.h"

#include <string>

#include "EnemySprite.h"
#include "GameAudio.h"
#include "GameManager.h"
#include "LevelScene.h"
#include "PlayerInfo.h"
#include "SmallGameClearingLayer.h"
#include "SmallGameType.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/PlistReader.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

namespace {

constexpr const char* kAtlas = "attack/attack.plist";
constexpr const char* kAtlasTexture = "attack/attack.png";
constexpr int kSlots = 16;
constexpr float kFirstGhostDelay = 2.5f;
constexpr int kShieldZ = 100;
// Above the shield, so that the result screen is drawn over it and gets touches before it.
constexpr int kResultZ = 101;
const rv::Vec2 kRingPosition(224, 472);
const rv::Vec2 kPlayerPosition(287, 151);
const rv::Vec2 kShotTarget(200, 200);

rv::Size visibleSize() { return rv::Director::getInstance()->getVisibleSize(); }

}  // namespace

rv::Ptr<FightScene> FightScene::createFightLayer(int chapter, int level, int game) {
    rv::Ptr<FightScene> layer(new FightScene());
    if (!layer->initLayer(chapter, level, game)) return nullptr;
    return layer;
}

rv::Ptr<rv::Scene> FightScene::createScene(int chapter, int level, int game) {
    auto scene = rv::Scene::create();
    if (auto layer = createFightLayer(chapter, level, game)) {
        scene->addChild(layer);
    } else {
        // The scene is still returned, without the layer, so the caller gets something to run
        // rather than null.
        rv::log("FightScene: fight %d of level %d-%d could not be built", game, chapter, level);
    }
    return scene;
}

bool FightScene::initLayer(int chapter, int level, int game) {
    if (!SmallGameUILayer::init(SmallGameType::FightGame)) return false;
    rv::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kAtlas);
    // Tells the destructor that there is an atlas to drop; a layer whose HUD failed does not get
    // here and leaves the shared caches alone.
    atlasLoaded = true;
    gameAudio->playMusic(9);

    chapterID = rv::Variant(chapter);
    levelID = rv::Variant(level);
    const rv::VariantMap record = playerInfo->getLevelMessage(chapterID, levelID);
    auto star = record.find("star");
    levelStars = star == record.end() ? 0 : star->second.asInt();

    freeSlots.clear();
    for (int slot = 0; slot < kSlots; ++slot) freeSlots.push_back(slot);

    // The backdrop goes in before the ring and the figure, because children of equal z are drawn
    // in the order they were added.
    readStage(game);
    initPlayer();
    scheduleOnce([this](float elapsed) { attackStart(elapsed); }, kFirstGhostDelay, "attackStart");
    return true;
}

FightScene::~FightScene() {
    rv::log("~FightScene");
    if (!atlasLoaded) return;
    rv::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(kAtlas);
    rv::TextureCache::getInstance()->removeTextureForKey(kAtlasTexture);
}

int FightScene::getScore() const { return Score; }
void FightScene::setScore(int kills) { Score = kills; }
int FightScene::getPlayerHP() const { return player ? player->getHP() : 0; }
void FightScene::setPlayerHP(int points) {
    if (player) player->setHP(points);
}

void FightScene::readStage(int game) {
    const rv::VariantMap stages = rv::PlistReader::readMap("stage.plist");
    auto found = stages.find(std::to_string(game));
    const rv::Size size = visibleSize();
    if (found == stages.end()) {
        // The fight is still playable without its entry: the first ghost on a plain backdrop.
        rv::log("FightScene: stage.plist has no fight %d; ghost 1 without a background", game);
    } else {
        const rv::VariantMap stage = found->second.asValueMap();
        auto scene = stage.find("scene");
        if (auto background = rv::Sprite::create(
                "bg/scene_" + std::to_string(scene == stage.end() ? 0 : scene->second.asInt()) + ".jpg")) {
            background->setPosition(size.width / 2, size.height / 2);
            addChild(background);
        }
        auto ghost = stage.find("monster");
        // A missing entry becomes 0, so the test below catches it together with zero and negative
        // numbers.
        monster = ghost == stage.end() ? 0 : ghost->second.asInt();
        if (monster < 1) {
            rv::log("FightScene: fight %d of stage.plist names no ghost; ghost 1 stands in", game);
            monster = 1;
        }
    }
    // Alpha 178 of 255 leaves the backdrop about 30 percent of its brightness; ring, figure and
    // ghosts are added later and are not dimmed.
    addChild(rv::LayerColor::create(rv::Color4B(0, 0, 0, 178)));
}

// Stacks the ring from three pictures at one point, so the order of adding matters: back, fill,
// front. A picture that cannot be loaded is skipped, which is why killRing and player can stay
// null and are tested before use. Both are plain pointers, kept alive by the layer's list of
// children.
void FightScene::initPlayer() {
    if (auto back = rv::Sprite::create("attack/fight_2.png")) {
        back->setPosition(kRingPosition);
        addChild(back);
    }
    if (auto fill = rv::Sprite::create("attack/fight_2_1.png")) {
        rv::Ptr<rv::ProgressTimer> ring = rv::ProgressTimer::create(fill);
        ring->setType(rv::ProgressTimer::Type::RADIAL);
        ring->setPercentage(0);
        ring->setPosition(kRingPosition);
        addChild(ring);
        killRing = ring;
    }
    if (auto front = rv::Sprite::create("attack/fight_1.png")) {
        front->setPosition(kRingPosition);
        addChild(front);
    }
    if (rv::Ptr<PlayerSprite> figure = PlayerSprite::createPlayerSprite(1)) {
        figure->setPosition(kPlayerPosition);
        addChild(figure);
        player = figure;
    }
}

void FightScene::attackStart(float /*elapsed*/) { createEnemy(); }

// slot / 4 is an integer division and gives the row before the cast. With a visible height of 640,
// slot 6 is column 2, row 1: x = 576 + 320 = 896 and y = 640 - 150 - 144 = 346.
rv::Vec2 FightScene::getSlotPosition(int slot) {
    const float h = visibleSize().height;
    return rv::Vec2(576 + 160.0f * static_cast<float>(slot % 4),
                    h - 150 - (h - 64) / 4 * static_cast<float>(slot / 4));
}

void FightScene::createEnemy() {
    if (freeSlots.empty()) {
        rv::log("FightScene: no free slot for another ghost");
        return;
    }
    // Draws an index into the free list, not a slot number: with 3, 7, 12 free and index 1, the
    // ghost goes to slot 7, and 3 and 12 remain.
    const size_t index = static_cast<size_t>(lrand48()) % freeSlots.size();
    const int slot = freeSlots[index];
    freeSlots.erase(freeSlots.begin() + static_cast<long>(index));

    rv::Ptr<EnemySprite> ghost = EnemySprite::createEnemySprite(monster, slot, levelStars);
    if (!ghost) {
        // Without ghosts the fight could never end; it ends as lost, back to the level list.
        freeSlots.push_back(slot);
        rv::log("FightScene: ghost %d cannot be shown; the fight ends", monster);
        gameOver(false);
        return;
    }
    ghost->setPosition(getSlotPosition(slot));
    ghost->setTag(slot);
    ghost->setDelegate(this);
    addChild(ghost);
    ghost->setPlayerPos(kShotTarget);
}

void FightScene::EnemyClicked(int posID, bool spawnNext) {
    if (over) return;
    if (player) player->attack();
    updateGameScore(100, false);
    ++Score;
    // Whole percents, rounded down: 1 ghost gives 8, 6 give 50, 11 give 91 and 12 exactly 100.
    if (killRing) killRing->setPercentage(static_cast<float>(Score * 100 / kGhostsToWin));
    if (Score >= kGhostsToWin) {
        gameOver(true);
        return;
    }
    // The next ghost is drawn before this slot is given back, so it cannot appear on the spot just
    // tapped.
    if (spawnNext) createEnemy();
    freeSlots.push_back(posID);
}

// The hit is applied before the death test, so the one that takes the last point ends the fight at
// once. A missing figure counts as dead, since it has no points to lose.
void FightScene::EnemyDisAppear(int posID, bool spawnNext) {
    if (over) return;
    if (player) player->beAttacked();
    if (!player || player->isDead()) {
        gameOver(false);
        return;
    }
    if (spawnNext) createEnemy();
    freeSlots.push_back(posID);
}

// Adds a ghost without giving a slot back, so repeated calls can use up the grid; createEnemy then
// logs and adds nothing. The score test also holds when setScore has raised the count without
// ending the fight.
void FightScene::createNewEnemy() {
    if (over || Score >= kGhostsToWin || !player || player->isDead()) return;
    createEnemy();
}

void FightScene::gameOver(bool won) {
    if (over) return;
    // Set before the rest, so that a second call or a late report cannot schedule another result
    // screen or scene change.
    over = true;
    SmallGameUILayer::GameOver();

    rv::Ptr<rv::LayerColor> shield = gameManager->createShieldingLayer(128);
    if (shield) addChild(shield, kShieldZ);
    if (won) {
        scheduleOnce([this](float) { showResult(); }, 0.5f, "showResult");
        return;
    }

    const rv::Size size = visibleSize();
    // The way back to the level list rides on the picture, so it has to move even when missing.
    rv::Ptr<rv::Sprite> fail = rv::Sprite::create("attack/fight_w_fail.png");
    if (!fail) fail = rv::Sprite::create();
    // The picture's centre starts half a screen beyond the right edge: with a width of 960 it goes
    // from 1440 to 480 and on to -480.
    fail->setPosition(1.5f * size.width, 0.5f * size.height);
    (shield ? static_cast<rv::Node*>(shield) : this)->addChild(fail, 3);
    // Copied, so that the callback at the end of the 2.5 s sequence (0.5 + 1 + 1) needs nothing
    // from this layer.
    const int chapter = chapterID.asInt();
    fail->runAction(rv::Sequence::create(
        rv::DelayTime::create(0.5f),
        rv::EaseExponentialOut::create(rv::MoveTo::create(1, rv::Vec2(0.5f * size.width, 0.5f * size.height))),
        rv::EaseExponentialIn::create(rv::MoveTo::create(1, rv::Vec2(-0.5f * size.width, 0.5f * size.height))),
        rv::CallFunc::create([chapter] { rv::Director::getInstance()->replaceScene(LevelScene::createScene(chapter)); })));
}

void FightScene::showResult() {
    rv::VariantMap result;
    result["chapterID"] = rv::Variant(chapterID.asInt());
    result["levelID"] = rv::Variant(levelID.asInt());
    result["gameTime"] = rv::Variant(gameTime);
    result["basicTime"] = rv::Variant(0);
    result["gameScore"] = rv::Variant(score);
    result["tipsNum"] = rv::Variant(0);
    rv::Ptr<SmallGameClearingLayer> clearing = SmallGameClearingLayer::createLayer(result, SmallGameType::FightGame);
    if (!clearing) {
        // Without its result screen the won fight still has to end its section.
        rv::log("FightScene: the result screen could not be built; the level goes on");
        rv::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent("passSection");
        // Comes last, because giving up the parent's reference may destroy this layer.
        removeFromParent();
        return;
    }
    addChild(clearing, kResultZ);
    clearing->firstStageAnimation();
}
