// The drawers of the pack's art. A recipe line names its drawer with draw= and gives the
// picture's size with size=WxH; the other settings belong to the drawer.
#pragma once

#include <memory>
#include <string>

#include "Canvas.h"
#include "Recipe.h"

namespace rvc {

// A new picture of the recipe's size with its drawing on it; throws ContentError (naming the
// recipe's file and line) for an unknown drawer or a bad setting.
std::unique_ptr<Canvas> makeArt(const RecipeLine& recipe);

// The drawer families; each returns false when `kind` is not one of its own.
bool drawUiArt(const std::string& kind, const RecipeLine& recipe, Canvas& canvas);
bool drawSceneArt(const std::string& kind, const RecipeLine& recipe, Canvas& canvas);
bool drawFightArt(const std::string& kind, const RecipeLine& recipe, Canvas& canvas);
bool drawCharacterArt(const std::string& kind, const RecipeLine& recipe, Canvas& canvas);
bool drawItemArt(const std::string& kind, const RecipeLine& recipe, Canvas& canvas);

// The size of the path picture from chapter `from` to chapter `from + 1` on the world map.
std::pair<int, int> mapLineSize(int from);

}  // namespace rvc
