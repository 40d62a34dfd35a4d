/*
 * Loads a button's normal, pressed and disabled sprites by file name or by sprite-sheet frame name
 * and hands them to the engine's menu item. Both factories fall back to a grey copy of the normal
 * picture for the disabled state. selected and unselected run the engine's own handling first;
 * then, if the item has no pressed sprite, they go through runPressScale, which keeps a single
 * tagged scale action on the item.
 */
#include "QNMenuItemScale.h"

#include "OstClass.h"
#include "engine/ScaleTo.h"

namespace {

constexpr float kPressSeconds = 0.05f;
constexpr float kPressedScale = 1.2f;

// Callers pass "" (or a stray single character) for "no such picture".
bool namesAPicture(const std::string& name) { return name.size() >= 2; }

}  // namespace

rv::Ptr<QNMenuItemScale> QNMenuItemScale::create(const std::string& normal, const std::string& pressed,
                                                 const std::string& disabled, const Callback& callback) {
    rv::Ptr<rv::Sprite> normalSprite = rv::Sprite::create(normal);
    rv::Ptr<rv::Sprite> pressedSprite = namesAPicture(pressed) ? rv::Sprite::create(pressed) : nullptr;
    rv::Ptr<rv::Sprite> disabledSprite;
    // The grey copy is tried only when the normal sprite loaded, so a missing picture is not
    // looked up a second time.
    if (namesAPicture(disabled))
        disabledSprite = rv::Sprite::create(disabled);
    else if (normalSprite)
        disabledSprite = createGraySprite(normal);
    rv::Ptr<QNMenuItemScale> item(new QNMenuItemScale());
    if (!item->initWithNormalSprite(normalSprite, pressedSprite, disabledSprite, callback)) return nullptr;
    return item;
}

rv::Ptr<QNMenuItemScale> QNMenuItemScale::createWithSpriteFrameName(const std::string& normal,
                                                                    const std::string& pressed,
                                                                    const std::string& disabled,
                                                                    const Callback& callback) {
    rv::Ptr<rv::Sprite> normalSprite = rv::Sprite::createWithSpriteFrameName(normal);
    rv::Ptr<rv::Sprite> pressedSprite =
        namesAPicture(pressed) ? rv::Sprite::createWithSpriteFrameName(pressed) : nullptr;
    rv::Ptr<rv::Sprite> disabledSprite;
    if (namesAPicture(disabled))
        disabledSprite = rv::Sprite::createWithSpriteFrameName(disabled);
    else if (normalSprite)
        disabledSprite = createGraySpriteWithFrameName(normal);
    rv::Ptr<QNMenuItemScale> item(new QNMenuItemScale());
    if (!item->initWithNormalSprite(normalSprite, pressedSprite, disabledSprite, callback)) return nullptr;
    return item;
}

rv::Ptr<rv::Sprite> QNMenuItemScale::createGraySprite(const std::string& imageFile) {
    return OstClass::createGraySprite(imageFile);
}

rv::Ptr<rv::Sprite> QNMenuItemScale::createGraySpriteWithFrameName(const std::string& frameName) {
    return OstClass::createGraySpriteWithFrameName(frameName);
}

void QNMenuItemScale::selected() {
    if (!isEnabled()) return;
    rv::MenuItemSprite::selected();
    if (!getSelectedImage()) runPressScale(kPressedScale);
}

void QNMenuItemScale::unselected() {
    // An item disabled under the finger is still selected, so it passes and shrinks back; one that
    // is both disabled and unselected is left alone.
    if (!isEnabled() && !isSelected()) return;
    rv::MenuItemSprite::unselected();
    if (!getSelectedImage()) runPressScale(1.0f);
}

void QNMenuItemScale::runPressScale(float scale) {
    // A release within 0.05 s of the press finds the grow still running; without the stop both
    // actions would write the scale. The target is absolute, so a release ends at 1 from wherever
    // the grow had got to.
    stopActionByTag(kPressActionTag);
    rv::Ptr<rv::ScaleTo> grow = rv::ScaleTo::create(kPressSeconds, scale);
    grow->setTag(kPressActionTag);
    runAction(grow);
}
