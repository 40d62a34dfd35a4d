// A one-line text field: a background stretched to the box, the text (or, while it is empty,
// the placeholder) at its left, vertically centred, and never drawn outside the box. A tap on
// the box starts editing; one box at a time is edited (the focused box).
//
// The host passes keyboard input on: typed text (SDL_TEXTINPUT) to handleTextInput, keys
// (SDL_KEYDOWN) to handleKey. Backspace deletes the last character, Return reports to the
// delegate and ends editing, Escape ends editing. A tap outside the box or the box leaving the
// scene ends editing too. Delegate calls, in order: began, text changed (once per change),
// return (Return only), ended.
#pragma once

#include <SDL.h>

#include <string>

#include "engine/EditBoxDelegate.h"
#include "engine/EventListener.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Node.h"
#include "engine/Scale9Sprite.h"

namespace rv {

class Touch;

class EditBox : public Node {
public:
    // The label of the Return key on touch keyboards; the desktop only keeps it.
    enum class KeyboardReturnType { DEFAULT = 0, DONE = 1, SEND = 2, SEARCH = 3, GO = 4 };

    // A box of `size` points on `background` (resized to the box; may be null for none).
    // Anchor at the centre; font "Arial" at half the box's height.
    static Ptr<EditBox> create(const Size& size, Scale9Sprite* background);
    bool initWithSizeAndBackgroundSprite(const Size& size, Scale9Sprite* background);
    ~EditBox() override;

    // Setting the text is not reported to the delegate; it is cut to the maximum length.
    void setText(const std::string& text);
    const std::string& getText() const { return text_; }
    void setPlaceHolder(const std::string& text);
    const std::string& getPlaceHolder() const { return placeholder_; }

    void setFont(const std::string& fontName, float fontSize);
    void setFontColor(const Color3B& color);
    void setPlaceholderFont(const std::string& fontName, float fontSize);
    void setPlaceholderFontColor(const Color3B& color);

    void setReturnType(KeyboardReturnType type) { returnType_ = type; }
    KeyboardReturnType getReturnType() const { return returnType_; }
    // At most `length` characters (UTF-8 characters, not bytes); 0 or less for no limit.
    void setMaxLength(int length);
    int getMaxLength() const { return maxLength_; }

    // Not owned; null for none.
    void setDelegate(EditBoxDelegate* delegate) { delegate_ = delegate; }
    EditBoxDelegate* getDelegate() const { return delegate_; }

    // Takes the keyboard (ending another box's editing first); nothing when already editing.
    void beginEditing();
    // Lets the keyboard go; nothing when not editing.
    void endEditing();
    bool isEditing() const { return focused_ == this; }

    // The box being edited, or null.
    static EditBox* getFocused() { return focused_; }
    // Typed UTF-8 text for the focused box (malformed bytes and control characters are
    // dropped). Returns whether a box was focused.
    static bool handleTextInput(const char* utf8);
    // Backspace, Return (and keypad Enter) and Escape for the focused box. Returns whether the
    // key was used; other keys and keys without a focused box are left to the host.
    static bool handleKey(SDL_Keycode key);

    void setContentSize(const Size& size) override;
    void onExit() override;
    std::string getClassName() const override { return "EditBox"; }
    std::string getDescriptionDetail() const override { return text_; }

private:
    void insertText(const std::string& text);
    void deleteBackward();
    void pressReturn();
    void layoutText();
    // A new label for `text` in the font, in place of `old` and with its colour.
    Ptr<Label> replaceLabel(Label* old, const std::string& text, const std::string& fontName, float fontSize);
    bool isShownInTree() const;
    bool containsTouch(const Touch* touch) const;
    void notifyTextChanged();

    static EditBox* focused_;

    std::string text_;
    std::string placeholder_;
    KeyboardReturnType returnType_ = KeyboardReturnType::DEFAULT;
    int maxLength_ = 0;
    EditBoxDelegate* delegate_ = nullptr;
    Ptr<Scale9Sprite> background_;
    Ptr<Node> textArea_;
    Ptr<Label> textLabel_;
    Ptr<Label> placeholderLabel_;
    Ptr<LayerColor> caret_;
    Ptr<EventListenerTouchOneByOne> listener_;
};

}  // namespace rv
