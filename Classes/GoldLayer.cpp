/*
 * Shows the profile's power, gold and stars on a strip along the top edge of the screen.
 * createLayer() runs initLayer(), which registers the listener and then has initTop() build the
 * strip and its labels; after that each broadcast goes straight to updateShow(). The layer keeps
 * no copy of the numbers, so code that changes the profile has to broadcast "UpdateGoldLayer" for
 * the change to appear.
 */
#include "GoldLayer.h"

#include "OstClass.h"
#include "PlayerInfo.h"
#include "engine/Director.h"
#include "engine/Sprite.h"

namespace {

constexpr const char* kFont = "fonts/font_1.fnt";
// The banner strip's height: its picture hangs from the top edge of the screen.
constexpr float kBannerHeight = 64;

}  // namespace

rv::Ptr<GoldLayer> GoldLayer::createLayer() {
    rv::Ptr<GoldLayer> layer(new GoldLayer());
    if (!layer->initLayer()) return nullptr;
    return layer;
}

bool GoldLayer::initLayer() {
    if (!ParentLayer::init()) return false;
    rv::Ptr<rv::EventListenerCustom> listener =
        rv::EventListenerCustom::create("UpdateGoldLayer", [this](rv::EventCustom*) { updateShow(); });
    // The listener is bound to this layer as its scene node, so the captured pointer is not used
    // after the layer is gone.
    rv::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    initTop();
    return true;
}

void GoldLayer::initTop() {
    rv::Size visible = rv::Director::getInstance()->getVisibleSize();
    // The numbers matter more than the strip behind them: keep them where they belong.
    rv::Ptr<rv::Sprite> banner =
        OstClass::createSpriteOrStandIn("common/banner_1.png", rv::Size(visible.width, kBannerHeight));
    banner->setPosition(visible.width / 2, visible.height - kBannerHeight / 2);
    addChild(banner, 1);

    struct Icon {
        const char* frame;
        float x;
    };
    // Positions are in the banner's coordinates, 304 apart; each label below starts 75 left of its
    // icon's centre (85 against 160). A missing frame costs only its icon.
    for (const Icon& icon : {Icon{"ban_hp.png", 160}, Icon{"ban_gold.png", 464}, Icon{"ban_star.png", 768}}) {
        rv::Ptr<rv::Sprite> sprite = rv::Sprite::createWithSpriteFrameName(icon.frame);
        if (!sprite) continue;
        sprite->setPosition(icon.x, 32);
        banner->addChild(sprite);
    }

    auto addLabel = [&](float x) {
        rv::Ptr<rv::Label> label = rv::Label::createWithBMFont(kFont, "");
        label->setAnchorPoint(rv::Vec2(0, 0.5f));
        label->setPosition(x, 28);
        banner->addChild(label);
        return label;
    };
    powerLabel = addLabel(85);
    goldLabel = addLabel(389);
    starLabel = addLabel(693);
    // Writes to all three labels, so it has to come after they exist.
    updateShow();
}

void GoldLayer::updateShow() {
    PlayerInfo* profile = gameObject.playerInfo;
    powerLabel->setString(std::to_string(profile->power.asInt()) + "/" + std::to_string(profile->totalPower.asInt()));
    goldLabel->setString(OstClass::IntToString(profile->gold.asInt()));
    starLabel->setString(OstClass::IntToString(profile->starNum.asInt()));
}
