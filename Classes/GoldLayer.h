// The banner across the top of the map, the level list and the result screen: power, gold and
// stars of the profile. It rewrites itself whenever "UpdateGoldLayer" is broadcast.
#pragma once

#include "GameObject.h"
#include "ParentLayer.h"
#include "engine/Label.h"

class GoldLayer : public ParentLayer {
public:
    // The banner layer, or null when it cannot be set up. Callers add it above their own layer.
    static rv::Ptr<GoldLayer> createLayer();
    // Listens for "UpdateGoldLayer" while the layer is in the scene, then builds the banner.
    bool initLayer();
    // The banner picture with the three icons and labels on it.
    void initTop();
    // The three texts again from the profile: "power/totalPower", gold and stars with commas.
    void updateShow();

    std::string getClassName() const override { return "GoldLayer"; }

private:
    GoldLayer() = default;

    GameObject gameObject;
    rv::Ptr<rv::Label> powerLabel;
    rv::Ptr<rv::Label> goldLabel;
    rv::Ptr<rv::Label> starLabel;
};
