// Story characters: a standing figure drawn from a look (build, clothes, hair, hat,
// extras) and faces in seven expressions that sit exactly over the figure's own face.
#pragma once

#include <map>
#include <string>

#include "Canvas.h"
#include "Recipe.h"

namespace rvc {

struct CharacterLook {
    int id = 0;
    std::string name;
    std::string build = "average";   // slim, average, broad, short, tall
    std::string coat = "suit";       // trench, suit, dress, uniform, robe, vest, hoodie
    std::string hair = "short";      // short, long, bun, bald, ponytail, spiky, bob, side
    std::string hat = "none";        // fedora, cap, tophat, beret, none
    Color skin, hairColor, coatColor, pantsColor, accent, eyes;
    bool glasses = false, beard = false, mustache = false, scarf = false, tie = false, badge = false;
    bool expressive = false;         // has an expression sheet

    // From a "character" recipe line; throws ContentError naming the line for a bad setting.
    static CharacterLook fromRecipe(const RecipeLine& line);
};

// Where the head sits in a figure picture of `width` x `height`.
struct HeadPlace {
    double x, y, radius;  // cairo coordinates
};
HeadPlace headPlace(const CharacterLook& look, int width, int height);

// The whole figure with its own face (expression 0) on a transparent canvas.
void paintCharacter(Canvas& c, const CharacterLook& look);
// One expression (1 to 6) as an overlay picture as large as faceSize(); it covers the face
// of the figure when its centre is put on the head's face point.
void paintExpression(Canvas& c, const CharacterLook& look, int expression, double radius);
// The overlay size for a head of `radius`.
std::pair<int, int> faceSize(double radius);
// The centre of the face overlay relative to the head centre (cairo coordinates).
double faceDrop(double radius);

// Looks by character number, filled from content/characters.txt before any job runs.
std::map<int, CharacterLook>& characterLooks();

}  // namespace rvc
