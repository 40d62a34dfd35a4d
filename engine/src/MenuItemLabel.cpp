/*
 * Shows a text label as a menu item, marking a press by scale and the disabled state by colour.
 * The item copies the label's size, and setString keeps the two equal when the text changes. A
 * press remembers the resting scale and a release animates back to it; both tag their action so
 * that each can find and stop the other's.
 */
#include "engine/MenuItemLabel.h"

#include "engine/Log.h"
#include "engine/ScaleTo.h"

namespace rv {

namespace {
constexpr int ZOOM_ACTION_TAG = 0x5a4f4f4d;
}

Ptr<MenuItemLabel> MenuItemLabel::create(Label* label, const Callback& callback) {
    Ptr<MenuItemLabel> item(new MenuItemLabel());
    if (!item->initWithLabel(label, callback)) return nullptr;
    return item;
}

bool MenuItemLabel::initWithLabel(Label* label, const Callback& callback) {
    if (!label || label->getParent()) {
        log("MenuItemLabel: %s", label ? "the label already has a parent" : "no label");
        return false;
    }
    if (!initWithCallback(callback)) return false;
    label_ = label;
    label->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    label->setPosition(Vec2::ZERO);
    addChild(label);
    setContentSize(label->getContentSize());
    enabledColor_ = label->getColor();
    return true;
}

void MenuItemLabel::setString(const std::string& text) {
    label_->setString(text);
    setContentSize(label_->getContentSize());
}

void MenuItemLabel::setDisabledColor(const Color3B& color) {
    disabledColor_ = color;
    if (!isEnabled()) label_->setColor(color);
}

void MenuItemLabel::zoomTo(float scale) {
    Ptr<ScaleTo> zoom = ScaleTo::create(0.1f, scale);
    zoom->setTag(ZOOM_ACTION_TAG);
    runAction(zoom);
}

void MenuItemLabel::selected() {
    if (!isEnabled()) return;
    MenuItem::selected();
    // A press that interrupts the shrink of the last one grows from where the item rests.
    if (Action* running = getActionByTag(ZOOM_ACTION_TAG))
        stopAction(running);
    else
        originalScale_ = getScale();
    // From a resting scale of 0.5 this grows to 0.6, and unselected returns to exactly 0.5.
    zoomTo(originalScale_ * 1.2f);
}

void MenuItemLabel::unselected() {
    if (!isSelected()) return;
    MenuItem::unselected();
    stopActionByTag(ZOOM_ACTION_TAG);
    zoomTo(originalScale_);
}

void MenuItemLabel::setEnabled(bool enabled) {
    if (enabled == isEnabled()) return;
    // The current colour is saved before it is overwritten, so a colour given to the label while
    // enabled comes back later. The early return above keeps a second disable from saving the
    // disabled colour instead.
    if (!enabled) enabledColor_ = label_->getColor();
    label_->setColor(enabled ? enabledColor_ : disabledColor_);
    MenuItem::setEnabled(enabled);
}

}  // namespace rv
