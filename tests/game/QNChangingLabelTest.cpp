// The counting label: about `steps` frames to the goal, never less than 13 a frame.
#include <gtest/gtest.h>

#include "QNChangingLabel.h"
#include "ScreenTestSupport.h"

namespace {

class QNChangingLabelTest : public ScreenTest {
protected:
    // The label has to be in the running scene, as its counting moves on with the director's
    // frames.
    rv::Ptr<QNChangingLabel> makeLabel() {
        rv::Ptr<QNChangingLabel> label = QNChangingLabel::createLabelWithSystemFont(
            "0", "Arial", 30, rv::Size::ZERO, rv::TextHAlignment::LEFT, rv::TextVAlignment::TOP);
        scene->addChild(label);
        return label;
    }
    // The texts of the next `frames` frames.
    static std::vector<std::string> run(QNChangingLabel* label, int frames) {
        std::vector<std::string> shown;
        // The text is read after each frame, so shown[0] is what the first frame produced.
        for (int i = 0; i < frames; ++i) {
            rv::Director::getInstance()->stepFrame();
            shown.push_back(label->getString());
        }
        return shown;
    }
};

}  // namespace

TEST_F(QNChangingLabelTest, CountsUpInStepsAndStopsOnTheGoal) {
    rv::Ptr<QNChangingLabel> label = makeLabel();
    // 1000 / 60 gives whole steps of 16, which is above the minimum of 13. 62 frames reach 992
    // (index 61); the next step would give 1008, so the label stops on 1,000 instead.
    label->setGoalsNum(1000, 60);
    std::vector<std::string> shown = run(label, 70);
    EXPECT_EQ(shown[0], "16");
    EXPECT_EQ(shown[1], "32");
    EXPECT_EQ(shown[61], "992");
    EXPECT_EQ(shown[62], "1,000");
    EXPECT_EQ(shown[69], "1,000");
    EXPECT_EQ(label->getNowNum(), 1000);
    // Stopped: a changed now number is not counted on or shown.
    label->setNowNum(3);
    run(label, 2);
    EXPECT_EQ(label->getString(), "1,000");
}

TEST_F(QNChangingLabelTest, StepsAndEndsOfShortCounts) {
    struct Case {
        int from, goal, steps;
        std::vector<std::string> shown;
    };
    // In the first case 100 / 60 is only 1, so the minimum of 13 applies: seven frames reach 91,
    // and the eighth would give 104 but ends on 100.
    const Case cases[] = {
        {0, 100, 60, {"13", "26", "39", "52", "65", "78", "91", "100", "100"}},  // step 13, not 1
        {500, 500, 60, {"500", "500"}},                                          // shown once, then stopped
        {5000, 1200, 60, {"1,200", "1,200"}},                                    // down in one frame
        {0, 40, 0, {"40", "40"}},                                                // no steps: one frame
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.goal);
        rv::Ptr<QNChangingLabel> label = makeLabel();
        label->setNowNum(c.from);
        // Setting the now number alone leaves the text as it was.
        EXPECT_EQ(label->getString(), "0");
        label->setGoalsNum(c.goal, c.steps);
        EXPECT_EQ(run(label, static_cast<int>(c.shown.size())), c.shown);
        // Sets the number back after the end. A label that was still counting would show a new
        // text on the next frame, 13 in the first case.
        label->setNowNum(c.from);
        run(label, 1);
        EXPECT_EQ(label->getString(), c.shown.back()) << "still counting";
        label->removeFromParent();
    }
}

TEST_F(QNChangingLabelTest, BitmapFontLabel) {
    writeDigitFont("fonts/digits.fnt");
    rv::Ptr<QNChangingLabel> label =
        QNChangingLabel::createLabelWithBMFont("fonts/digits.fnt", "0", rv::TextHAlignment::LEFT, 0, rv::Vec2::ZERO);
    ASSERT_NE(label, nullptr);
    scene->addChild(label);
    // Two steps of 1000 reach the goal on the second frame; the third is to spare.
    label->setGoalsNum(2000, 2);
    run(label, 3);
    EXPECT_EQ(label->getString(), "2,000");
    // Each glyph advances 10, so the four digits alone make 40; a greater width shows that the
    // comma is drawn too.
    EXPECT_GT(label->getContentSize().width, 40);
}
