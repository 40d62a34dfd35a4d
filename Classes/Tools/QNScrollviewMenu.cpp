/*
 * Tracks one finger from touch-down to lift and presses the button under it if the two points are
 * close. onTouchBegan claims the finger, stores the item and the start point and moves the state
 * from Waiting to TrackingTouch; the end and cancel handlers give the item up and go back to
 * Waiting, and only the end handler activates it. The create functions all lead to
 * createWithArray.
 */
#include "QNScrollviewMenu.h"

#include "engine/Log.h"
#include "engine/Touch.h"

rv::Ptr<QNScrollviewMenu> QNScrollviewMenu::create() { return createWithArray({}); }

rv::Ptr<QNScrollviewMenu> QNScrollviewMenu::createWithArray(const std::vector<rv::MenuItem*>& items) {
    rv::Ptr<QNScrollviewMenu> menu(new QNScrollviewMenu());
    if (!menu->initWithArray(items)) return nullptr;
    return menu;
}

rv::Ptr<QNScrollviewMenu> QNScrollviewMenu::createWithItem(rv::MenuItem* item) { return createWithArray({item}); }

rv::Ptr<QNScrollviewMenu> QNScrollviewMenu::createWithItems(rv::MenuItem* first,
                                                            const std::vector<rv::MenuItem*>& more) {
    std::vector<rv::MenuItem*> items{first};
    items.insert(items.end(), more.begin(), more.end());
    return createWithArray(items);
}

bool QNScrollviewMenu::initWithArray(const std::vector<rv::MenuItem*>& items) {
    if (!rv::Menu::initWithArray(items)) return false;
    setSwallowTouches(false);
    return true;
}

bool QNScrollviewMenu::onTouchBegan(rv::Touch* touch, rv::Event* /*event*/) {
    if (state_ != State::Waiting || !isEnabled() || !isShownInTree()) return false;
    selectedItem_ = getItemForTouch(touch);
    if (!selectedItem_) return false;
    // Only the claimed finger's start counts: a second finger (a pinch on the scroll view) must
    // not move the point the first one is measured from.
    touchStartPoint = touch->getLocation();
    state_ = State::TrackingTouch;
    selectedItem_->selected();
    return true;
}

void QNScrollviewMenu::onTouchMoved(rv::Touch* touch, rv::Event* /*event*/) {
    if (state_ != State::TrackingTouch) rv::log("[Menu ccTouchMoved] -- invalid state");
    followTouch(touch);
}

void QNScrollviewMenu::onTouchEnded(rv::Touch* touch, rv::Event* /*event*/) {
    if (state_ != State::TrackingTouch) rv::log("[Menu ccTouchEnded] -- invalid state");
    // The item's callback may remove this menu; the extra reference keeps it alive until the
    // handler returns.
    rv::Ptr<QNScrollviewMenu> keep(this);
    rv::Ptr<rv::MenuItem> item = std::move(selectedItem_);
    // Reset before activate, so a callback that uses this menu finds it waiting.
    state_ = State::Waiting;
    if (!item) return;
    item->unselected();
    // Only the start and end points are compared. From (100, 100) a lift at (106, 107) is about
    // 9.2 away and activates; one at (106, 108) is exactly 10 and does not.
    if (touch->getLocation().distance(touchStartPoint) < kTapTolerance) item->activate();
}

void QNScrollviewMenu::onTouchCancelled(rv::Touch* /*touch*/, rv::Event* /*event*/) {
    if (state_ != State::TrackingTouch) rv::log("[Menu ccTouchCancelled] -- invalid state");
    rv::Ptr<rv::MenuItem> item = std::move(selectedItem_);
    state_ = State::Waiting;
    if (item) item->unselected();
}
