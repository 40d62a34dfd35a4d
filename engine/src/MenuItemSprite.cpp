/*
 * Draws a menu item with up to three picture nodes, all kept as children and switched by
 * visibility. The setters go through replaceImage, and a change of state or picture ends in
 * updateImagesVisibility, which picks the one to show. A missing selected or disabled picture
 * falls back to the normal one.
 */
#include "engine/MenuItemSprite.h"

#include "engine/Log.h"

namespace rv {

Ptr<MenuItemSprite> MenuItemSprite::create(Node* normal, Node* selected, const Callback& callback) {
    return create(normal, selected, nullptr, callback);
}

Ptr<MenuItemSprite> MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, const Callback& callback) {
    Ptr<MenuItemSprite> item(new MenuItemSprite());
    if (!item->initWithNormalSprite(normal, selected, disabled, callback)) return nullptr;
    return item;
}

bool MenuItemSprite::initWithNormalSprite(Node* normal, Node* selected, Node* disabled, const Callback& callback) {
    if (!initWithCallback(callback)) return false;
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

// One node cannot fill two slots: passed as both normal and selected, it is taken for normal and
// refused for selected, and the item then shows normal while pressed. On refusal the slot keeps
// its old picture.
void MenuItemSprite::replaceImage(Ptr<Node>& slot, Node* image) {
    if (image == slot.get()) return;
    if (image && image->getParent()) {
        log("MenuItemSprite: the picture %s already has a parent", image->getDescriptionDetail().c_str());
        return;
    }
    if (slot) removeChild(slot, true);
    slot = image;
    if (image) {
        image->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
        image->setPosition(Vec2::ZERO);
        addChild(image);
    }
    updateImagesVisibility();
}

void MenuItemSprite::setNormalImage(Node* image) {
    replaceImage(normal_, image);
    // The item's size follows the normal picture alone, so the other two may differ in size
    // without changing it.
    setContentSize(normal_ ? normal_->getContentSize() : Size::ZERO);
}

void MenuItemSprite::setSelectedImage(Node* image) { replaceImage(selected_, image); }

void MenuItemSprite::setDisabledImage(Node* image) { replaceImage(disabled_, image); }

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

void MenuItemSprite::updateImagesVisibility() {
    Node* shown = normal_.get();
    if (!isEnabled() && disabled_) shown = disabled_.get();
    else if (isEnabled() && isSelected() && selected_) shown = selected_.get();
    for (Node* image : {normal_.get(), selected_.get(), disabled_.get()})
        if (image) image->setVisible(image == shown);
}

}  // namespace rv
