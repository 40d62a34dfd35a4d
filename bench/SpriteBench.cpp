// What a frame of many moving atlas sprites costs: the update (actions) and the draw (visit,
// batching, SDL), against the floor of drawing the same vertices with one SDL_RenderGeometry
// call. Each draw figure is followed by its ratio to the floor ("x_floor").
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"

using namespace rv;

namespace {

constexpr int kWidth = 1136, kHeight = 640;
// Tied to the 256 by 64 sheet in makeAtlas: 16 frames of 32 pixels in rows of 8 fill it exactly,
// and more would be written past its end.
constexpr int kFrames = 16;     // frames in the bench atlas, every other one stored rotated
constexpr int kFrameSize = 32;  // pixels

// One turn every two seconds, for ever: a running action whose cost is the action machinery's.
class Spin : public ActionInterval {
public:
    static Ptr<Spin> create() {
        Ptr<Spin> spin(new Spin());
        spin->initWithDuration(2.0f);
        return spin;
    }
    // Never done, so the number of running actions stays the same for a whole measurement.
    bool isDone() const override { return false; }
    // Wraps the elapsed time at the duration, so progress stays below 1: 1.9 s plus a step of 0.2
    // s leaves 0.1 s, progress 0.05 and a rotation of 18 degrees.
    void step(float dt) override {
        elapsed_ = std::fmod(elapsed_ + dt, static_cast<double>(duration_));
        update(static_cast<float>(elapsed_ / duration_));
    }
    void update(float t) override { target_->setRotation(360.0f * t); }
};

// The window and renderer shared by every benchmark of the run.
struct Display {
    SDL_Window* window = nullptr;
    SDL_Renderer* sdl = nullptr;
    SDL_Surface* surface = nullptr;  // the software fallback's target
    Renderer* renderer = nullptr;
    Ptr<Texture2D> atlas;

    // Built on first use and then kept. The constructor also fills the sprite frame cache, so a
    // draw benchmark calls this before makeScene, which looks the frames up by name.
    static Display& get() {
        static Display display;
        return display;
    }

    Display() {
        // Set before the renderer is created, because that is when SDL reads the hint.
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
        if (SDL_Init(SDL_INIT_VIDEO) == 0) {
            window = SDL_CreateWindow("bench", 0, 0, kWidth, kHeight, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
            if (window) sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
        }
        // Reached when SDL, the window or the GL renderer failed. A software renderer draws into a
        // plain surface and needs no window.
        if (!sdl) {
            std::fprintf(stderr, "SpriteBench: no GL renderer (%s), drawing in software\n", SDL_GetError());
            surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
            sdl = SDL_CreateSoftwareRenderer(surface);
        }
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(sdl, &info);
        std::fprintf(stderr, "SpriteBench: renderer %s, video driver %s\n", info.name,
                     SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "none");
        renderer = new Renderer(sdl);
        makeAtlas();
    }

    // A 256 × 64 sheet of 32 × 32 frames, each a coloured disc with soft (blended) edges.
    void makeAtlas() {
        SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, 256, 64, 32, SDL_PIXELFORMAT_RGBA32);
        for (int f = 0; f < kFrames; ++f) {
            // Eight frames to a row: frame 10 starts at (64, 32).
            int ox = (f % 8) * kFrameSize, oy = (f / 8) * kFrameSize;
            for (int y = 0; y < kFrameSize; ++y)
                for (int x = 0; x < kFrameSize; ++x) {
                    // 15.5 is the middle of pixels 0 to 31, so the disc is centred in its frame.
                    float d = std::hypot(x - 15.5f, y - 15.5f);
                    // Rows are stepped by pitch, which may be larger than width times 4. RGBA32
                    // names the byte order, so p[0] to p[3] are red, green, blue and alpha on any
                    // machine.
                    auto* p = static_cast<uint8_t*>(sheet->pixels) + (oy + y) * sheet->pitch + (ox + x) * 4;
                    p[0] = static_cast<uint8_t>(40 + f * 13);
                    p[1] = static_cast<uint8_t>(255 - f * 11);
                    p[2] = static_cast<uint8_t>(x * 8);
                    // Opaque up to a distance of 15, fading to nothing at 16; a distance of 15.5
                    // gives alpha 127.
                    p[3] = static_cast<uint8_t>(std::clamp(16.0f - d, 0.0f, 1.0f) * 255);
                }
        }
        atlas = Texture2D::createWithSurface(sheet, "bench_atlas.png");
        for (int f = 0; f < kFrames; ++f) {
            Rect rect((f % 8) * kFrameSize, (f / 8) * kFrameSize, kFrameSize, kFrameSize);
            // Odd frames are marked as rotated, so both texture coordinate orders are exercised.
            // As frames are square, width and height need no swapping.
            Ptr<SpriteFrame> frame =
                SpriteFrame::create(atlas, rect, f % 2 == 1, Vec2::ZERO, Size(kFrameSize, kFrameSize));
            SpriteFrameCache::getInstance()->addSpriteFrame(frame, "bench_" + std::to_string(f) + ".png");
        }
    }

