// The hidden objects: recognisable little drawings of everyday things, each in a square box.
#pragma once

#include <string>
#include <vector>

#include "Canvas.h"

namespace rvc {

// Draws item `kind` filling the box (x, y, size, size) with `tint` as its main colour; throws
// ContentError for an unknown kind.
void paintItem(Canvas& c, const std::string& kind, const Color& tint, double x, double y, double size);
const std::vector<std::string>& knownItemKinds();

}  // namespace rvc
