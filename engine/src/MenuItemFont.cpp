/*
 * Makes menu items from system-font labels, with a name and size shared by all; a change applies
 * to items created afterwards.
 */
#include "engine/MenuItemFont.h"

namespace rv {

namespace {
// Being local to a function, the name is ready even when another static's initialisation asks for
// it.
std::string& fontName() {
    static std::string name = "Arial";
    return name;
}
float fontSize = 32;
}  // namespace

Ptr<MenuItemFont> MenuItemFont::create(const std::string& text, const Callback& callback) {
    Ptr<MenuItemFont> item(new MenuItemFont());
    if (!item->initWithLabel(Label::createWithSystemFont(text, fontName(), fontSize), callback)) return nullptr;
    return item;
}

void MenuItemFont::setFontName(const std::string& name) { fontName() = name; }
const std::string& MenuItemFont::getFontName() { return fontName(); }
void MenuItemFont::setFontSize(float size) { fontSize = size; }
float MenuItemFont::getFontSize() { return fontSize; }

}  // namespace rv
