// A menu item that shows a label. The item is as large as the label; while pressed it grows to
// 1.2 times its scale (over 0.1 s) and shrinks back when released; while disabled the label is
// drawn in the disabled colour (grey).
#pragma once

#include <string>

#include "engine/Label.h"
#include "engine/MenuItem.h"

namespace rv {

class MenuItemLabel : public MenuItem {
public:
    // Null when `label` is null or already has a parent.
    static Ptr<MenuItemLabel> create(Label* label, const Callback& callback = nullptr);
    bool initWithLabel(Label* label, const Callback& callback);

    Label* getLabel() const { return label_.get(); }
    // Changes the text and resizes the item to it.
    void setString(const std::string& text);
    const std::string& getString() const { return label_->getString(); }

    void setDisabledColor(const Color3B& color);
    const Color3B& getDisabledColor() const { return disabledColor_; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

    std::string getClassName() const override { return "MenuItemLabel"; }
    std::string getDescriptionDetail() const override { return label_ ? label_->getString() : ""; }

private:
    void zoomTo(float scale);

    Ptr<Label> label_;
    Color3B disabledColor_{126, 126, 126};
    Color3B enabledColor_;
    float originalScale_ = 1;
};

}  // namespace rv
