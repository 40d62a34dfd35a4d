/*
 * Shows the title picture and waits for one touch. createScene() wraps the layer in a scene;
 * init() starts the music, loads the shared sheet, registers the touch listener and draws the
 * pictures. When a touch ends, startGame() sets up an empty profile if needed, builds the world
 * map and swaps the scenes. If the map cannot be built, the title stays up and remains usable.
 */
#include "StartScene.h"

#include "GameAudio.h"
#include "MapScene.h"
#include "PlayerInfo.h"
#include "engine/Director.h"
#include "engine/FadeTo.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/RepeatForever.h"
#include "engine/Sequence.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"

namespace {

// The three characters were drawn for a screen 856 points high and grow with taller ones.
constexpr float kCharacterArtHeight = 856;

}  // namespace

rv::Ptr<rv::Scene> StartScene::createScene() {
    rv::Ptr<StartScene> layer = create();
    if (!layer) return nullptr;
    rv::Ptr<rv::Scene> scene = rv::Scene::create();
    scene->addChild(layer);
    return scene;
}

rv::Ptr<StartScene> StartScene::create() {
    rv::Ptr<StartScene> layer(new StartScene());
    // Returning here drops the only reference to the layer, so a failed one is released and the
    // caller just sees null.
    if (!layer->init()) return nullptr;
    return layer;
}

StartScene::~StartScene() { rv::log("~StartScene"); }

bool StartScene::init() {
    if (!ParentLayer::init()) return false;
    gameObject.gameAudio->playMusic(1);
    // Later screens take their buttons and icons from this sheet by frame name.
    rv::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("common/common.plist");

    rv::Ptr<rv::EventListenerTouchOneByOne> listener = rv::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // A touch has to be claimed here for its end to reach onTouchEnded; the game therefore starts
    // on release, not on contact.
    listener->onTouchBegan = [](rv::Touch*, rv::Event*) { return true; };
    listener->onTouchEnded = [this](rv::Touch*, rv::Event*) { startGame(); };
    rv::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);

    initUI();
    return true;
}

void StartScene::initUI() {
    rv::Size visible = rv::Director::getInstance()->getVisibleSize();
    const float w = visible.width;
    const float h = visible.height;
    // A screen 1284 points high gives 1284 / 856 = 1.5. The background and the logo keep scale 1.
    const float characterScale = h / kCharacterArtHeight;

    struct Picture {
        const char* file;
        float scale;
        rv::Vec2 anchor;
        rv::Vec2 position;
    };
    // Array order is drawing order, so the background has to come first and the logo after its
    // light. The side characters are anchored at their outer edges and the middle one at its feet,
    // so scaling makes them grow away from the screen's edges and leaves no gap there.
    const Picture pictures[] = {
        {"startScene/startScene.png", 1, rv::Vec2::ANCHOR_MIDDLE, rv::Vec2(w / 2, h / 2)},
        {"startScene/leftPerson.png", characterScale, rv::Vec2(0, 0.5f), rv::Vec2(0, h / 2)},
        {"startScene/rightPerson.png", characterScale, rv::Vec2(1, 0.5f), rv::Vec2(w, h / 2)},
        {"startScene/centerPerson.png", characterScale, rv::Vec2(0.5f, 0), rv::Vec2(w / 2, 0)},
        {"startScene/logoLight.png", 1, rv::Vec2::ANCHOR_MIDDLE, rv::Vec2(w / 2, 0.8f * h)},
        {"startScene/logo.png", 1, rv::Vec2::ANCHOR_MIDDLE, rv::Vec2(w / 2, 0.8f * h)},
    };
    for (const Picture& picture : pictures) {
        rv::Ptr<rv::Sprite> sprite = rv::Sprite::create(picture.file);
        // A missing picture is left out; the rest of the title and the touch still work.
        if (!sprite) continue;
        sprite->setScale(picture.scale);
        sprite->setAnchorPoint(picture.anchor);
        sprite->setPosition(picture.position);
        addChild(sprite);
    }

    rv::Ptr<rv::Label> prompt = rv::Label::createWithSystemFont("点击进入游戏", "Arial", 40);
    prompt->setPosition(w / 2, 0.1f * h);
    addChild(prompt);
    // One cycle lasts 4 s: 2 s down to about half opacity (128 of 255), then 2 s back to full, so
    // the prompt never disappears.
    prompt->runAction(rv::RepeatForever::create(
        rv::Sequence::create(rv::FadeTo::create(2, 128), rv::FadeTo::create(2, 255))));
}

void StartScene::startGame() {
    PlayerInfo* profile = gameObject.playerInfo;
    // It is saved with the next change to the profile, as every new game is.
    if (profile->totalPower.asInt() == 0) profile->newGame();
    // Built before the title is given up: on failure this screen is still running and the next
    // touch tries again. The profile is prepared first, so a new game's values are in place when
    // the map is created.
    rv::Ptr<rv::Scene> map = MapScene::createScene();
    if (!map) {
        rv::log("StartScene: the world map could not be built; staying on the title");
        return;
    }
    rv::Director::getInstance()->replaceScene(map);
}
