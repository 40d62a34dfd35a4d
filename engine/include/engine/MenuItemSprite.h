// A menu item that shows one of up to three pictures: the normal one, the pressed one while the
// finger is on it, the disabled one while it is disabled. Without a pressed (disabled) picture
// the normal one stays. The pictures become the item's children, lower-left corner at the
// item's; the item is as large as the normal picture.
#pragma once

#include "engine/MenuItem.h"

namespace rv {

class MenuItemSprite : public MenuItem {
public:
    // Any picture may be null; without a normal picture the item has no size.
    static Ptr<MenuItemSprite> create(Node* normal, Node* selected, const Callback& callback = nullptr);
    static Ptr<MenuItemSprite> create(Node* normal, Node* selected, Node* disabled, const Callback& callback);
    bool initWithNormalSprite(Node* normal, Node* selected, Node* disabled, const Callback& callback);

    // Each setter replaces (and removes) the previous picture; a picture that already has
    // another parent is refused with a log line.
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return normal_.get(); }
    Node* getSelectedImage() const { return selected_.get(); }
    Node* getDisabledImage() const { return disabled_.get(); }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

    std::string getClassName() const override { return "MenuItemSprite"; }

private:
    void replaceImage(Ptr<Node>& slot, Node* image);
    void updateImagesVisibility();

    Ptr<Node> normal_, selected_, disabled_;
};

}  // namespace rv
