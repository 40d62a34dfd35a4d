// A text menu item in the menu font: one system font and size for every such item, "Arial" 32
// unless the game sets another before building its menus.
#pragma once

#include <string>

#include "engine/MenuItemLabel.h"

namespace rv {

class MenuItemFont : public MenuItemLabel {
public:
    static Ptr<MenuItemFont> create(const std::string& text, const Callback& callback = nullptr);

    // The font of items created from now on.
    static void setFontName(const std::string& name);
    static const std::string& getFontName();
    static void setFontSize(float size);
    static float getFontSize();

    std::string getClassName() const override { return "MenuItemFont"; }
};

}  // namespace rv