    // Waits until everything sent so far is drawn, as a frame's end would.
    void finish() {
        // Flushing only hands the queued commands to the driver. Reading a pixel back makes the
        // CPU wait for the result, so the measured time covers the drawing itself.
        SDL_RenderFlush(sdl);
        uint32_t pixel;
        SDL_Rect one{0, 0, 1, 1};
        SDL_RenderReadPixels(sdl, &one, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
    }
};

// A running scene of `count` spinning atlas sprites spread over the screen.
Ptr<Scene> makeScene(int count) {
    Director* director = Director::getInstance();
    director->reset();
    Ptr<Scene> scene = Scene::create();
    // A fixed seed gives the floor and the draw benchmark the same sprite positions and opacities
    // for the same count.
    uint32_t seed = 12345;
    // A linear congruential generator that relies on unsigned wrap-around. The lowest 8 bits are
    // dropped because they repeat after short periods; the result lies in 0 to range - 1.
    auto next = [&seed](int range) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<uint32_t>(range));
    };
    for (int i = 0; i < count; ++i) {
        Ptr<Sprite> sprite =
            Sprite::createWithSpriteFrameName("bench_" + std::to_string(i % kFrames) + ".png");
        sprite->setPosition(static_cast<float>(next(kWidth)), static_cast<float>(next(kHeight)));
        sprite->setRotation(static_cast<float>(next(360)));
        sprite->setOpacity(static_cast<uint8_t>(160 + next(96)));
        scene->addChild(sprite);
        sprite->runAction(Spin::create());
    }
    director->runWithScene(scene);
    director->stepFrame();
    return scene;
}

// The vertices the sprites produce, in pixels, for the floor to draw in one call.
void sceneVertices(Scene* scene, std::vector<SDL_Vertex>& vertices, std::vector<int>& indices) {
    Texture2D* atlas = Display::get().atlas;
    for (const Ptr<Node>& child : scene->getChildren()) {
        // Valid because makeScene adds nothing but sprites to the scene.
        auto* sprite = static_cast<Sprite*>(child.get());
        AffineTransform t = sprite->getNodeToWorldTransform();
        Rect r = sprite->getTextureRect();
        // SDL_RenderGeometry takes texture coordinates as fractions of the texture: a rect 32 wide
        // at x 64 in the 256 wide sheet spans 0.25 to 0.375.
        float l = r.getMinX() / atlas->getPixelsWide(), rt = r.getMaxX() / atlas->getPixelsWide();
        float top = r.getMinY() / atlas->getPixelsHigh(), bottom = r.getMaxY() / atlas->getPixelsHigh();
        bool turned = sprite->getSpriteFrame()->isRotated();
        // Bottom left, bottom right, top left, top right, with y pointing up. Both coordinate
        // tables below follow this order.
        const Vec2 corners[4] = {{0, 0}, {kFrameSize, 0}, {0, kFrameSize}, {kFrameSize, kFrameSize}};
        int base = static_cast<int>(vertices.size());
        SDL_Color color{255, 255, 255, sprite->getDisplayedOpacity()};
        const SDL_FPoint plain[4] = {{l, bottom}, {rt, bottom}, {l, top}, {rt, top}};
        // A rotated frame is stored turned a quarter clockwise, so the sprite's bottom left corner
        // is found at the top left of its rect.
        const SDL_FPoint rotated[4] = {{l, top}, {l, bottom}, {rt, top}, {rt, bottom}};
        for (int i = 0; i < 4; ++i) {
            Vec2 p = t.apply(corners[i]);
            // Node coordinates grow upwards and SDL's downwards: a y of 100 becomes 540.
            vertices.push_back(SDL_Vertex{{p.x, kHeight - p.y}, color, turned ? rotated[i] : plain[i]});
        }
        // The renderer's index orders for upright and turned pictures.
        static const int upright[6] = {0, 1, 2, 2, 1, 3}, sideways[6] = {0, 1, 3, 0, 3, 2};
        // Indices count from the sprite's own first vertex: the second sprite has base 4, so
        // upright it adds 4, 5, 6, 6, 5, 7.
        for (int i : turned ? sideways : upright) indices.push_back(base + i);
    }
}

