// Pictures of what the game shows right now: replay screenshots, the F12 key, the game's own
// captures. The running scene is drawn afresh into the director's view and read back.
#pragma once

#include <SDL.h>

#include <string>

namespace rv {

class ScreenCapture {
public:
    // The running scene's pixels at the view's frame size (RGBA32, rows top first); the caller
    // frees the surface. Null (and a log line) when the view cannot draw.
    static SDL_Surface* captureFrame();
    // captureFrame() written as a PNG file to `path`; false (and a log line) on failure.
    static bool saveFrame(const std::string& path);
};

}  // namespace rv
