// A fresh game (empty save, own data folder, no singletons) on a blank director with a headless
// 1136 × 640 view and an empty running scene, plus tiny pictures, atlases and a bitmap font
// written into the data folder, and single-finger touches. Torn down so that no test sees
// another's nodes, listeners, caches or pending time requests.
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "FreshGame.h"
#include "engine/BMFont.h"
#include "engine/Director.h"
#include "engine/HeadlessRenderView.h"
#include "engine/HttpClient.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        rv::Director* director = rv::Director::getInstance();
        director->reset();
        view = rv::HeadlessRenderView::create(1136, 640);
        view->setDesignResolutionSize(1136, 640, rv::ResolutionPolicy::FIXED_WIDTH);
        director->setRenderView(view);
        scene = rv::Scene::create();
        director->runWithScene(scene);
    }
    void TearDown() override {
        rv::Director* director = rv::Director::getInstance();
        director->reset();
        rv::HttpClient::getInstance()->shutdown();
        rv::SpriteFrameCache::getInstance()->removeSpriteFrames();
        rv::TextureCache::getInstance()->removeAllTextures();
        rv::BMFont::removeAllFromCache();
        director->setRenderView(nullptr);
    }

    // A w × h picture of one colour at `name` in the data folder (JPEG for ".jpg", else PNG).
    void writePicture(const std::string& name, int w, int h, SDL_Color c = {200, 120, 40, 255}) const {
        std::filesystem::create_directories(std::filesystem::path(dataPath() + name).parent_path());
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
        std::string path = dataPath() + name;
        if (name.ends_with(".jpg"))
            IMG_SaveJPG(s, path.c_str(), 90);
        else
            IMG_SavePNG(s, path.c_str());
        SDL_FreeSurface(s);
    }
    // An atlas `plist` whose picture holds each named frame as a w × h square, side by side.
    void writeAtlas(const std::string& plist, const std::vector<std::string>& frames, int w = 40, int h = 40) const {
        std::string image = plist.substr(0, plist.rfind('.')) + ".png";
        writePicture(image, w * static_cast<int>(frames.size()), h);
        std::string body;
        for (size_t i = 0; i < frames.size(); ++i) {
            std::string rect = "{{" + std::to_string(w * static_cast<int>(i)) + ",0},{" + std::to_string(w) + "," +
                               std::to_string(h) + "}}";
            std::string size = "{" + std::to_string(w) + "," + std::to_string(h) + "}";
            body += "<key>" + frames[i] + "</key><dict><key>frame</key><string>" + rect +
                    "</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
                    "<key>sourceSize</key><string>" + size + "</string></dict>\n";
        }
        std::string name = image.substr(image.rfind('/') + 1);
        game.writeData(plist, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n"
                              "<key>frames</key><dict>\n" + body +
                              "</dict><key>metadata</key><dict><key>textureFileName</key><string>" + name +
                              "</string></dict></dict></plist>\n");
    }
    // A bitmap font with the digits, "/" and "," as 10 × 16 glyphs.
    void writeDigitFont(const std::string& fnt) const {
        std::string page = fnt.substr(0, fnt.rfind('.')) + ".png";
        writePicture(page, 120, 16, {255, 255, 255, 255});
        std::string text = "info face=\"digits\" size=16\ncommon lineHeight=16 base=16 scaleW=120 scaleH=16 pages=1\n"
                           "page id=0 file=\"" + page.substr(page.rfind('/') + 1) + "\"\nchars count=12\n";
        const std::string glyphs = "0123456789/,";
        for (size_t i = 0; i < glyphs.size(); ++i)
            text += "char id=" + std::to_string(static_cast<int>(glyphs[i])) + " x=" + std::to_string(10 * i) +
                    " y=0 width=10 height=16 xoffset=0 yoffset=0 xadvance=10 page=0\n";
        game.writeData(fnt, text);
    }
    std::string dataPath() const { return rv::FileUtils::getInstance()->getSearchPaths().front(); }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) rv::Director::getInstance()->stepFrame();
    }
    void tap(rv::Vec2 point) { drag(point, point); }
    // Down at `from`, one move to `to`, up at `to`.
    void drag(rv::Vec2 from, rv::Vec2 to) {
        rv::Director* director = rv::Director::getInstance();
        director->handleTouchBegan(0, from);
        if (!(from == to)) director->handleTouchMoved(0, to);
        director->handleTouchEnded(0, to);
    }

    FreshGame game;
    rv::Ptr<rv::HeadlessRenderView> view;
    rv::Ptr<rv::Scene> scene;
};
