// Small data for the world map and the level list, written into a FreshGame's data folder: the
// three atlases with plain coloured frames, the background pictures, thumbnails, the chapter
// table, section lists and landmark captions. No fonts: labels keep their text without them.
#pragma once

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "../game/FreshGame.h"
#include "TempDir.h"

namespace navigation {

// One entry of the chapter table. The defaults describe an event level with coinType "hp" and
// coinNum 0, so a test sets just the fields it cares about.
struct Level {
    std::string type = "event";  // "event", "fight" or "game"
    std::string coinType = "hp";
    int coinNum = 0;
    std::string name = "雨夜";
};

// One coloured rectangle of an atlas. The name is the key under which the frame is listed in the
// plist, so it must match the one the screens ask for.
struct Frame {
    std::string name;
    int width, height;
    SDL_Color color;
};

// Escapes the two characters that cannot stand as they are in XML element text. The bytes of UTF-8
// characters such as the Chinese level names never equal either of them, so they pass through
// unchanged.
inline std::string escapeXml(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '<') {
            out += "&lt;";
        } else if (c == '&') {
            out += "&amp;";
        } else {
            out += c;
        }
    }
    return out;
}

// The body goes in as it is, so it must already be escaped and hold a single root element, a dict
// or an array.
inline std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body + "</plist>\n";
}

// Both helpers escape their argument, so callers pass plain text; escaping it beforehand would
// double it.
inline std::string key(const std::string& name) { return "<key>" + escapeXml(name) + "</key>"; }
inline std::string text(const std::string& value) { return "<string>" + escapeXml(value) + "</string>"; }

