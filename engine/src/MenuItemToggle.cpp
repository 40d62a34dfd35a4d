/*
 * Cycles through a list of menu items, showing one at a time and stepping on with each activation.
 * items_ holds every sub-item, shown or not, and show changes the index, the child and the
 * toggle's size together. Presses go to the shown sub-item, while enabling and disabling reach the
 * whole list, so a hidden one appears in the right state later.
 */
#include "engine/MenuItemToggle.h"

#include "engine/Log.h"

namespace rv {

Ptr<MenuItemToggle> MenuItemToggle::createWithCallback(const Callback& callback, const std::vector<MenuItem*>& items) {
    Ptr<MenuItemToggle> toggle(new MenuItemToggle());
    if (!toggle->initWithCallback(callback, items)) return nullptr;
    return toggle;
}

bool MenuItemToggle::initWithCallback(const Callback& callback, const std::vector<MenuItem*>& items) {
    if (!MenuItem::initWithCallback(callback)) return false;
    for (MenuItem* item : items)
        if (item) addSubItem(item);
    // Null entries and items with a parent were not added, so a list shorter than the one passed
    // in fails the whole toggle. After success the list is never empty, which the modulo in
    // activate and the unchecked getSelectedItem calls rely on.
    if (items_.size() != items.size() || items_.empty()) {
        log("MenuItemToggle: needs sub-items that have no parent");
        return false;
    }
    show(0);
    return true;
}

void MenuItemToggle::addSubItem(MenuItem* item) {
    if (!item || item->getParent()) {
        log("MenuItemToggle: %s", item ? "the sub-item already has a parent" : "no sub-item");
        return;
    }
    items_.emplace_back(item);
}

MenuItem* MenuItemToggle::getSelectedItem() const { return index_ < items_.size() ? items_[index_].get() : nullptr; }

void MenuItemToggle::setSelectedIndex(unsigned index) {
    if (index >= items_.size()) {
        log("MenuItemToggle: index %u is past the last of %zu sub-items", index, items_.size());
        return;
    }
    show(index);
}

void MenuItemToggle::show(unsigned index) {
    // Only the shown sub-item is a child; the others wait, keeping their state, in items_.
    if (MenuItem* current = getSelectedItem(); current && current->getParent() == this) removeChild(current, false);
    index_ = index;
    MenuItem* item = items_[index].get();
    item->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    addChild(item);
    Size size = item->getContentSize();
    setContentSize(size);
    item->setPosition(Vec2(size.width / 2, size.height / 2));
}

void MenuItemToggle::activate() {
    if (!isEnabled()) return;
    Ptr<MenuItemToggle> keep(this);
    // Stepping comes before MenuItem::activate, so whatever that runs sees the new choice. With
    // three sub-items, index 2 wraps to 0.
    show(static_cast<unsigned>((index_ + 1) % items_.size()));
    MenuItem::activate();
}

void MenuItemToggle::selected() {
    MenuItem::selected();
    getSelectedItem()->selected();
}

void MenuItemToggle::unselected() {
    MenuItem::unselected();
    getSelectedItem()->unselected();
}

void MenuItemToggle::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    for (auto& item : items_) item->setEnabled(enabled);
}

}  // namespace rv
