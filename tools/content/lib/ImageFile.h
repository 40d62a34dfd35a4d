// PNG and JPEG files of a Canvas, and reading them back (for the contact sheet).
#pragma once

#include <memory>
#include <string>

#include "Canvas.h"

namespace rvc {

// PNG with alpha. Throws ContentError on failure.
void writePng(Canvas& canvas, const std::string& path);
// Baseline JPEG of the picture laid over black, `quality` 1 to 100.
void writeJpg(Canvas& canvas, const std::string& path, int quality = 88);
// A PNG or JPEG file (by its extension) as a canvas, at most `maxSide` pixels on its longer
// side (JPEGs are decoded at a reduced scale, PNGs scaled down after loading).
std::unique_ptr<Canvas> readPicture(const std::string& path, int maxSide);

}  // namespace rvc
