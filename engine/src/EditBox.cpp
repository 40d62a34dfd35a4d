/*
 * Implements a single-line text field built from two labels, a blinking caret and a clipping area.
 * A touch that begins and ends inside the box gives it the focus, held in the static focused_, and
 * the static handlers for text and keys pass their input to that box. Edits change text_ first,
 * then layoutText brings the labels and caret in line, and last the delegate is told. Text is
 * UTF-8, and limits and deletion work on whole characters, not bytes. Since a delegate may drop
 * the box, methods that call it hold a reference to the box meanwhile.
 */
#include "engine/EditBox.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Touch.h"

namespace rv {

namespace {

constexpr float PADDING = 8;
constexpr float CARET_WIDTH = 2;
const char* const CARET_BLINK = "EditBox.caret";

// UTF-8 bytes after the first of a character have the form 10xxxxxx, so every other byte marks the
// start of a character.
bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Bytes of the UTF-8 character that starts with `lead`; 0 when no character starts so.
size_t sequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII characters;
    // lead bytes above 0xF4 would pass the Unicode range.
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// The well-formed, printable characters of `input`, one string per character.
std::vector<std::string> printableCharacters(const char* input) {
    std::vector<std::string> characters;
    const auto* bytes = reinterpret_cast<const unsigned char*>(input);
    size_t length = std::char_traits<char>::length(input);
    for (size_t i = 0; i < length;) {
        unsigned char lead = bytes[i];
        size_t size = sequenceLength(lead);
        // A character cut off by the end of the input counts as broken, and this test also keeps
        // the loop below from reading past the end.
        bool whole = size > 0 && i + size <= length;
        for (size_t k = 1; whole && k < size; ++k) whole = isContinuation(bytes[i + k]);
        if (!whole) {
            ++i;  // a stray byte: skip it and look for the next character
            continue;
        }
        // Drops the ASCII control characters, line breaks and tabs among them; longer sequences
        // are taken without a further test.
        if (size > 1 || (lead >= 0x20 && lead != 0x7F)) characters.emplace_back(input + i, size);
        i += size;
    }
    return characters;
}

size_t characterCount(const std::string& text) {
    return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) { return !isContinuation(c); }));
}

// `text` cut after `maxLength` characters (no cut when maxLength <= 0).
std::string cutToLength(const std::string& text, int maxLength) {
    if (maxLength <= 0) return text;
    size_t characters = 0;
    // The cut falls on the first byte of the character after the limit. For "aéb" with a limit of
    // 2, b is found at byte 3 and the result is the 3 bytes of "aé".
    for (size_t i = 0; i < text.size(); ++i) {
        if (isContinuation(static_cast<unsigned char>(text[i]))) continue;
        if (characters++ == static_cast<size_t>(maxLength)) return text.substr(0, i);
    }
    return text;
}

// Holds the text and the caret; nothing of them is drawn outside its rectangle, so a long text
// slid to the left stays off the box's border.
class TextArea : public Node {
public:
    void visit(Renderer& renderer, const AffineTransform& parentTransform) override {
        if (!isVisible()) return;
        AffineTransform transform = parentTransform.concat(getNodeToParentTransform());
        const Size& size = getContentSize();
        // The clip needs the area's own transform, worked out here, whereas Node::visit is still
        // given the parent's. Each pushClip must be matched by the popClip after it.
        renderer.pushClip(transform.applyToRect(Rect(0, 0, size.width, size.height)));
        Node::visit(renderer, parentTransform);
        renderer.popClip();
    }
    std::string getClassName() const override { return "EditBoxTextArea"; }
};

}  // namespace

// The one box that takes keyboard input, or null. It owns no reference, so the destructor has to
// clear it.
EditBox* EditBox::focused_ = nullptr;

Ptr<EditBox> EditBox::create(const Size& size, Scale9Sprite* background) {
    Ptr<EditBox> box(new EditBox());
    if (!box->initWithSizeAndBackgroundSprite(size, background)) return nullptr;
    return box;
}

