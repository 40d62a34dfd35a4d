// The combo bar of the puzzle and the hidden-object search: five segments of 20 % each. A quick
// success refills it to the combo level's segments; every frame it drains a fixed share, and each
// time it falls below the start of its highest lit segment it tells the HUD (its parent) that
// the combo has dropped a level and lets that segment fly off.
#pragma once

#include <string>

#include "engine/Node.h"
#include "engine/ProgressTimer.h"

class ComBoProgress : public rv::Node {
public:
    // A bar showing `frameName`, one segment of which drains in `duration` seconds at 60 frames
    // a second; null when the node cannot be set up. Without the frame the bar still counts
    // (it is drawn empty), so the combo keeps its rules.
    static rv::Ptr<ComBoProgress> create(const std::string& frameName, float duration);
    bool init(const std::string& frameName, float duration);

    // A success at combo `level` (1 to 5): the bar shows level x 20 %.
    void addPercent(int level);
    // The drain, one step a frame (the frame time is not used, so a segment lasts the duration
    // at 60 frames a second).
    void update(float dt) override;
    // The highest lit segment has run out: the HUD's combo drops and the segment flies off.
    void progressEnd();

    // While paused the bar does not drain.
    void setBarPaused(bool paused) { barPaused = paused; }
    bool isBarPaused() const { return barPaused; }
    // Index of the highest segment still lit (0 to 4).
    int getBarLevel() const { return barLevel; }
    // Percent removed each frame: 1 / (duration x 3).
    float getDrainStep() const { return drainStep; }
    rv::ProgressTimer* getBar() const { return bar.get(); }

    std::string getClassName() const override { return "ComBoProgress"; }

private:
    ComBoProgress() = default;

    bool barPaused = false;
    int barLevel = 0;
    float drainStep = 0;
    rv::Ptr<rv::ProgressTimer> bar;
};
