// The title screen: the game's picture with its three characters and the logo, music 1, and a
// blinking "点击进入游戏". A touch that ends anywhere on it goes to the world map.
#pragma once

#include "GameObject.h"
#include "ParentLayer.h"
#include "engine/Scene.h"

class StartScene : public ParentLayer {
public:
    // A scene whose only child is a new title layer; null when the layer cannot be made.
    static rv::Ptr<rv::Scene> createScene();
    // The title layer, or null when init fails.
    static rv::Ptr<StartScene> create();
    ~StartScene() override;

    // Music, the shared sprite sheet, the touch that starts the game, then the pictures.
    bool init() override;
    // The pictures, bottom to top, and the blinking text.
    void initUI();

    std::string getClassName() const override { return "StartScene"; }

private:
    StartScene() = default;
    // A never set-up profile (totalPower 0) becomes a new game; then on to the world map.
    void startGame();

    GameObject gameObject;
};
