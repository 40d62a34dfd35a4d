// A full-screen container of menu items that turns touches into presses. Like a layer it ignores
// its anchor: its lower-left corner sits at its position, by default the centre of the visible
// area (so an item at (0, 0) sits in the middle of the screen); screens usually put the menu at
// (0, 0) of its parent. Colour and opacity cascade to the items.
//
// Touches (one finger at a time, scene-graph priority, swallowed when claimed):
// - began: refused while the menu or an ancestor is hidden, the menu is disabled or already
//   tracks a finger; otherwise the enabled, visible item under the finger (the top-most) is
//   selected and the touch claimed; no item, no claim.
// - moved: the selection follows the finger: the item it left is unselected, the one it came
//   onto (if any) selected.
// - ended: the selection follows the finger to where it lifted; that item, if any, is
//   unselected and activated. Its callback may remove the menu or the item, or replace the
//   scene: both stay alive until the handler returns.
// - cancelled: the selected item is unselected, nothing is activated.
// Subclasses may override the four handlers and use the state, the selected item and
// getItemForTouch.
#pragma once

#include <vector>

#include "engine/EventListener.h"
#include "engine/Layer.h"
#include "engine/MenuItem.h"

namespace rv {

class Event;
class Touch;

class Menu : public Layer {
public:
    enum class State { Waiting, TrackingTouch };

    static Ptr<Menu> create();
    // The items in order, the first at z order 0, the next at 1, ...; null items are skipped.
    template <typename... Items>
    static Ptr<Menu> create(MenuItem* first, Items... rest) {
        return createWithArray(std::vector<MenuItem*>{first, static_cast<MenuItem*>(rest)...});
    }
    static Ptr<Menu> createWithArray(const std::vector<MenuItem*>& items);
    static Ptr<Menu> createWithItem(MenuItem* item);
    bool init() override;
    // Sets the menu up (placement, cascading, touch listener) and adds the items.
    virtual bool initWithArray(const std::vector<MenuItem*>& items);

    // A disabled menu claims no touch; a finger already being tracked finishes normally.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    // Whether a claimed touch is hidden from the listeners after this one (on by default).
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const;

    State getState() const { return state_; }
    // The item under the tracked finger, or null.
    MenuItem* getSelectedItem() const { return selectedItem_.get(); }

    // Removing the selected item forgets it; the finger goes on being tracked.
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    // A menu leaving the scene mid-touch unselects its item and waits for a new finger.
    void onExit() override;

    std::string getClassName() const override { return "Menu"; }

protected:
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);

    // The enabled, visible item whose rect holds the touch, the top-most (last drawn) first;
    // null when there is none.
    MenuItem* getItemForTouch(const Touch* touch) const;
    // True when this menu and all its ancestors are visible.
    bool isShownInTree() const;
    // Makes the item under the finger the selected one (unselecting the previous one).
    void followTouch(const Touch* touch);
    // Unselects the selected item (activating nothing) and waits for a new finger.
    void stopTracking();

    State state_ = State::Waiting;
    Ptr<MenuItem> selectedItem_;

private:
    bool enabled_ = true;
    Ptr<EventListenerTouchOneByOne> listener_;
};

}  // namespace rv
