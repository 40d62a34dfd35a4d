/*
 * Makes menu items from up to three pictures, for the normal, selected and disabled looks, taken
 * from image files or from named sprite frames. Both ways end in initWithNormalSprite(), with a
 * null sprite for each empty name.
 */
#include "engine/MenuItemImage.h"

#include "engine/Sprite.h"

namespace rv {

namespace {

// An empty name means "no picture for this look", so nothing is loaded.
Ptr<Sprite> fromFile(const std::string& name) { return name.empty() ? nullptr : Sprite::create(name); }

Ptr<Sprite> fromFrame(const std::string& name) {
    return name.empty() ? nullptr : Sprite::createWithSpriteFrameName(name);
}

}  // namespace

Ptr<MenuItemImage> MenuItemImage::create(const std::string& normal, const std::string& selected,
                                         const Callback& callback) {
    // The empty disabled name becomes a null sprite in the longer overload.
    return create(normal, selected, "", callback);
}

Ptr<MenuItemImage> MenuItemImage::create(const std::string& normal, const std::string& selected,
                                         const std::string& disabled, const Callback& callback) {
    Ptr<MenuItemImage> item(new MenuItemImage());
    if (!item->initWithNormalSprite(fromFile(normal), fromFile(selected), fromFile(disabled), callback)) return nullptr;
    return item;
}

Ptr<MenuItemImage> MenuItemImage::createWithSpriteFrameName(const std::string& normal, const std::string& selected,
                                                            const std::string& disabled, const Callback& callback) {
    Ptr<MenuItemImage> item(new MenuItemImage());
    if (!item->initWithNormalSprite(fromFrame(normal), fromFrame(selected), fromFrame(disabled), callback))
        return nullptr;
    return item;
}

}  // namespace rv
