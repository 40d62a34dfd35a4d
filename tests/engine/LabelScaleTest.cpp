// On a window wider than the design screen, system-font text is drawn at the window's own
// resolution, inside the same box as on the design screen.
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/Director.h"
#include "engine/HeadlessRenderView.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/ScreenCapture.h"

using namespace rv;

TEST(ScaledText, SharpTextStaysInItsBox) {
    Director* director = Director::getInstance();
    director->reset();
    Ptr<HeadlessRenderView> view = HeadlessRenderView::create(2272, 1280);
    view->setDesignResolutionSize(1136, 640, ResolutionPolicy::FIXED_WIDTH);
    director->setRenderView(view);
    Ptr<Scene> scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(0, 0, 0, 255)));
    Ptr<Label> label = Label::createWithSystemFont("点击进入游戏", "Arial", 40);
    label->setPosition(568, 320);
    scene->addChild(label);
    director->runWithScene(scene);

    SDL_Surface* shot = ScreenCapture::captureFrame();
    ASSERT_NE(shot, nullptr);
    ASSERT_EQ(shot->w, 2272);
    Rect box = label->getBoundingBox();
    int inside = 0, outside = 0, partial = 0;
    for (int py = 0; py < shot->h; ++py)
        for (int px = 0; px < shot->w; ++px) {
            uint8_t r = static_cast<const uint8_t*>(shot->pixels)[py * shot->pitch + px * 4];
            if (r < 20) continue;
            Vec2 point(px / 2.0f, (shot->h - 1 - py) / 2.0f);
            (box.containsPoint(point) ? inside : outside)++;
            if (r < 235) ++partial;
        }
    SDL_FreeSurface(shot);
    // Twice the pixels each way: four times the ink of the design screen's 600-odd pixels.
    EXPECT_GT(inside, 2400);
    EXPECT_EQ(outside, 0);
    // Crisp strokes are mostly solid (about a quarter soft edge); a design-size picture stretched
    // to twice its size is two-thirds soft edge.
    EXPECT_LT(partial * 2, inside);
    director->reset();
    director->setRenderView(nullptr);
}