bool EditBox::initWithSizeAndBackgroundSprite(const Size& size, Scale9Sprite* background) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    // A background that already sits in another node is refused, but the box is still created and
    // works without one.
    if (background && background->getParent()) {
        log("EditBox: the background already has a parent; the box has none");
    } else if (background) {
        background_ = background;
        background->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
        background->setPosition(Vec2::ZERO);
        addChild(background, 0);
    }
    float fontSize = std::max(1.0f, size.height / 2);
    textLabel_ = Label::createWithSystemFont("", "Arial", fontSize);
    placeholderLabel_ = Label::createWithSystemFont("", "Arial", fontSize);
    placeholderLabel_->setTextColor(Color4B(128, 128, 128, 255));
    caret_ = LayerColor::create(Color4B::WHITE, CARET_WIDTH, fontSize);
    caret_->setVisible(false);
    textArea_ = createWithInit<TextArea>();
    addChild(textArea_, 1);
    for (Label* label : {textLabel_.get(), placeholderLabel_.get()}) {
        label->setAnchorPoint(Vec2(0, 0.5f));
        textArea_->addChild(label, 1);
    }
    textArea_->addChild(caret_, 2);
    // Comes after the labels, caret and area exist, as it ends in layoutText, which uses all of
    // them.
    setContentSize(size);

    listener_ = EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(true);
    listener_->onTouchBegan = [this](Touch* touch, Event*) {
        if (!isShownInTree()) return false;
        if (containsTouch(touch)) return true;
        // A touch elsewhere takes the focus away but is not claimed, so whatever lies under the
        // finger can still react to it.
        endEditing();
        return false;
    };
    listener_->onTouchEnded = [this](Touch* touch, Event*) {
        // The end point is tested again: a finger that slid off the box before lifting does not
        // start editing.
        if (containsTouch(touch)) beginEditing();
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_, this);
    return true;
}

EditBox::~EditBox() {
    // No delegate calls from here: the delegate may be what is being destroyed.
    if (focused_ == this) {
        focused_ = nullptr;
        if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StopTextInput();
    }
}

// Cuts the text to the limit without telling the delegate; only typed changes are reported.
void EditBox::setText(const std::string& text) {
    text_ = cutToLength(text, maxLength_);
    layoutText();
}

void EditBox::setPlaceHolder(const std::string& text) {
    placeholder_ = text;
    layoutText();
}

void EditBox::setFont(const std::string& fontName, float fontSize) {
    textLabel_ = replaceLabel(textLabel_, text_, fontName, fontSize);
    caret_->setContentSize(Size(CARET_WIDTH, fontSize));
    layoutText();
}

void EditBox::setFontColor(const Color3B& color) {
    textLabel_->setTextColor(Color4B(color, 255));
    caret_->setColor(color);
}

void EditBox::setPlaceholderFont(const std::string& fontName, float fontSize) {
    placeholderLabel_ = replaceLabel(placeholderLabel_, placeholder_, fontName, fontSize);
    layoutText();
}

// Swaps in a new label with the old one's colour. The caller's member still holds the old label
// until it is assigned the result, so `old` stays valid throughout.
Ptr<Label> EditBox::replaceLabel(Label* old, const std::string& text, const std::string& fontName, float fontSize) {
    Ptr<Label> label = Label::createWithSystemFont(text, fontName, fontSize);
    label->setTextColor(old->getTextColor());
    label->setAnchorPoint(Vec2(0, 0.5f));
    textArea_->removeChild(old);
    textArea_->addChild(label, 1);
    return label;
}

void EditBox::setPlaceholderFontColor(const Color3B& color) { placeholderLabel_->setTextColor(Color4B(color, 255)); }

void EditBox::setMaxLength(int length) {
    maxLength_ = length;
    // Applies the new limit to the text already there; zero or less lifts the limit but brings
    // back nothing cut earlier.
    setText(text_);
}

void EditBox::setContentSize(const Size& size) {
    Node::setContentSize(size);
    if (background_) background_->setContentSize(size);
    layoutText();
}

