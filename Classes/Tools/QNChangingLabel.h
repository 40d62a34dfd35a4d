// A number label that counts up (or jumps down) to a goal, one step per frame, written with
// thousands commas. The result screen counts its scores with it.
#pragma once

#include <string>

#include "engine/Label.h"

class QNChangingLabel : public rv::Label {
public:
    // A system-font label showing `text`.
    static rv::Ptr<QNChangingLabel> createLabelWithSystemFont(const std::string& text, const std::string& fontName,
                                                              float fontSize, const rv::Size& dimensions,
                                                              rv::TextHAlignment hAlignment,
                                                              rv::TextVAlignment vAlignment);
    // A bitmap-font label showing `text`.
    static rv::Ptr<QNChangingLabel> createLabelWithBMFont(const std::string& fntFile, const std::string& text,
                                                          rv::TextHAlignment hAlignment, float maxLineWidth,
                                                          const rv::Vec2& imageOffset);

    // Counts from the now number to `goal` in about `steps` frames, never by less than 13 a
    // frame; a goal below the now number is reached on the first frame. Steps below 1 count as 1.
    void setGoalsNum(int goal, int steps);

    // The number shown last; setting it does not change the text.
    virtual int getNowNum() const;
    virtual void setNowNum(int number);

    // One counting step; the frame time is not used.
    void update(float dt) override;

    std::string getClassName() const override { return "QNChangingLabel"; }

private:
    QNChangingLabel() = default;

    int nowNum = 0;
    int goal = 0;
    int step = 0;
};
