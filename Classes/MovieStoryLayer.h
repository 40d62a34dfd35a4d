// A "movie" section of a level: plays the animation file "animate_N_ipad.csb" once, starts the
// music and effects its event frames name ("music_5", "effect_30"), and at the last frame
// broadcasts "passSection" and removes itself. It takes no touches and cannot be skipped.
#pragma once

#include <string>

#include "GameObject.h"
#include "ParentLayer.h"

class MovieStoryLayer : public ParentLayer, public GameObject {
public:
    // A layer playing animation `movieID` from its first frame; null only when the layer itself
    // cannot be made. A file that cannot be loaded ends the section on the next frame instead.
    // The level driver adds it with z order 100.
    static rv::Ptr<MovieStoryLayer> createLayer(int movieID);
    virtual bool initLayer(int movieID);

    std::string getClassName() const override { return "MovieStoryLayer"; }

private:
    // Plays what an event frame's text asks for; other texts do nothing.
    void onFrameEvent(int frame, const std::string& text);
    // Tells the level that the section is over, then leaves it.
    void endSection();
};
