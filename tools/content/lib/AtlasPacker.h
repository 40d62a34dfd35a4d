// Packs named pictures into one sprite sheet and writes it as the usual pair: a PNG and a
// property list with "frames" ("frame", "offset", "rotated", "sourceSize" per frame) and
// "metadata" ("textureFileName"). Frames are stored upright and untrimmed.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "Canvas.h"

namespace rvc {

class AtlasPacker {
public:
    struct Placement {
        int x, y, width, height;
    };

    // Adds a frame; a second frame of the same name throws ContentError.
    void add(const std::string& frameName, std::unique_ptr<Canvas> picture);
    // Writes "<base>.png" and "<base>.plist" for `plistPath` "<base>.plist".
    void write(const std::string& plistPath);

    // Where each frame went, once written (for tests and the contact sheet).
    const std::map<std::string, Placement>& placements() const { return placements_; }

private:
    void pack(int& sheetWidth, int& sheetHeight);

    std::map<std::string, std::unique_ptr<Canvas>> frames_;
    std::map<std::string, Placement> placements_;
};

}  // namespace rvc
