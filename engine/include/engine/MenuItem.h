// A tappable thing in a menu. The menu finds it under the finger, calls selected() while the
// finger is on it, unselected() when the finger leaves or lifts, and activate() when the finger
// lifts on it. Anchor at the centre; colour and opacity cascade to whatever it shows.
//
// A bare MenuItem shows nothing; hidden, it is the placeholder of an empty slot in a menu.
#pragma once

#include <functional>

#include "engine/Node.h"

namespace rv {

class MenuItem : public Node {
public:
    // Receives the item that was activated.
    using Callback = std::function<void(Ref* sender)>;

    static Ptr<MenuItem> create(const Callback& callback = nullptr);
    bool init() override;
    bool initWithCallback(const Callback& callback);

    // Calls the callback with this item when the item is enabled. The callback may remove the
    // item, its menu or the scene: the item stays alive until the call returns.
    virtual void activate();
    // The finger came onto (left) the item; subclasses show their pressed look.
    virtual void selected();
    virtual void unselected();
    bool isSelected() const { return selected_; }

    // A disabled item is not found under the finger and does not activate.
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }

    void setCallback(const Callback& callback) { callback_ = callback; }

    // The area that takes touches: the bounding box, in the parent's (the menu's) coordinates.
    Rect rect() const;

    std::string getClassName() const override { return "MenuItem"; }

private:
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

}  // namespace rv
