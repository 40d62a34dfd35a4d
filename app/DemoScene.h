// The engine demo shown until the game's own start routine takes over: a colour gradient, the
// title pictures when the data folder has them, a block that slides to and fro, a blinking
// caption, and a marker where each tap lands (logged as "DemoScene: tap at (x, y)").
#pragma once

#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Scene.h"

class DemoScene : public rv::Layer {
public:
    static rv::Ptr<rv::Scene> createScene();
    static rv::Ptr<DemoScene> create();
    bool init() override;
    std::string getClassName() const override { return "DemoScene"; }

private:
    void addGradient();
    void addPictures();
    void addSlider();
    void addCaption();
    void listenForTaps();

    rv::Ptr<rv::LayerColor> marker_;
    rv::Ptr<rv::Label> caption_;
};
