// A picture menu item made from names: image files (create) or atlas frames
// (createWithSpriteFrameName). An empty name means no picture of that kind; a name that cannot
// be found is logged and leaves that picture out.
#pragma once

#include <string>

#include "engine/MenuItemSprite.h"

namespace rv {

class MenuItemImage : public MenuItemSprite {
public:
    static Ptr<MenuItemImage> create(const std::string& normal, const std::string& selected,
                                     const Callback& callback = nullptr);
    static Ptr<MenuItemImage> create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, const Callback& callback);
    static Ptr<MenuItemImage> createWithSpriteFrameName(const std::string& normal, const std::string& selected,
                                                        const std::string& disabled, const Callback& callback);

    std::string getClassName() const override { return "MenuItemImage"; }
};

}  // namespace rv
