/*
 * Drives a text box the way a host would, with taps through the director and text and keys through
 * EditBox's static handlers, and compares the delegate's calls with an expected trace. At most one
 * box has the focus, and the handlers return false when none has, so the host can use the input
 * itself. Each test starts from a reset director with a new scene and box.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/EditBox.h"
#include "engine/Scene.h"

using namespace rv;

namespace {

using Trace = std::vector<std::string>;

// Writes each delegate call to one list, so that a single comparison checks both the calls and
// their order. The optional hook runs inside the return call, after it has been recorded.
class Recorder : public EditBoxDelegate {
public:
    void editBoxEditingDidBegin(EditBox*) override { trace.push_back("began"); }
    void editBoxEditingDidEnd(EditBox*) override { trace.push_back("ended"); }
    void editBoxTextChanged(EditBox*, const std::string& text) override {
        trace.push_back("changed:" + text);
    }
    void editBoxReturn(EditBox* box) override {
        trace.push_back("return");
        if (onReturn) onReturn(box);
    }

    Trace trace;
    std::function<void(EditBox*)> onReturn;
};

const Vec2 CENTRE(568, 320);

class EditBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance()->reset();
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        box = EditBox::create(Size(400, 60), nullptr);
        box->setPosition(CENTRE);
        box->setDelegate(&recorder);
        scene->addChild(box);
    }
    void TearDown() override { Director::getInstance()->reset(); }

    static void tap(const Vec2& point) {
        Director::getInstance()->handleTouchBegan(0, point);
        Director::getInstance()->handleTouchEnded(0, point);
    }

    // Declared before the box and so destroyed after it, because the box is given this object's
    // address as its delegate.
    Recorder recorder;
    Ptr<Scene> scene;
    Ptr<EditBox> box;
};

}  // namespace

TEST_F(EditBoxTest, TapTypeAndReturnReportInOrder) {
    EXPECT_FALSE(EditBox::handleTextInput("x")) << "no box is being edited yet";
    // A tap near a corner: 190 of the 200 units of half width and 25 of the 30 of half height. The
    // whole area must react, not just the middle.
    tap(CENTRE + Vec2(190, 25));
    ASSERT_TRUE(box->isEditing());
    EXPECT_EQ(EditBox::getFocused(), box.get());

    EXPECT_TRUE(EditBox::handleTextInput("12"));
    EXPECT_TRUE(EditBox::handleTextInput("中"));
    // Takes away the whole three-byte character, which brings the text back to "12".
    EXPECT_TRUE(EditBox::handleKey(SDLK_BACKSPACE));
    EXPECT_FALSE(EditBox::handleKey(SDLK_F12)) << "other keys stay with the host";
    EXPECT_TRUE(EditBox::handleKey(SDLK_RETURN));

    EXPECT_EQ(recorder.trace,
              (Trace{"began", "changed:12", "changed:12中", "changed:12", "return", "ended"}));
    EXPECT_EQ(box->getText(), "12");
    EXPECT_FALSE(box->isEditing());
    EXPECT_EQ(EditBox::getFocused(), nullptr);
    EXPECT_FALSE(EditBox::handleKey(SDLK_RETURN));
}

TEST_F(EditBoxTest, EditingEndsWithoutReturn) {
    struct Case {
        const char* name;
        std::function<void()> leave;
    };
    const std::vector<Case> cases = {
        {"escape", [] { EditBox::handleKey(SDLK_ESCAPE); }},
        {"tap elsewhere", [] { tap(Vec2(50, 50)); }},
        {"another box",
         [this] {
             Ptr<EditBox> other = EditBox::create(Size(100, 40), nullptr);
             scene->addChild(other);
             other->beginEditing();
         }},
        {"box removed", [this] { box->removeFromParent(); }},
        {"hidden box tapped",
         [this] {
             EditBox::handleKey(SDLK_ESCAPE);
             box->setVisible(false);
             tap(CENTRE);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A case may remove or hide the box, so each one gets a new scene and box. The lambdas
        // capture the fixture and not the box, and so they see the new one.
        TearDown();
        SetUp();
        recorder.trace.clear();
        tap(CENTRE);
        c.leave();
        // In the hidden case Escape has already ended the editing, and the tap on the invisible
        // box must not add a second "began".
        EXPECT_EQ(recorder.trace, (Trace{"began", "ended"}));
        EXPECT_FALSE(box->isEditing());
    }
}

TEST_F(EditBoxTest, BackspaceRemovesOneWholeCharacter) {
    // These characters take one, three and four bytes in UTF-8, so deleting by bytes would leave
    // broken text behind.
    box->setText("a中😀");
    box->beginEditing();
    const std::vector<std::string> expected = {"a中", "a", ""};
    for (const std::string& text : expected) {
        EditBox::handleKey(SDLK_BACKSPACE);
        EXPECT_EQ(box->getText(), text);
    }
    recorder.trace.clear();
    EditBox::handleKey(SDLK_BACKSPACE);
    EXPECT_TRUE(recorder.trace.empty()) << "nothing to delete, nothing changed";
}

TEST_F(EditBoxTest, MaxLengthCountsCharacters) {
    struct Case {
        int maxLength;
        std::vector<const char*> typed;
        std::string text;
        int changes;
    };
    // Input over the limit is cut, not refused: with a limit of 3, "ab" then "cd" gives "abc", and
    // "e" then changes nothing and reports nothing, hence two changes. A limit of 0 means no
    // limit.
    const std::vector<Case> cases = {
        {3, {"abcd"}, "abc", 1},
        {3, {"ab", "cd", "e"}, "abc", 2},
        {3, {"中文字x"}, "中文字", 1},
        {0, {"abcd", "中文"}, "abcd中文", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        box->setText("");
        box->setMaxLength(c.maxLength);
        box->beginEditing();
        // Cleared once editing has begun, so that only change reports are counted.
        recorder.trace.clear();
        for (const char* typed : c.typed) EditBox::handleTextInput(typed);
        EXPECT_EQ(box->getText(), c.text);
        EXPECT_EQ(static_cast<int>(recorder.trace.size()), c.changes);
        box->endEditing();
    }
    box->setMaxLength(2);
    box->setText("长文本");
    EXPECT_EQ(box->getText(), "长文") << "set text is cut too";
}

TEST_F(EditBoxTest, MalformedInputIsDropped) {
    box->beginEditing();
    // A byte that UTF-8 never uses, a letter, two control characters and a character cut short:
    // only the letter stays. The literal is split after \xff because the hex escape would
    // otherwise take in the "a".
    EditBox::handleTextInput(
        "\xff"
        "a\n\x01"
        "\xe4\xb8");
    EditBox::handleTextInput("\xe4\xb8\xad");
    EXPECT_EQ(box->getText(), "a中");
}

TEST_F(EditBoxTest, DelegateMayRemoveTheBoxOnReturn) {
    recorder.onReturn = [this](EditBox* edited) {
        EXPECT_EQ(edited, box.get());
        box->removeFromParent();
        // Lets go of the test's own reference while the box is still handling the key. The box
        // must get through that and still report "ended" after "return".
        box = nullptr;
    };
    tap(CENTRE);
    EditBox::handleTextInput("500");
    EditBox::handleKey(SDLK_KP_ENTER);
    EXPECT_EQ(recorder.trace, (Trace{"began", "changed:500", "return", "ended"}));
    EXPECT_EQ(EditBox::getFocused(), nullptr);
}
