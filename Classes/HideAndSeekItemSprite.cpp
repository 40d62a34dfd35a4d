/*
 * Turns a sprite into a tappable object of the hidden-object picture. The listener forwards to the
 * four touch methods: onTouchBegan() claims a touch on the item's rectangle if the player can see
 * that spot and stores where it began, and onTouchEnded() compares the lift with that point before
 * it calls the callback. The item neither removes itself nor counts anything; what a find means is
 * up to whoever set the callback.
 */
#include "HideAndSeekItemSprite.h"

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/ScrollView.h"
#include "engine/Touch.h"

namespace {

// A finger that travels this far between down and up was dragging, not tapping.
constexpr float kTapTolerance = 5;

}  // namespace

rv::Ptr<HideAndSeekItemSprite> HideAndSeekItemSprite::createWithSpriteFrameName(const std::string& name) {
    rv::Ptr<HideAndSeekItemSprite> item(new HideAndSeekItemSprite());
    if (!item->initWithSpriteFrameName(name) || !item->initHideAndSeekItem()) return nullptr;
    return item;
}

bool HideAndSeekItemSprite::initHideAndSeekItem() {
    rv::Ptr<rv::EventListenerTouchOneByOne> listener = rv::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](rv::Touch* touch, rv::Event* event) {
        return onTouchBegan(touch, event);
    };
    listener->onTouchMoved = [this](rv::Touch* touch, rv::Event* event) { onTouchMoved(touch, event); };
    listener->onTouchEnded = [this](rv::Touch* touch, rv::Event* event) { onTouchEnded(touch, event); };
    listener->onTouchCancelled = [this](rv::Touch* touch, rv::Event* event) {
        onTouchCancelled(touch, event);
    };
    rv::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    setEnabled(true);
    return true;
}

void HideAndSeekItemSprite::setFoundCallBack(const FoundCallBack& callback) { foundCallBack = callback; }

int HideAndSeekItemSprite::getItemID() const { return itemID; }
void HideAndSeekItemSprite::setItemID(int id) { itemID = id; }
bool HideAndSeekItemSprite::getEnabled() const { return enabled; }
void HideAndSeekItemSprite::setEnabled(bool value) { enabled = value; }

bool HideAndSeekItemSprite::isShownAt(const rv::Vec2& worldPoint) const {
    // Walks from the item up to the root, since a hidden ancestor hides the item too and the
    // clipping view is somewhere above it.
    for (const rv::Node* node = this; node; node = node->getParent()) {
        if (!node->isVisible()) return false;
        // Under the bars the picture is cut away; a finger there must not find what it cannot see.
        auto* view = dynamic_cast<const rv::ScrollView*>(node);
        if (view && !view->containsWorldPoint(worldPoint)) return false;
    }
    return true;
}

bool HideAndSeekItemSprite::onTouchBegan(rv::Touch* touch, rv::Event* /*event*/) {
    if (!getParent()) return false;
    // Kept in the parent's coordinates because getBoundingBox() uses them as well; the visibility
    // test takes the world point instead.
    touchStartPoint = getParent()->convertToNodeSpace(touch->getLocation());
    return getBoundingBox().containsPoint(touchStartPoint) && isShownAt(touch->getLocation());
}

void HideAndSeekItemSprite::onTouchMoved(rv::Touch* /*touch*/, rv::Event* /*event*/) {}

void HideAndSeekItemSprite::onTouchEnded(rv::Touch* touch, rv::Event* /*event*/) {
    rv::Vec2 location = touch->getLocation();
    rv::log(">>>>touch.x = %f, touch.y = %f", location.x, location.y);
    if (!getParent()) return;
    rv::Vec2 end = getParent()->convertToNodeSpace(location);
    // Measured in the parent's units: with the parent scaled to 0.67, a finger that moves 4 on the
    // screen has moved about 6 here and counts as a drag.
    if (end.distance(touchStartPoint) >= kTapTolerance || !getBoundingBox().containsPoint(end)) return;
    // Checked at the lift, not at the press, so a disabled item has already claimed the touch.
    if (!enabled || !foundCallBack) return;
    // The callback takes the item off the picture; keep it alive until the call returns.
    rv::Ptr<HideAndSeekItemSprite> self(this);
    foundCallBack(this);
}

void HideAndSeekItemSprite::onTouchCancelled(rv::Touch* /*touch*/, rv::Event* /*event*/) {}
