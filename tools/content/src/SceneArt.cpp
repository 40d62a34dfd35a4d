// Backgrounds, story pictures, thumbnails, the title backdrop and the map, from ScenePainter.
#include <cmath>

#include "Art.h"
#include "ArtStyle.h"
#include "Hash.h"
#include "ItemPainter.h"
#include "Random.h"
#include "ScenePainter.h"

namespace rvc {

namespace {

using namespace style;

// An explicit seed= wins; otherwise the first word is hashed, so a picture keeps its random
// details when the rest of its line is edited but changes them when it is renamed.
uint64_t seedOf(const RecipeLine& r) {
    return r.has("seed") ? static_cast<uint64_t>(r.integer("seed")) : Hash::of(r.words.empty() ? r.text : r.words[0]);
}

// Paints `what` ("place:NAME" or "story:NAME") on `c`.
void paintSource(Canvas& c, const RecipeLine& r, const std::string& what, uint64_t seed, double detail) {
    // Split at the first colon: "place:office" gives the family place and the name office. detail
    // has no effect on the story family.
    size_t colon = what.find(':');
    if (colon == std::string::npos) r.fail("show=" + what + " must be place:NAME or story:NAME");
    std::string family = what.substr(0, colon), name = what.substr(colon + 1);
    if (family == "place")
        paintPlace(c, name, seed, detail);
    else if (family == "story")
        paintStoryPicture(c, name, seed);
    else
        r.fail("show=" + what + " must be place:NAME or story:NAME");
}

void titleCity(const RecipeLine& r, Canvas& c) {
    paintPlace(c, "rooftop", seedOf(r), 1.2);
    double w = c.width(), h = c.height();
    // The clock tower at midnight, the heart of the story.
    double tx = w * 0.5, base = h * 0.72;
    // The tower stands at 0.72 of the height, where paintPlace puts the rooftop's horizon; change
    // both together.
    c.rect(tx - 60, base - h * 0.62, 120, h * 0.62);
    c.fillLinear(tx - 60, 0, tx + 60, 0, {{0, Color::hex("#151a3a")}, {1, Color::hex("#0a0d22")}});
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    cairo_move_to(cr, tx - 80, base - h * 0.62);
    cairo_line_to(cr, tx, base - h * 0.82);
    cairo_line_to(cr, tx + 80, base - h * 0.62);
    cairo_close_path(cr);
    c.fill(Color::hex("#0a0d22"));
    c.glow(tx, base - h * 0.5, 160, kGold.withAlpha(0.5));
    c.circle(tx, base - h * 0.5, 44);
    c.fill(Color::hex("#fff2c0"), true);
    c.stroke(kInk, 5);
    cairo_new_path(cr);
    // Each hand begins with its own move_to at the centre, so one stroke draws both without
    // joining their tips.
    cairo_move_to(cr, tx, base - h * 0.5);
    cairo_line_to(cr, tx, base - h * 0.5 - 34);
    cairo_move_to(cr, tx, base - h * 0.5);
    cairo_line_to(cr, tx + 4, base - h * 0.5 - 26);
    c.stroke(kInk, 5);
    c.rect(0, 0, w, h);
    // Painted last, over the tower too: clear down to 0.75 of the height, then darkening to 0.6
    // black at the bottom edge.
    c.fillLinear(0, 0, 0, h, {{0, Color{0, 0, 0, 0}}, {0.75, Color{0, 0, 0, 0}}, {1, Color{0, 0, 0, 0.6}}});
}

void levelBackground(const RecipeLine& r, Canvas& c) {
    paintPlace(c, "police", seedOf(r), 1.0);
    c.rect(0, 0, c.width(), c.height());
    // The veil covers 68 percent, so the room behind shows only faintly.
    c.fill(Color::hex("#0b1026").withAlpha(0.68));
}

void thumb(const RecipeLine& r, Canvas& c) {
    // Painted at a quarter of the screen and scaled, so the small picture keeps the big one's
    // proportions.
    double w = c.width(), h = c.height();
    bool framed = r.get("frame", "no") == "yes";
    double inset = framed ? 8 : 0;
    // The height follows the opening's shape, so that one scale fits both directions: a framed 300
    // by 200 canvas has an opening of 284 by 184, which gives 568 by 368 and a scale of 0.5. A
    // framed canvas must be larger than 16 each way.
    int pw = 568, ph = static_cast<int>(std::lround(568 * (h - inset * 2) / (w - inset * 2)));
    Canvas picture(pw, ph);
    paintSource(picture, r, r.get("show"), seedOf(r), 1.0);
    if (framed) {
        plate(c, 2, 2, w - 4, h - 8, 12, Color::hex("#fff6df"), Color::hex("#d9c08a"), kBrown, 4);
    }
    c.paste(picture, inset, inset, (w - inset * 2) / pw);
    if (r.has("label")) {
        TextStyle t = captionText(h * 0.1);
        c.text(r.get("label"), w / 2, h - inset - h * 0.09, t);
    }
}

// A puzzle picture: a place crowded with objects on a jittered grid, so that every piece of
// the puzzle shows something of its own and can be told from the others.
void puzzle(const RecipeLine& r, Canvas& c) {
    uint64_t seed = seedOf(r);
    paintPlace(c, r.get("place"), seed, 1.0);
    // A second generator with a changed seed, so that the objects do not follow the same random
    // sequence as the place behind them.
    Random random(seed ^ 0x5eed);
    const auto& kinds = knownItemKinds();
    double cellW = 142, cellH = 118;
    for (double y = 10; y < c.height() - 40; y += cellH) {
        for (double x = 6; x < c.width() - 40; x += cellW) {
            if (random.chance(0.18)) continue;
            double size = random.range(62, 96);
            // The largest size, 96, is below both cell sides, so the ranges stay positive and
            // objects of different cells never overlap. At size 90 an object may shift by up to 52
            // across and 28 down.
            double px = x + random.range(0, cellW - size), py = y + random.range(0, cellH - size);
            c.ellipse(px + size / 2, py + size - 2, size * 0.4, 5);
            c.fill(Color{0, 0, 0, 0.35});
            Color tint = Color::hsv(random.range(0, 360), random.range(0.35, 0.75), random.range(0.45, 0.9));
            paintItem(c, kinds[static_cast<size_t>(random.below(static_cast<int>(kinds.size())))], tint, px, py, size);
        }
    }
    c.rect(0, 0, c.width(), c.height());
    c.fillRadial(c.width() / 2.0, c.height() / 2.0, c.height() * 0.4, c.width() * 0.75,
                 {{0, Color{0, 0, 0, 0}}, {1, Color{0, 0, 0, 0.35}}});
}

void clueOverlay(const RecipeLine& r, Canvas& c) {
    double w = c.width(), h = c.height();
    // No background is painted here: glow and ring go straight onto what the canvas holds, and the
    // icon comes last, over both.
    c.glow(w / 2, h / 2, std::min(w, h) * 0.5, kGold.withAlpha(0.35));
    c.circle(w / 2, h / 2, std::min(w, h) * 0.3);
    c.stroke(kCrimson, 10);
    TextStyle t = captionText(std::min(w, h) * 0.09, Color::hex("#ffb08a"), kCrimson);
    c.text(r.get("text", "线索"), w / 2, h * 0.85, t);
    icon(c, r.get("icon", "magnifier"), w / 2, h / 2, std::min(w, h) * 0.36);
}

}  // namespace

// An unknown kind returns false before anything is drawn, so the caller can still use the canvas
// for something else.
bool drawSceneArt(const std::string& kind, const RecipeLine& r, Canvas& c) {
    if (kind == "place") {
        paintPlace(c, r.get("place"), seedOf(r), r.number("detail", 1.0));
    } else if (kind == "story") {
        paintStoryPicture(c, r.get("subject"), seedOf(r));
    } else if (kind == "city-map") {
        paintCityMap(c, seedOf(r));
    } else if (kind == "title-city") {
        titleCity(r, c);
    } else if (kind == "level-bg") {
        levelBackground(r, c);
    } else if (kind == "thumb") {
        thumb(r, c);
    } else if (kind == "puzzle") {
        puzzle(r, c);
    } else if (kind == "clue") {
        clueOverlay(r, c);
    } else {
        return false;
    }
    return true;
}

}  // namespace rvc
