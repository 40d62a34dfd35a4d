// Places and story pictures painted to any size: night streets, a harbour, a cemetery,
// rooftops, offices, studies, a mansion hall... Everything is laid out in fractions of the
// canvas, so the same place serves as a background, a puzzle picture or a thumbnail.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Canvas.h"

namespace rvc {

// A horizontal surface objects can stand on (cairo coordinates: y is the surface's top).
struct Surface {
    double x0, x1, y;
};

// Paints `place` over the whole canvas. `detail` above 1 lights more windows outdoors;
// `roomForObjects` keeps shelves and tables clear and reports them, for the hidden-object
// pictures. Throws ContentError for an unknown place.
std::vector<Surface> paintPlace(Canvas& c, const std::string& place, uint64_t seed, double detail = 1.0,
                                bool roomForObjects = false);
// Paints story picture `subject` over the whole canvas; throws for an unknown subject.
void paintStoryPicture(Canvas& c, const std::string& subject, uint64_t seed);
// The night map of the city (districts, river, roads) over the whole canvas.
void paintCityMap(Canvas& c, uint64_t seed);

const std::vector<std::string>& knownPlaces();
const std::vector<std::string>& knownStorySubjects();

}  // namespace rvc
