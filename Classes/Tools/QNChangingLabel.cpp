/*
 * Animates a number towards a goal. setGoalsNum() fixes the goal and the step and turns on
 * per-frame updates; update() then moves the number, rewrites the text and turns itself off once
 * the goal has been reached.
 */
#include "QNChangingLabel.h"

#include "OstClass.h"

namespace {

// Below this a count of small numbers would crawl; it also keeps a count down moving.
constexpr int kSmallestStep = 13;

}  // namespace

// The text is only what is shown at first: counting starts from nowNum, which is 0 until
// setNowNum() changes it.
rv::Ptr<QNChangingLabel> QNChangingLabel::createLabelWithSystemFont(const std::string& text,
                                                                    const std::string& fontName, float fontSize,
                                                                    const rv::Size& dimensions,
                                                                    rv::TextHAlignment hAlignment,
                                                                    rv::TextVAlignment vAlignment) {
    rv::Ptr<QNChangingLabel> label(new QNChangingLabel());
    if (!label->initWithSystemFont(text, fontName, fontSize, dimensions, hAlignment, vAlignment)) return nullptr;
    return label;
}

rv::Ptr<QNChangingLabel> QNChangingLabel::createLabelWithBMFont(const std::string& fntFile, const std::string& text,
                                                                rv::TextHAlignment hAlignment, float maxLineWidth,
                                                                const rv::Vec2& imageOffset) {
    rv::Ptr<QNChangingLabel> label(new QNChangingLabel());
    if (!label->initWithBMFont(fntFile, text, hAlignment, maxLineWidth, imageOffset)) return nullptr;
    return label;
}

void QNChangingLabel::setGoalsNum(int goalNumber, int steps) {
    goal = goalNumber;
    // 64-bit: the distance between two ints does not always fit in one.
    long long perFrame = (static_cast<long long>(goal) - nowNum) / (steps < 1 ? 1 : steps);
    // From 0 to 6000 in 60 steps is 100 a frame. From 0 to 500 in 50 steps would be 10, so 13 is
    // used and the goal is reached on frame 39. A goal below nowNum gives a negative quotient and
    // also ends up as 13.
    step = perFrame <= 12 ? kSmallestStep : static_cast<int>(perFrame);
    scheduleUpdate();
}

int QNChangingLabel::getNowNum() const { return nowNum; }

// Call it before setGoalsNum(), which works out the step from this number.
void QNChangingLabel::setNowNum(int number) { nowNum = number; }

void QNChangingLabel::update(float /*dt*/) {
    // This stops the updates one frame after the goal is reached. The rest still runs, so the text
    // is written even when goal and number were equal from the start.
    if (goal == nowNum) unscheduleUpdate();
    if (static_cast<long long>(goal) - nowNum < step)
        nowNum = goal;
    else
        nowNum += step;
    setString(OstClass::IntToString(nowNum));
}
