/*
 * Holds the callback and the enabled and selected flags of a menu entry; activate() runs the
 * callback with the item itself, and does nothing if the item is disabled or has none.
 */
#include "engine/MenuItem.h"

namespace rv {

Ptr<MenuItem> MenuItem::create(const Callback& callback) {
    Ptr<MenuItem> item(new MenuItem());
    if (!item->initWithCallback(callback)) return nullptr;
    return item;
}

bool MenuItem::init() { return initWithCallback(nullptr); }

bool MenuItem::initWithCallback(const Callback& callback) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    callback_ = callback;
    return true;
}

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    Ptr<MenuItem> keep(this);
    // A copy: the callback may replace this item's callback, or free the item's last owner.
    Callback call = callback_;
    call(this);
}

void MenuItem::selected() { selected_ = true; }

void MenuItem::unselected() { selected_ = false; }

void MenuItem::setEnabled(bool enabled) { enabled_ = enabled; }

// In the parent's coordinates, as Menu::getItemForTouch() compares it with a point in menu space.
Rect MenuItem::rect() const { return getBoundingBox(); }

}  // namespace rv