void EditBox::layoutText() {
    if (!textArea_) return;  // still being set up
    const Size& size = getContentSize();
    Size area(std::max(0.0f, size.width - 2 * PADDING), size.height);
    textArea_->setContentSize(area);
    textArea_->setPosition(Vec2(PADDING, 0));
    textLabel_->setString(text_);
    placeholderLabel_->setString(placeholder_);
    textLabel_->setVisible(!text_.empty());
    placeholderLabel_->setVisible(text_.empty());
    // A text longer than the box slides left so that its end, where typing goes on, shows.
    float textWidth = text_.empty() ? 0 : textLabel_->getContentSize().width;
    // In a box 200 wide the area is 184. Text 190 wide gives x = -(190 + 2 - 184) = -8, so the
    // caret stands at 182 and its right edge meets the area's at 184. Shorter text stays at 0.
    float x = -std::max(0.0f, textWidth + CARET_WIDTH - area.width);
    textLabel_->setPosition(Vec2(x, area.height / 2));
    placeholderLabel_->setPosition(Vec2(0, area.height / 2));
    caret_->setPosition(Vec2(x + textWidth, (area.height - caret_->getContentSize().height) / 2));
}

bool EditBox::isShownInTree() const {
    for (const Node* node = this; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

bool EditBox::containsTouch(const Touch* touch) const {
    const Size& size = getContentSize();
    return Rect(0, 0, size.width, size.height).containsPoint(convertTouchToNodeSpace(touch));
}

void EditBox::beginEditing() {
    if (isEditing()) return;
    // The previous box finishes first, its delegate call included, so two boxes are not in editing
    // at the same time.
    if (focused_) focused_->endEditing();
    Ptr<EditBox> keep(this);
    focused_ = this;
    // Text input is switched only when SDL's video part is running, so the box also works without
    // a window.
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StartTextInput();
    caret_->setVisible(true);
    schedule([this](float) { caret_->setVisible(!caret_->isVisible()); }, 0.5f, CARET_BLINK);
    if (delegate_) delegate_->editBoxEditingDidBegin(this);
}

void EditBox::endEditing() {
    if (!isEditing()) return;
    Ptr<EditBox> keep(this);
    // Cleared before the delegate is called, so a nested endEditing returns at once and the
    // delegate is told only once.
    focused_ = nullptr;
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StopTextInput();
    unschedule(CARET_BLINK);
    caret_->setVisible(false);
    if (delegate_) delegate_->editBoxEditingDidEnd(this);
}

// The result says whether a box had the focus and took the input, even if no character of it was
// accepted.
bool EditBox::handleTextInput(const char* utf8) {
    if (!focused_) return false;
    if (utf8) focused_->insertText(utf8);
    return true;
}

// Returns true for keys the focused box uses, and backspace counts as used even when the text is
// empty. Other keys are left to the caller.
bool EditBox::handleKey(SDL_Keycode key) {
    if (!focused_) return false;
    switch (key) {
    case SDLK_BACKSPACE:
        focused_->deleteBackward();
        return true;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        focused_->pressReturn();
        return true;
    case SDLK_ESCAPE:
        focused_->endEditing();
        return true;
    default:
        return false;
    }
}

void EditBox::insertText(const std::string& text) {
    // Room is counted in characters. With a limit of 5 and "abcd" present, typing "xy" adds only
    // the x.
    size_t room = maxLength_ > 0 ? static_cast<size_t>(maxLength_) : SIZE_MAX;
    size_t count = characterCount(text_);
    std::string added;
    for (const std::string& character : printableCharacters(text.c_str())) {
        if (count >= room) break;
        added += character;
        ++count;
    }
    // Input that was all filtered out or found no room causes no layout and no delegate call.
    if (added.empty()) return;
    text_ += added;
    notifyTextChanged();
}

void EditBox::deleteBackward() {
    if (text_.empty()) return;
    size_t end = text_.size() - 1;
    while (end > 0 && isContinuation(static_cast<unsigned char>(text_[end]))) --end;
    // Steps back to the character's first byte before erasing: for "aé", 3 bytes long, end goes
    // from 2 to 1 and "a" remains.
    text_.erase(end);
    notifyTextChanged();
}

void EditBox::notifyTextChanged() {
    layoutText();
    Ptr<EditBox> keep(this);
    if (delegate_) delegate_->editBoxTextChanged(this, text_);
}

void EditBox::pressReturn() {
    Ptr<EditBox> keep(this);
    if (delegate_) delegate_->editBoxReturn(this);
    // The delegate may have ended editing already (by removing the box, say).
    endEditing();
}

void EditBox::onExit() {
    // A box leaving the stage gives up the focus, so keys do not go to a box that is no longer
    // shown. The delegate hears of it before the node itself exits.
    endEditing();
    Node::onExit();
}

}  // namespace rv
