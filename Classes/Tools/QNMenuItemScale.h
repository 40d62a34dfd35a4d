// The game's picture button: it grows a little while pressed (when it has no pressed picture of
// its own) and shows a grey copy of its picture while disabled.
#pragma once

#include <string>

#include "engine/MenuItemSprite.h"
#include "engine/Sprite.h"

class QNMenuItemScale : public rv::MenuItemSprite {
public:
    // Pictures from image files. A pressed (disabled) name shorter than 2 characters means none;
    // without a disabled picture the item greys its normal one. A missing picture is logged and
    // leaves that slot empty (no normal picture: an item of no size).
    static rv::Ptr<QNMenuItemScale> create(const std::string& normal, const std::string& pressed,
                                           const std::string& disabled, const Callback& callback);
    // The same with frames of the loaded sprite sheets.
    static rv::Ptr<QNMenuItemScale> createWithSpriteFrameName(const std::string& normal, const std::string& pressed,
                                                              const std::string& disabled, const Callback& callback);

    // Sprites of a picture drawn in grey; null (and a log line) when it is missing.
    static rv::Ptr<rv::Sprite> createGraySprite(const std::string& imageFile);
    static rv::Ptr<rv::Sprite> createGraySpriteWithFrameName(const std::string& frameName);

    // While enabled: the pressed picture, or else a quick grow to 1.2 (back to 1 when released;
    // an item disabled while pressed is still released).
    void selected() override;
    void unselected() override;

    std::string getClassName() const override { return "QNMenuItemScale"; }

    // Tag of the press animation, so a release stops a grow still under way.
    static constexpr int kPressActionTag = 100;

private:
    QNMenuItemScale() = default;
    void runPressScale(float scale);
};
