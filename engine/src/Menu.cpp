/*
 * Leads one touch at a time to the menu item under it. A touch that begins on an item takes state_
 * from Waiting to TrackingTouch, moves pass the highlight between items, and a lift or a cancel
 * returns to Waiting; only a lift activates. selectedItem_ is the highlighted item and may be null
 * while tracking, when the finger has slid off.
 */
#include "engine/Menu.h"

#include "engine/Director.h"
#include "engine/Touch.h"

namespace rv {

Ptr<Menu> Menu::create() { return createWithArray({}); }

Ptr<Menu> Menu::createWithArray(const std::vector<MenuItem*>& items) {
    Ptr<Menu> menu(new Menu());
    if (!menu->initWithArray(items)) return nullptr;
    return menu;
}

Ptr<Menu> Menu::createWithItem(MenuItem* item) { return createWithArray({item}); }

bool Menu::init() { return initWithArray({}); }

bool Menu::initWithArray(const std::vector<MenuItem*>& items) {
    if (!Layer::init()) return false;
    Size visible = Director::getInstance()->getVisibleSize();
    setPosition(Vec2(visible.width / 2, visible.height / 2));
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    int z = 0;
    for (MenuItem* item : items)
        if (item) addChild(item, z++);

    listener_ = EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(true);
    // The callbacks hold a plain this, so the listener must not fire once the menu is gone. An
    // owning pointer would form a cycle through listener_.
    listener_->onTouchBegan = [this](Touch* touch, Event* event) { return onTouchBegan(touch, event); };
    listener_->onTouchMoved = [this](Touch* touch, Event* event) { onTouchMoved(touch, event); };
    listener_->onTouchEnded = [this](Touch* touch, Event* event) { onTouchEnded(touch, event); };
    listener_->onTouchCancelled = [this](Touch* touch, Event* event) { onTouchCancelled(touch, event); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_, this);
    return true;
}

void Menu::setSwallowTouches(bool swallow) {
    if (listener_) listener_->setSwallowTouches(swallow);
}

bool Menu::isSwallowTouches() const { return listener_ && listener_->isSwallowTouches(); }

// isVisible() is asked of every ancestor, since a hidden parent hides the menu while its own flag
// stays true.
bool Menu::isShownInTree() const {
    for (const Node* node = this; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

MenuItem* Menu::getItemForTouch(const Touch* touch) const {
    AffineTransform toWorld = getNodeToWorldTransform();
    // A menu scaled to nothing shows nothing to press (and has no inverse).
    if (toWorld.a * toWorld.d - toWorld.b * toWorld.c == 0) return nullptr;
    // Item rectangles are in the menu's space, so the touch is brought there.
    Vec2 local = toWorld.inverse().apply(touch->getLocation());
    // The search runs from the last child back to find the topmost item, which needs the children
    // in up-to-date z order.
    const_cast<Menu*>(this)->sortAllChildren();
    const auto& children = getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(it->get());
        if (item && item->isVisible() && item->isEnabled() && item->rect().containsPoint(local)) return item;
    }
    return nullptr;
}

// Calls unselected() and selected() only when the item under the finger changes.
void Menu::followTouch(const Touch* touch) {
    MenuItem* current = getItemForTouch(touch);
    if (current == selectedItem_.get()) return;
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = current;
    if (selectedItem_) selectedItem_->selected();
}

bool Menu::onTouchBegan(Touch* touch, Event* /*event*/) {
    // A second finger is refused while one is tracked. A touch that misses every item is refused
    // too, so it is not claimed even with swallowing on.
    if (state_ != State::Waiting || !enabled_ || !isShownInTree()) return false;
    selectedItem_ = getItemForTouch(touch);
    if (!selectedItem_) return false;
    state_ = State::TrackingTouch;
    selectedItem_->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch, Event* /*event*/) {
    if (state_ != State::TrackingTouch) return;
    followTouch(touch);
}

void Menu::onTouchEnded(Touch* touch, Event* /*event*/) {
    if (state_ != State::TrackingTouch) return;
    // The callback run by activate() may release the last owner of the menu.
    Ptr<Menu> keep(this);
    // The lift may come without a move to where the finger is now.
    followTouch(touch);
    Ptr<MenuItem> item = std::move(selectedItem_);
    // Tracking ends before the callback runs, so if the callback takes the menu off the scene,
    // stopTracking() finds nothing left to do.
    state_ = State::Waiting;
    if (!item) return;
    item->unselected();
    item->activate();
}

void Menu::onTouchCancelled(Touch* /*touch*/, Event* /*event*/) { stopTracking(); }

void Menu::stopTracking() {
    if (state_ != State::TrackingTouch) return;
    Ptr<MenuItem> item = std::move(selectedItem_);
    state_ = State::Waiting;
    if (item) item->unselected();
}

void Menu::removeChild(Node* child, bool cleanup) {
    // Tracking goes on, and the finger may still slide to another item.
    if (child && child == selectedItem_.get()) selectedItem_ = nullptr;
    Layer::removeChild(child, cleanup);
}

void Menu::removeAllChildrenWithCleanup(bool cleanup) {
    selectedItem_ = nullptr;
    Layer::removeAllChildrenWithCleanup(cleanup);
}

void Menu::onExit() {
    // Without this, a menu removed in mid-touch would stay in TrackingTouch and refuse later
    // touches.
    stopTracking();
    Layer::onExit();
}

}  // namespace rv