// A PNG of one colour (any file name: pictures are recognised by their content).
inline std::string png(int width, int height, SDL_Color color) {
    // RGBA32 fixes the byte order as red, green, blue, alpha on any platform.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, color.r, color.g, color.b, color.a));
    // Two darker bands make the pictures' edges visible in screenshots.
    SDL_Rect band{0, 0, width, height / 8 + 1};
    // Halving the channels darkens the band while alpha stays the same. A picture 64 high gets
    // bands of 64 / 8 + 1 = 9 rows; the + 1 leaves at least one row on pictures lower than 8.
    SDL_FillRect(surface, &band,
                 SDL_MapRGBA(surface->format, color.r / 2, color.g / 2, color.b / 2, color.a));
    // The same band is moved down so that it ends flush with the bottom edge.
    band.y = height - band.h;
    SDL_FillRect(surface, &band,
                 SDL_MapRGBA(surface->format, color.r / 2, color.g / 2, color.b / 2, color.a));
    // The picture is saved to a scratch file and read back as bytes. The stream is declared after
    // the folder and so is destroyed, and its file closed, before the folder object goes.
    TempDir scratch;
    IMG_SavePNG(surface, scratch.file("p.png").c_str());
    SDL_FreeSurface(surface);
    std::ifstream in(scratch.file("p.png"), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// An atlas whose frames lie side by side in one sheet.
inline void writeAtlas(const FreshGame& game, const std::string& plistName,
                       const std::vector<Frame>& frames) {
    // The sheet is as wide as all the frames together and as high as the tallest. The five frames
    // of common.plist give 200 + 96 + 3 * 52 = 452 by 96.
    int width = 0, height = 1;
    for (const Frame& f : frames) {
        width += f.width;
        height = std::max(height, f.height);
    }
    // A new surface starts zeroed, so the space under the shorter frames stays transparent.
    SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    std::string body = key("frames") + "<dict>";
    int x = 0;
    for (const Frame& f : frames) {
        SDL_Rect rect{x, 0, f.width, f.height};
        SDL_FillRect(sheet, &rect, SDL_MapRGBA(sheet->format, f.color.r, f.color.g, f.color.b, f.color.a));
        // A white line three pixels high along the top of each frame shows in screenshots where it
        // begins and which way up it is.
        SDL_Rect edge{x, 0, f.width, 3};
        SDL_FillRect(sheet, &edge, SDL_MapRGBA(sheet->format, 255, 255, 255, 255));
        // The rectangle is written as "{{x,y},{width,height}}". The second frame of common.plist,
        // btn_back.png, gets "{{200,0},{96,96}}" because the first is 200 wide.
        body += key(f.name) + "<dict>" + key("frame") +
                text("{{" + std::to_string(x) + ",0},{" + std::to_string(f.width) + "," +
                     std::to_string(f.height) + "}}") +
                "</dict>";
        // The next frame starts right where this one ends, with no padding, in step with the width
        // summed above.
        x += f.width;
    }
    body += "</dict>";
    // Cuts the six characters of ".plist", so the name must end with them: "map/map.plist" gives
    // "map/map.png".
    const std::string sheetName = plistName.substr(0, plistName.size() - 6) + ".png";
    // The metadata holds the file name without its folder, because the sheet lies beside its
    // plist. For a name without a slash, find_last_of gives npos, and npos + 1 wraps to 0, which
    // keeps the whole name.
    body += key("metadata") + "<dict>" + key("textureFileName") +
            text(sheetName.substr(sheetName.find_last_of('/') + 1)) + "</dict>";
    TempDir scratch;
    IMG_SavePNG(sheet, scratch.file("sheet.png").c_str());
    SDL_FreeSurface(sheet);
    // Binary mode matters, since a text-mode read could alter the PNG's bytes on some platforms.
    std::ifstream in(scratch.file("sheet.png"), std::ios::binary);
    game.writeData(sheetName, std::string(std::istreambuf_iterator<char>(in), {}));
    game.writeData(plistName, plist("<dict>" + body + "</dict>"));
}

// "chapterDetails.plist": chapter -> level -> level dictionary.
inline void writeChapterDetails(const FreshGame& game, const std::map<int, std::vector<Level>>& chapters) {
    std::string body;
    for (const auto& [chapter, levels] : chapters) {
        body += key(std::to_string(chapter)) + "<dict>";
        for (size_t i = 0; i < levels.size(); ++i) {
            const Level& l = levels[i];
            // Level keys count from 1 while the vector counts from 0, so levels[2] is written as
            // level "3". The coin number is an integer element; the other fields are strings.
            body += key(std::to_string(i + 1)) + "<dict>" + key("levelName") + text(l.name) +
                    key("levelType") + text(l.type) + key("coinType") + text(l.coinType) + key("coinNum") +
                    "<integer>" + std::to_string(l.coinNum) + "</integer></dict>";
        }
        body += "</dict>";
    }
    game.writeData("chapterDetails.plist", plist("<dict>" + body + "</dict>"));
}

// "sectionList_<chapter>.plist" with `levels` levels. Level l of chapter c plays the stage
// c * 100 + l (which the driver logs as ">>>>stage|<id>" when it starts) and then ends.
inline void writeSectionList(const FreshGame& game, int chapter, int levels) {
    // The stage ids of two chapters stay apart up to 100 levels each: level 101 of chapter 1 would
    // be 201, the same as level 1 of chapter 2.
    std::string body;
    for (int l = 1; l <= levels; ++l) {
        body += key(std::to_string(l)) + "<array>" + text("stage|" + std::to_string(chapter * 100 + l)) +
                text("end|0") + "</array>";
    }
    game.writeData("sectionList_" + std::to_string(chapter) + ".plist", plist("<dict>" + body + "</dict>"));
}

// The caption is built in one place, so a test can look for exactly the text that writeScreens
// stores.
inline std::string caption(int chapter) { return "案件" + std::to_string(chapter); }

constexpr SDL_Color kAmber{230, 170, 60, 255};
constexpr SDL_Color kTeal{40, 160, 150, 255};
constexpr SDL_Color kSlate{90, 100, 130, 255};
constexpr SDL_Color kCream{240, 225, 190, 255};
constexpr SDL_Color kRed{200, 60, 50, 255};

// The atlases, pictures, captions and the chapter-opening light both screens use.
inline void writeScreens(const FreshGame& game) {
    std::vector<Frame> map = {
        {"btn_landmark.png", 128, 112, kAmber},
        {"btn_landmark2.png", 128, 112, kSlate},
        {"mark_star40.png", 40, 40, {250, 220, 0, 255}},
        {"btn_album.png", 180, 64, kTeal},
        {"ban_sound_on.png", 64, 64, kTeal},
        {"ban_sound_off.png", 64, 64, kSlate},
    };
    // The names run from map_line_1.png to map_line_10.png, without leading zeros.
    for (int i = 1; i <= 10; ++i) map.push_back({"map_line_" + std::to_string(i) + ".png", 160, 24, kCream});
    writeAtlas(game, "map/map.plist", map);
    // The part_ and mark_ frames end in the same three words that Level::type can hold. The marks
    // have an alpha of 120, so what lies behind them shows through.
    writeAtlas(game, "level/level.plist",
               {{"part_event.png", 248, 330, kCream},
                {"part_fight.png", 248, 330, {230, 200, 200, 255}},
                {"part_game.png", 248, 330, {200, 220, 240, 255}},
                {"mark_event.png", 216, 144, {120, 90, 160, 120}},
                {"mark_fight.png", 216, 144, {160, 60, 60, 120}},
                {"mark_game.png", 216, 144, {60, 120, 160, 120}},
                {"part_star.png", 220, 36, kSlate},
                {"party_starall.png", 30, 30, {250, 220, 0, 255}},
                {"mark_hp40.png", 40, 40, {80, 200, 255, 255}},
                {"mark_coin40.png", 40, 40, {250, 190, 30, 255}}});
    // Writing the files does not load them: NavigationFlow::start() adds this sheet to the frame
    // cache, so it has to run after this function.
    writeAtlas(game, "common/common.plist",
               {{"btn_confirm.png", 200, 76, kAmber},
                {"btn_back.png", 96, 96, kAmber},
                {"ban_hp.png", 52, 52, {80, 200, 255, 255}},
                {"ban_gold.png", 52, 52, {250, 190, 30, 255}},
                {"ban_star.png", 52, 52, {250, 220, 0, 255}}});
    game.writeData("common/banner_1.png", png(1136, 64, {30, 40, 90, 255}));
    game.writeData("common/pop_1.png", png(600, 380, {40, 50, 110, 255}));
    // The bytes are PNG in spite of the .jpg name. At 1704 by 852 the map is larger than the 1136
    // by 640 screen.
    game.writeData("map/map.jpg", png(1704, 852, {70, 110, 80, 255}));
    game.writeData("level/bg_3.png", png(1136, 852, {60, 70, 110, 255}));
    std::string captions;
    // The captions form a plain array without chapter keys, so their order counts: element 0
    // belongs to chapter 1 and element 10 to chapter 11.
    for (int chapter = 1; chapter <= 11; ++chapter) captions += text(caption(chapter));
    game.writeData("sectionID.plist", plist("<array>" + captions + "</array>"));
    // A small effect of at most 20 particles, each living half a second; an angle variance of 180
    // degrees either way spreads them in all directions.
    game.writeData("particle/newChapterLight.plist",
                   plist("<dict>" + key("maxParticles") + "<integer>20</integer>" + key("particleLifespan") +
                         "<real>0.5</real>" + key("startParticleSize") + "<real>12</real>" +
                         key("startColorRed") + "<real>1</real>" + key("startColorGreen") +
                         "<real>0.9</real>" + key("startColorAlpha") + "<real>1</real>" + key("speed") +
                         "<real>40</real>" + key("angleVariance") + "<real>180</real></dict>"));
}

// Thumbnails of levels 1 to `levels` of `chapter`, a shade apart each.
inline void writeThumbnails(const FreshGame& game, int chapter, int levels) {
    for (int level = 1; level <= levels; ++level) {
        // Red follows the chapter and blue the level, so level 8 of chapter 1 gets red 55 and blue
        // 180. Both must fit in a byte, which holds up to chapter 14 and level 13; beyond that the
        // shade wraps round.
        game.writeData(
            "level/cha_thumb_" + std::to_string(chapter) + "_" + std::to_string(level) + ".jpg",
            png(200, 130,
                {static_cast<Uint8>(40 + 15 * chapter), 120, static_cast<Uint8>(60 + 15 * level), 255}));
    }
}

}  // namespace navigation
