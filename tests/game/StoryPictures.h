// Small stand-ins for the story's pictures, written once per test process into a folder of
// their own: dialogue box, choice buttons, backgrounds, story pictures, speaker names,
// character bodies (400 × 600) with expression sheets, the skip button's atlas and
// "emotePosition.plist". Put storyPicturesDir() on the search paths.
#pragma once

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "TempDir.h"
#include "engine/Color.h"

namespace story_pictures {

// Body colours of the fixture characters; faces are drawn in the face colour.
const rv::Color4B kBodyColour(60, 110, 200, 255);
const rv::Color4B kFaceColour(250, 80, 200, 255);
const rv::Color4B kPageColour(30, 40, 90, 255);
const rv::Color4B kButtonColour(240, 220, 180, 255);

inline void save(SDL_Surface* surface, const std::string& path) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    IMG_SavePNG(surface, path.c_str());
    SDL_FreeSurface(surface);
}

inline SDL_Surface* plain(int w, int h, const rv::Color4B& c) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
    return s;
}

inline void fill(SDL_Surface* s, int x, int y, int w, int h, const rv::Color4B& c) {
    SDL_Rect rect{x, y, w, h};
    SDL_FillRect(s, &rect, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
}

// A sheet of frames "emote_ID_1.png" to "emote_ID_6.png", 80 × 80 each, in one row.
inline void writeEmoteSheet(const std::string& dir, int id) {
    SDL_Surface* sheet = plain(480, 80, kFaceColour);
    for (int i = 0; i < 6; ++i) fill(sheet, i * 80 + 30, 30, 20, 20 + 5 * i, rv::Color4B(40, 20, 20, 255));
    const std::string name = "npcEmote/npcEmote_" + std::to_string(id);
    save(sheet, dir + name + ".png");
    std::ofstream plist(dir + name + ".plist");
    plist << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist "
             "version=\"1.0\"><dict><key>frames</key><dict>\n";
    for (int i = 1; i <= 6; ++i)
        plist << "<key>emote_" << id << "_" << i << ".png</key><dict><key>frame</key><string>{{"
              << (i - 1) * 80 << ",0},{80,80}}</string></dict>\n";
    plist << "</dict><key>metadata</key><dict><key>textureFileName</key><string>npcEmote_" << id
          << ".png</string></dict></dict></plist>\n";
}

inline void writeAll(const std::string& dir) {
    save(plain(1136, 180, kPageColour), dir + "page_dialogue.png");
    save(plain(1136, 900, rv::Color4B(10, 16, 38, 140)), dir + "blank.png");
    save(plain(440, 76, kButtonColour), dir + "button_dialog.png");
    save(plain(440, 76, rv::Color4B(200, 170, 120, 255)), dir + "button_dialog2.png");
    for (int id : {5, 101, 102, 103})
        save(plain(160, 44, rv::Color4B(200, 160, 60, 255)), dir + "name_" + std::to_string(id) + ".png");
    // Picture files keep the game's .jpg names; the loader reads them by their content.
    save(plain(1136, 852, rv::Color4B(90, 70, 50, 255)), dir + "bg/scene_1.jpg");
    save(plain(1136, 852, rv::Color4B(50, 80, 60, 255)), dir + "bg/scene_3.jpg");
    save(plain(1136, 852, rv::Color4B(120, 40, 40, 255)), dir + "cg/cg_12.jpg");
    save(plain(1136, 852, rv::Color4B(40, 40, 120, 255)), dir + "cg/cg_13.jpg");
    SDL_Surface* wide = plain(1704, 852, rv::Color4B(70, 90, 110, 255));
    fill(wide, 1136, 0, 568, 852, rv::Color4B(200, 200, 60, 255));
    save(wide, dir + "cg/cg_8.jpg");
    for (int id : {5, 7, 101, 102, 103}) {
        SDL_Surface* body = plain(400, 600, kBodyColour);
        fill(body, 150, 40, 100, 100, rv::Color4B(240, 200, 170, 255));  // the body's own face
        save(body, dir + "npcEmote/npc_" + std::to_string(id) + ".png");
    }
    for (int id : {5, 101, 102, 103}) writeEmoteSheet(dir, id);
    std::ofstream(dir + "emotePosition.plist")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
           "<key>5</key><string>{60,300}</string><key>101</key><string>{200,510}</string>"
           "<key>102</key><string>{200,510}</string><key>103</key><string>{200,510}</string></dict></"
           "plist>\n";
    save(plain(170, 64, rv::Color4B(90, 100, 120, 255)), dir + "common/common.png");
    std::ofstream(dir + "common/common.plist")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>frames</key><dict>"
           "<key>btn_skip.png</key><dict><key>frame</key><string>{{0,0},{170,64}}</string></dict></dict>"
           "<key>metadata</key><dict><key>textureFileName</key><string>common.png</string></dict></dict></"
           "plist>\n";
}

}  // namespace story_pictures

// The folder (with a trailing '/'), written on first use and removed when the process ends.
inline const std::string& storyPicturesDir() {
    static TempDir dir;
    static const std::string path = (story_pictures::writeAll(dir.path()), dir.path());
    return path;
}
