#include <gtest/gtest.h>

#include "FlowFixture.h"
#include "engine/Layer.h"
#include "engine/ScreenCapture.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"

namespace {

rv::Ptr<rv::Texture2D> solidTexture(Uint8 r, Uint8 g, Uint8 b) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, r, g, b, 255));
    return rv::Texture2D::createWithSurface(surface, "solid");
}

// The colour at (x, y) of a fresh capture, rows top first.
SDL_Color captured(int x, int y) {
    SDL_Surface* shot = rv::ScreenCapture::captureFrame();
    if (!shot) return SDL_Color{0, 0, 0, 0};
    const Uint8* p = static_cast<const Uint8*>(shot->pixels) + y * shot->pitch + x * 4;
    SDL_Color colour{p[0], p[1], p[2], p[3]};
    SDL_FreeSurface(shot);
    return colour;
}

class HeadlessRenderViewTest : public FlowFixture {};

TEST_F(HeadlessRenderViewTest, OpensNothingUntilDrawingStarts) {
    for (int frame = 0; frame < 10; ++frame) rv::Director::getInstance()->stepFrame();
    EXPECT_EQ(view->getBackendName(), "");
    ASSERT_NE(view->getRenderer(), nullptr);
    EXPECT_NE(view->getBackendName(), "");
}

// A texture kept (in a cache, say) across views must be drawn again by the next view, and must
// not touch the GPU copy that went away with the first view's renderer.
TEST_F(HeadlessRenderViewTest, TexturesOutliveTheViewsThatDrewThem) {
    rv::Ptr<rv::Texture2D> texture = solidTexture(0, 200, 0);
    for (int round = 0; round < 3; ++round) {
        startScene();
        rv::Ptr<rv::Sprite> sprite = rv::Sprite::createWithTexture(texture);
        ASSERT_TRUE(sprite);
        sprite->setScale(20);
        sprite->setPosition(100, 100);
        scene->addChild(sprite);
        SDL_Color c = captured(100, 540);
        EXPECT_EQ(c.g, 200) << "round " << round;
        EXPECT_EQ(c.r, 0) << "round " << round;
        TearDown();
        view.reset();
        scene.reset();
    }
}

TEST_F(HeadlessRenderViewTest, BothBackEndsDrawTheScene) {
    struct Case {
        const char* hint;     // SDL_RENDER_DRIVER
        const char* backend;  // expected; null where either will do (no EGL on the machine)
    };
    const Case cases[] = {{nullptr, nullptr}, {"software", "software"}};
    for (const Case& c : cases) {
        if (c.hint) SDL_SetHint(SDL_HINT_RENDER_DRIVER, c.hint);
        startScene(200, 100);
        auto blue = rv::LayerColor::create(rv::Color4B(0, 0, 255, 255), 1136, 284);
        scene->addChild(blue);
        SDL_Color bottom = captured(100, 90), top = captured(100, 10);
        if (c.backend) {
            EXPECT_EQ(view->getBackendName(), c.backend);
        }
        EXPECT_EQ(bottom.b, 255) << view->getBackendName();
        EXPECT_EQ(top.b, 0) << view->getBackendName();
        TearDown();
        SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
    }
}

}  // namespace
