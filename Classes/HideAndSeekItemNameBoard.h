// One plate of the hidden-object name bar: the name of an object still to be found, a finish
// mark laid over it when that object is found, and a short card-turn to the next name.
#pragma once

#include <string>

#include "engine/Label.h"
#include "engine/Sprite.h"

class HideAndSeekItemNameBoard : public rv::Sprite {
public:
    // A board showing the frame `frameName` with an empty name; `kind` 1 takes the six-board
    // finish mark "mark_hintx6finish.png", any other kind the eight-board one. Null (and a log
    // line) when the board's frame is missing; a missing finish mark only leaves it out.
    static rv::Ptr<HideAndSeekItemNameBoard> createHideAndSeekItemNameBoard(const std::string& frameName,
                                                                            int kind);
    // The name label (Arial 28) and the hidden finish mark, both centred on the board.
    bool initUI(const std::string& frameName, int kind);

    void setNameLabel(const std::string& name);
    // Shows the finish mark at once.
    void selected();
    // The card-turn, 0.96 s: the board folds flat and open again four times, the label fades
    // out and back with `name`, the finish mark fades away at the end. A turn still running is
    // cut short, so the newest name always wins.
    void itemBeFound(const std::string& name);

    rv::Label* getNameLabel() const { return nameLabel.get(); }
    // Null when its frame is missing.
    rv::Sprite* getFinishMark() const { return finishMark.get(); }

    std::string getClassName() const override { return "HideAndSeekItemNameBoard"; }

private:
    HideAndSeekItemNameBoard() = default;

    rv::Ptr<rv::Label> nameLabel;
    rv::Ptr<rv::Sprite> finishMark;
};
