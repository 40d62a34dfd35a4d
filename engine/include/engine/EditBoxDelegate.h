// What a screen implements to hear about an edit box. Calls come on the main thread while the
// box is alive; the box is not owned by its delegate nor the delegate by the box.
#pragma once

#include <string>

namespace rv {

class EditBox;

class EditBoxDelegate {
public:
    virtual ~EditBoxDelegate();
    // The box took the keyboard (after a tap on it or beginEditing()).
    virtual void editBoxEditingDidBegin(EditBox* editBox);
    // The box let the keyboard go: after Return, Escape, a tap elsewhere or leaving the scene.
    virtual void editBoxEditingDidEnd(EditBox* editBox);
    // The player typed or deleted; `text` is the whole new text.
    virtual void editBoxTextChanged(EditBox* editBox, const std::string& text);
    // Return was pressed; editing ends right after this call.
    virtual void editBoxReturn(EditBox* editBox) = 0;
};

}  // namespace rv
