// Base of every scene layer and layer of the game: the engine's plain layer plus the hook through
// which a finished story layer tells its parent that it is done.
#pragma once

#include "engine/Layer.h"

class ParentLayer : public rv::Layer {
public:
    // The plain layer's initialisation; false when it fails.
    bool init() override;
    // Called once by a child story layer when it has finished (it removes itself afterwards).
    // Only the level's section driver cares; everyone else ignores it.
    virtual void onEventFin(rv::Layer* finished);
    std::string getClassName() const override { return "ParentLayer"; }
};
