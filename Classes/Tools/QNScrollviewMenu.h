// A menu for buttons inside a scroll view. It does not swallow its touches, so the scroll view
// beneath follows the same finger, and it presses a button only when the finger lifts less than
// 10 points from where it went down: dragging the list never fires what it started on.
#pragma once

#include <vector>

#include "engine/Menu.h"

class QNScrollviewMenu : public rv::Menu {
public:
    // Like the engine menu's: the items in order at z 0, 1, 2...; null items are skipped.
    static rv::Ptr<QNScrollviewMenu> create();
    template <typename... Items>
    static rv::Ptr<QNScrollviewMenu> create(rv::MenuItem* first, Items... rest) {
        return createWithArray(std::vector<rv::MenuItem*>{first, static_cast<rv::MenuItem*>(rest)...});
    }
    static rv::Ptr<QNScrollviewMenu> createWithArray(const std::vector<rv::MenuItem*>& items);
    static rv::Ptr<QNScrollviewMenu> createWithItem(rv::MenuItem* item);
    static rv::Ptr<QNScrollviewMenu> createWithItems(rv::MenuItem* first, const std::vector<rv::MenuItem*>& more);

    // The engine menu's set-up with a listener that lets the touch through.
    bool initWithArray(const std::vector<rv::MenuItem*>& items) override;

    std::string getClassName() const override { return "QNScrollviewMenu"; }

    // A lift at this distance or more from the start was a drag, not a press.
    static constexpr float kTapTolerance = 10;

protected:
    bool onTouchBegan(rv::Touch* touch, rv::Event* event) override;
    void onTouchMoved(rv::Touch* touch, rv::Event* event) override;
    void onTouchEnded(rv::Touch* touch, rv::Event* event) override;
    void onTouchCancelled(rv::Touch* touch, rv::Event* event) override;

private:
    QNScrollviewMenu() = default;

    rv::Vec2 touchStartPoint;  // where the current finger went down
};