// Mean seconds per floor frame, keyed by sprite count. BM_DrawFloor writes it and BM_SpriteDraw
// reads it; a repeated run of the same count replaces the earlier figure.
std::map<int, double>& floorSeconds() {
    static std::map<int, double> seconds;
    return seconds;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Works out the vertices once, before the loop, so that only clearing, one geometry call and the
// wait in finish() are timed.
void BM_DrawFloor(benchmark::State& state) {
    Display& display = Display::get();
    Ptr<Scene> scene = makeScene(static_cast<int>(state.range(0)));
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    sceneVertices(scene, vertices, indices);
    SDL_Texture* texture = display.atlas->getSDLTexture(display.sdl);
    // SDL_RenderGeometry uses the texture's own blend mode, and the soft edges and sprite
    // opacities need blending.
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        SDL_SetRenderDrawColor(display.sdl, 0, 0, 0, 255);
        SDL_RenderClear(display.sdl);
        SDL_RenderGeometry(display.sdl, texture, vertices.data(), static_cast<int>(vertices.size()),
                           indices.data(), static_cast<int>(indices.size()));
        display.finish();
    }
    floorSeconds()[static_cast<int>(state.range(0))] =
        secondsSince(start) / static_cast<double>(state.iterations());
    Director::getInstance()->reset();
}

// Keeps its own clock beside the library's, because the ratio to the floor needs the mean time
// inside this function. Both clocks leave out stepFrame.
void BM_SpriteDraw(benchmark::State& state) {
    Display& display = Display::get();
    int count = static_cast<int>(state.range(0));
    Ptr<Scene> scene = makeScene(count);
    Renderer& renderer = *display.renderer;
    double seconds = 0;
    for (auto _ : state) {
        // The sprites move between draws, as in the game: their transforms are made afresh.
        state.PauseTiming();
        Director::getInstance()->stepFrame();
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        renderer.beginFrame(Size(kWidth, kHeight), 1.0f);
        Director::getInstance()->drawScene(renderer);
        renderer.endFrame();
        display.finish();
        seconds += secondsSince(start);
    }
    double perFrame = seconds / static_cast<double>(state.iterations());
    state.counters["draw_calls"] = renderer.getDrawCalls();
    // The ratio is left out when no floor was measured for this count, as when a filter skips it.
    // A draw of 6 ms over a floor of 4 ms gives 1.5.
    if (auto floor = floorSeconds().find(count); floor != floorSeconds().end())
        state.counters["x_floor"] = perFrame / floor->second;
    Director::getInstance()->reset();
}

// Times stepFrame alone, with no drawing.
void BM_SpriteUpdate(benchmark::State& state) {
    Ptr<Scene> scene = makeScene(static_cast<int>(state.range(0)));
    auto* first = static_cast<Sprite*>(scene->getChildren().front().get());
    float before = first->getRotation();
    Director::getInstance()->stepFrame();
    // Guards against timing an idle scene: one step must have turned the first sprite. After
    // SkipWithError the loop below runs no iterations.
    if (first->getRotation() == before) state.SkipWithError("the actions do not run");
    for (auto _ : state) Director::getInstance()->stepFrame();
    Director::getInstance()->reset();
}

}  // namespace

// The floors run first so that each draw figure can be set beside its own.
BENCHMARK(BM_DrawFloor)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);
// Uses the same counts as the floors, since the floor is looked up by count.
BENCHMARK(BM_SpriteDraw)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpriteUpdate)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);
