// The running scene drawn once and read back, for tests that look at pixels.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <memory>

#include "engine/ScreenCapture.h"

struct ScreenShot {
    SDL_Surface* surface = nullptr;

    ~ScreenShot() {
        if (surface) SDL_FreeSurface(surface);
    }
    // The pixel at design point (x, y), y up, as one number (RGBA bytes).
    uint32_t at(int x, int y) const {
        const auto* row = static_cast<const uint8_t*>(surface->pixels) + (surface->h - 1 - y) * surface->pitch;
        uint32_t pixel;
        std::memcpy(&pixel, row + x * 4, 4);
        return pixel;
    }
    // Draws the running scene now; `surface` is null when the view cannot draw.
    static std::unique_ptr<ScreenShot> capture() {
        auto shot = std::make_unique<ScreenShot>();
        shot->surface = rv::ScreenCapture::captureFrame();
        return shot;
    }
};
