/*
 * Turns a recipe line into a finished picture: it settles the size, creates the canvas and offers
 * it to each drawer family in turn. Faults leave here as ContentError tied to the recipe's line.
 */
#include "Art.h"

#include "ContentError.h"

namespace rvc {

std::unique_ptr<Canvas> makeArt(const RecipeLine& recipe) {
    const std::string& kind = recipe.get("draw");
    try {
        std::pair<int, int> size;
        // Without an explicit size, a map line takes its size from its chapter, which is checked
        // first.
        if (kind == "map-line" && !recipe.has("size")) {
            int from = recipe.integer("from");
            if (from < 1 || from > 10) recipe.fail("from= must be a chapter from 1 to 10");
            size = mapLineSize(from);
        } else {
            size = recipe.size("size");
        }
        auto canvas = std::make_unique<Canvas>(size.first, size.second);
        // The chain stops at the first family that accepts the kind, so later ones never touch the
        // canvas.
        if (drawUiArt(kind, recipe, *canvas) || drawSceneArt(kind, recipe, *canvas) ||
            drawFightArt(kind, recipe, *canvas) || drawCharacterArt(kind, recipe, *canvas) ||
            drawItemArt(kind, recipe, *canvas))
            return canvas;
    } catch (const ContentError& e) {
        // A drawer's own complaint (an unknown icon, say) belongs to the recipe line.
        if (!e.file().empty()) throw;
        recipe.fail(e.what());
    }
    recipe.fail("unknown drawer draw=" + kind);
}

}  // namespace rvc
