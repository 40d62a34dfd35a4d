/*
 * Fills one layer with a gradient, pictures, a sliding block, a caption and a tap marker, and
 * animates the block by a scheduled callback and the caption by actions. init builds them in turn,
 * while z order decides what covers what: gradient -1, pictures 0, slider 1, marker 2, caption 3.
 * The tap listener writes to caption_ and marker_, so both have to exist before a touch arrives.
 */
#include "DemoScene.h"

#include <cmath>
#include <cstdio>

#include "engine/Director.h"
#include "engine/EventListener.h"
#include "engine/FadeTo.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/RepeatForever.h"
#include "engine/Sequence.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"

namespace {
constexpr int kBands = 16;
constexpr float kSliderSize = 64;
constexpr float kMarkerSize = 24;
}  // namespace

rv::Ptr<rv::Scene> DemoScene::createScene() {
    rv::Ptr<rv::Scene> scene = rv::Scene::create();
    rv::Ptr<DemoScene> layer = create();
    if (!scene || !layer) return nullptr;
    scene->addChild(layer);
    return scene;
}

rv::Ptr<DemoScene> DemoScene::create() { return rv::createWithInit<DemoScene>(); }

bool DemoScene::init() {
    if (!rv::Layer::init()) return false;
    setName("demo");
    addGradient();
    addPictures();
    addSlider();
    addCaption();
    listenForTaps();
    return true;
}

void DemoScene::addGradient() {
    rv::Size size = getContentSize();
    float band = size.height / kBands;
    for (int i = 0; i < kBands; ++i) {
        // Runs from 0 at the lowest band to 1 at the top one, hence the division by 15: band 0 is
        // (20, 30, 90), band 15 is (60, 140, 210).
        float t = static_cast<float>(i) / (kBands - 1);
        rv::Color4B colour(static_cast<uint8_t>(20 + 40 * t), static_cast<uint8_t>(30 + 110 * t),
                           static_cast<uint8_t>(90 + 120 * t), 255);
        // One point of overlap hides seams where band edges fall between pixels.
        rv::Ptr<rv::LayerColor> layer = rv::LayerColor::create(colour, size.width, band + 1);
        layer->setPosition(0, band * static_cast<float>(i));
        addChild(layer, -1);
    }
}

void DemoScene::addPictures() {
    rv::Size size = getContentSize();
    struct Picture {
        const char* file;
        rv::Vec2 anchor;
        rv::Vec2 position;  // as fractions of the visible size
    };
    const Picture pictures[] = {
        {"startScene/centerPerson.png", {0.5f, 0.0f}, {0.5f, 0.0f}},
        {"startScene/logo.png", {0.5f, 0.5f}, {0.5f, 0.8f}},
    };
    for (const Picture& picture : pictures) {
        // A missing picture is passed over, so the demo still starts without the game's art.
        if (!rv::FileUtils::getInstance()->isFileExist(picture.file)) continue;
        rv::Ptr<rv::Sprite> sprite = rv::Sprite::create(picture.file);
        if (!sprite) continue;
        sprite->setAnchorPoint(picture.anchor);
        sprite->setPosition(size.width * picture.position.x, size.height * picture.position.y);
        addChild(sprite);
    }
}

void DemoScene::addSlider() {
    rv::Size size = getContentSize();
    rv::Ptr<rv::LayerColor> slider =
        rv::LayerColor::create(rv::Color4B(250, 190, 60, 255), kSliderSize, kSliderSize);
    slider->setName("slider");
    addChild(slider, 1);
    float travel = size.width - kSliderSize;
    float y = size.height * 0.5f - kSliderSize / 2;
    // Driven by the director's clock so that replays and screenshots see the same place.
    rv::LayerColor* block = slider.get();
    // A plain pointer is captured because the block is a child of this layer and the callback is
    // scheduled on the same layer. Removing the block alone would leave the callback with a
    // dangling pointer.
    auto place = [block, travel, y](float) {
        double t = rv::Director::getInstance()->getTime();
        // The cosine sweeps x from 0 to travel and back: 0 at t = 0, travel at about 2.1 s and 0
        // again at about 4.2 s.
        block->setPosition(static_cast<float>(travel * 0.5 * (1 - std::cos(t * 1.5))), y);
    };
    // Placed once now so that the block does not sit in the corner until the first scheduled call.
    place(0);
    schedule(place, "slide");
}

void DemoScene::addCaption() {
    rv::Size size = getContentSize();
    caption_ = rv::Label::createWithSystemFont("rivTan 引擎演示: tap anywhere", "Arial", 40);
    caption_->setName("caption");
    caption_->setPosition(size.width / 2, size.height * 0.1f);
    addChild(caption_, 3);
    caption_->runAction(rv::RepeatForever::create(
        rv::Sequence::create(rv::FadeTo::create(1.5f, 128), rv::FadeTo::create(1.5f, 255))));
}

void DemoScene::listenForTaps() {
    marker_ = rv::LayerColor::create(rv::Color4B(255, 255, 255, 220), kMarkerSize, kMarkerSize);
    marker_->setName("marker");
    marker_->setVisible(false);
    addChild(marker_, 2);

    rv::Ptr<rv::EventListenerTouchOneByOne> listener = rv::EventListenerTouchOneByOne::create();
    // Claiming the touch is what brings its end to this listener; returning false would leave
    // onTouchEnded uncalled.
    listener->onTouchBegan = [](rv::Touch*, rv::Event*) { return true; };
    listener->onTouchEnded = [this](rv::Touch* touch, rv::Event*) {
        rv::Vec2 at = touch->getLocation();
        char where[64];
        std::snprintf(where, sizeof where, "tap at (%.1f, %.1f)", at.x, at.y);
        rv::log("DemoScene: %s", where);
        caption_->setString(where);
        // The layer is placed by its lower left corner, so half its size is taken off: a tap at
        // (100, 50) puts it at (88, 38).
        marker_->setPosition(at.x - kMarkerSize / 2, at.y - kMarkerSize / 2);
        marker_->setVisible(true);
    };
    rv::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}
