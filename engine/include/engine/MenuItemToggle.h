// A menu item that switches between sub-items (a sound on/off switch, pause/play). It shows the
// sub-item at the selected index, centred in itself and as large as it; each activation moves
// to the next sub-item (after the last, the first) and only then calls the toggle's callback.
// The sub-items' own callbacks are never called; pressing and enabling pass on to them.
#pragma once

#include <vector>

#include "engine/MenuItem.h"

namespace rv {

class MenuItemToggle : public MenuItem {
public:
    // Null items are skipped; null when no item is left or one already has a parent.
    static Ptr<MenuItemToggle> createWithCallback(const Callback& callback, const std::vector<MenuItem*>& items);
    template <typename... Items>
    static Ptr<MenuItemToggle> createWithCallback(const Callback& callback, MenuItem* first, Items... rest) {
        return createWithCallback(callback, std::vector<MenuItem*>{first, static_cast<MenuItem*>(rest)...});
    }
    bool initWithCallback(const Callback& callback, const std::vector<MenuItem*>& items);

    // Appends a sub-item (a null one or one with a parent is refused with a log line).
    void addSubItem(MenuItem* item);
    const std::vector<Ptr<MenuItem>>& getSubItems() const { return items_; }
    MenuItem* getSelectedItem() const;

    unsigned getSelectedIndex() const { return index_; }
    // Shows the sub-item at `index`; an index past the end is logged and ignored.
    void setSelectedIndex(unsigned index);

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

    std::string getClassName() const override { return "MenuItemToggle"; }

private:
    void show(unsigned index);

    std::vector<Ptr<MenuItem>> items_;
    unsigned index_ = 0;
};

}  // namespace rv
