/*
 * Draws the small objects that players search for, from simple outlined shapes in one tint. Each
 * kind has a function that draws in a 100 x 100 box with y pointing down, and a table maps recipe
 * words to these functions. paintItem looks the word up, moves and scales the canvas so the box
 * lands where the caller wants it, and calls the function. drawItemArt does this for a recipe
 * line, and knownItemKinds gives the table's words for checking recipes. The functions paint from
 * back to front, so the order of their steps decides what covers what, and they must leave the
 * cairo settings as they found them.
 */
#include "ItemPainter.h"

#include <cmath>
#include <map>

#include "Art.h"
#include "ArtStyle.h"
#include "ContentError.h"

namespace rvc {

namespace {

using namespace style;

// Every item is drawn in a 100 x 100 box and scaled; outlines are in that box's units.
constexpr double kLine = 3.2;

// Expects a path that is already built. The fill comes first, so the inner half of the ink line
// lies over the colour and stays fully visible.
void outline(Canvas& c, const Color& fill) {
    c.fill(fill, true);
    c.stroke(kInk, kLine);
}

// y0 and y1 are the shape's top and bottom in the item box, so the shading runs from lighter to
// darker over the whole shape. They are not taken from the path; change them along with the
// outline.
void shadedFill(Canvas& c, const Color& fill, double y0, double y1) {
    c.fillLinear(0, y0, 0, y1, {{0, fill.shade(0.3)}, {1, fill.shade(-0.25)}}, true);
    c.stroke(kInk, kLine);
}

// Starts a new path, so call it only when the shape before it has been painted.
void seg(Canvas& c, double x0, double y0, double x1, double y1, const Color& color, double width) {
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    c.stroke(color, width);
}

void key(Canvas& c, const Color& t) {
    c.circle(28, 50, 18);
    c.circle(28, 50, 8);
    // Under the even-odd rule the inner circle becomes a hole in the key's bow. The rule stays set
    // on the cairo context, so it has to go back to winding before the next shape.
    cairo_set_fill_rule(c.cr(), CAIRO_FILL_RULE_EVEN_ODD);
    shadedFill(c, t, 32, 68);
    cairo_set_fill_rule(c.cr(), CAIRO_FILL_RULE_WINDING);
    c.rect(44, 45, 46, 10);
    shadedFill(c, t, 45, 55);
    c.rect(72, 55, 7, 12);
    c.rect(82, 55, 7, 9);
    // Both teeth are parts of one path and share one gradient, whose lower end fits the longer
    // tooth.
    shadedFill(c, t, 55, 67);
}

void lampItem(Canvas& c, const Color& t) {
    // The light goes down first, so the shade stands in front of it.
    c.glow(50, 40, 40, kGold.withAlpha(0.5));
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    cairo_move_to(cr, 30, 50);
    cairo_line_to(cr, 70, 50);
    cairo_line_to(cr, 60, 18);
    cairo_line_to(cr, 40, 18);
    cairo_close_path(cr);
    shadedFill(c, t, 18, 50);
    c.rect(46, 50, 8, 32);
    outline(c, Color::hex("#8a7a6a"));
    c.ellipse(50, 86, 22, 7);
    outline(c, Color::hex("#5a4a3a"));
}

// The saucer is painted first so the cup stands on it, and the tea's ellipse comes last because it
// covers the cup's straight upper edge.
void teacup(Canvas& c, const Color& t) {
    c.ellipse(50, 80, 38, 8);
    outline(c, kCream);
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    cairo_move_to(cr, 22, 40);
    cairo_line_to(cr, 72, 40);
    cairo_curve_to(cr, 72, 70, 60, 78, 47, 78);
    cairo_curve_to(cr, 34, 78, 22, 70, 22, 40);
    cairo_close_path(cr);
    shadedFill(c, t, 40, 78);
    cairo_new_path(cr);
    // Angles from minus to plus a quarter turn give the right half of a circle, which forms the
    // handle.
    cairo_arc(cr, 76, 54, 10, -M_PI / 2, M_PI / 2);
    c.stroke(kInk, 7);
    c.ellipse(47, 40, 25, 5);
    outline(c, Color::hex("#7a4a2a"));
    // Two wisps of steam, the second 12 units to the right of the first.
    for (int i = 0; i < 2; ++i) {
        cairo_new_path(cr);
        cairo_move_to(cr, 40 + i * 12, 32);
        cairo_curve_to(cr, 34 + i * 12, 24, 46 + i * 12, 18, 40 + i * 12, 8);
        c.stroke(Color{1, 1, 1, 0.6}, 2.5);
    }
}

void book(Canvas& c, const Color& t) {
    c.rect(18, 20, 64, 66);
    shadedFill(c, t, 20, 86);
    c.rect(18, 20, 10, 66);
    outline(c, t.shade(-0.35));
    c.rect(38, 34, 34, 14);
    outline(c, kGold);
    c.rect(78, 24, 6, 58);
    outline(c, kCream);
}

void alarmClock(Canvas& c, const Color& t) {
    // The bells and feet go first so that the clock's body covers their inner ends.
    for (int side : {-1, 1}) {
        c.circle(50 + side * 24, 22, 10);
        outline(c, t.shade(-0.2));
    }
    seg(c, 30, 88, 36, 76, kInk, 5);
    seg(c, 70, 88, 64, 76, kInk, 5);
    c.circle(50, 54, 32);
    shadedFill(c, t, 22, 86);
    c.circle(50, 54, 24);
    outline(c, kCream);
    seg(c, 50, 54, 50, 38, kInk, 4);
    seg(c, 50, 54, 62, 58, kInk, 3);
}

void umbrella(Canvas& c, const Color& t) {
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    cairo_arc(cr, 50, 48, 40, M_PI, 2 * M_PI);
    // Returns along the lower edge in four scallops of 20 units, from x = 90 through 70, 50 and 30
    // to 10, where the canopy's arc began.
    for (int i = 0; i < 4; ++i) cairo_curve_to(cr, 90 - i * 20 - 5, 40, 90 - i * 20 - 15, 40, 90 - (i + 1) * 20, 48);
    cairo_close_path(cr);
    shadedFill(c, t, 8, 48);
    seg(c, 50, 48, 50, 84, kInk, 5);
    cairo_new_path(cr);
    cairo_arc_negative(cr, 42, 84, 8, 0, M_PI);
    c.stroke(kInk, 5);
}

void fedora(Canvas& c, const Color& t) {
    // The brim is painted before the crown, which hides its middle; the band then covers the lower
    // part of the crown.
    c.ellipse(50, 70, 44, 12);
    shadedFill(c, t, 58, 82);
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    cairo_move_to(cr, 24, 68);
    cairo_curve_to(cr, 22, 40, 30, 28, 42, 30);
    cairo_line_to(cr, 50, 36);
    cairo_line_to(cr, 58, 30);
    cairo_curve_to(cr, 70, 28, 78, 40, 76, 68);
    cairo_close_path(cr);
    shadedFill(c, t, 28, 68);
    c.rect(24, 56, 52, 9);
    outline(c, kCrimson);
}

void glasses(Canvas& c, const Color& t) {
    // The lenses are half transparent and their rims are stroked over them.
    for (int side : {-1, 1}) {
        c.circle(50 + side * 22, 52, 17);
        c.fill(Color::hex("#bfe8ff").withAlpha(0.5), true);
        c.stroke(t.shade(-0.3), 6);
    }
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    // The rims' centre lines come nearest each other at x = 45 and 55. A bridge of radius 6 spans
    // 44 to 56, so its ends run into both.
    cairo_arc(cr, 50, 52, 6, M_PI, 2 * M_PI);
    c.stroke(t.shade(-0.3), 5);
    seg(c, 11, 48, 4, 40, t.shade(-0.3), 5);
    seg(c, 89, 48, 96, 40, t.shade(-0.3), 5);
    c.ellipse(42, 46, 4, 6);
    c.fill(Color{1, 1, 1, 0.8});
}

void knife(Canvas& c, const Color& t) {
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    cairo_move_to(cr, 14, 80);
    cairo_line_to(cr, 62, 34);
    cairo_curve_to(cr, 72, 24, 84, 16, 90, 12);
    cairo_curve_to(cr, 86, 24, 78, 40, 70, 46);
    cairo_line_to(cr, 24, 88);
    cairo_close_path(cr);
    // The gradient follows the blade from handle to tip instead of running straight down, so
    // shadedFill does not fit here. The tint colours only the handle.
    c.fillLinear(14, 80, 90, 12, {{0, Color::hex("#c8ccd8")}, {1, Color::hex("#f4f6ff")}}, true);
    c.stroke(kInk, kLine);
    cairo_new_path(cr);
    cairo_move_to(cr, 4, 96);
    cairo_line_to(cr, 26, 74);
    cairo_line_to(cr, 34, 82);
    cairo_line_to(cr, 12, 100);
    cairo_close_path(cr);
    outline(c, t.shade(-0.3));
}

void envelope(Canvas& c, const Color& t) {
    c.rect(10, 26, 80, 54);
    // The paper keeps its own colour and the tint goes to the seal, which sits at 50, 58, where
    // the flap's two edges meet.
    shadedFill(c, kPaper, 26, 80);
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    cairo_move_to(cr, 10, 26);
    cairo_line_to(cr, 50, 58);
    cairo_line_to(cr, 90, 26);
    c.stroke(kInk, kLine);
    c.circle(50, 58, 8);
    outline(c, t);
}

void candle(Canvas& c, const Color& t) {
    c.glow(50, 22, 26, kGold.withAlpha(0.8));
    // The flame reaches down to y = 32, exactly where the wax begins; move the two together.
    c.ellipse(50, 20, 6, 12);
    c.fill(Color::hex("#fff2a0"));
    c.rect(38, 32, 24, 50);
    shadedFill(c, t, 32, 82);
    c.ellipse(50, 86, 30, 8);
    outline(c, Color::hex("#c9a24a"));
}

void bottle(Canvas& c, const Color& t) {
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    cairo_move_to(cr, 42, 10);
    cairo_line_to(cr, 58, 10);
    cairo_line_to(cr, 58, 34);
    cairo_curve_to(cr, 72, 40, 72, 48, 72, 56);
    cairo_line_to(cr, 72, 90);
    cairo_line_to(cr, 28, 90);
    cairo_line_to(cr, 28, 56);
    cairo_curve_to(cr, 28, 48, 28, 40, 42, 34);
    cairo_close_path(cr);
    // Slightly transparent, so the background shows through the glass. The bright streak is
    // painted last and runs over the label too.
    c.fill(t.withAlpha(0.85), true);
    c.stroke(kInk, kLine);
    c.rect(32, 58, 36, 20);
    outline(c, kPaper);
    c.rect(44, 30, 4, 54);
    c.fill(Color{1, 1, 1, 0.35});
}

void ring(Canvas& c, const Color& t) {
    c.ellipse(50, 62, 30, 24);
    c.ellipse(50, 62, 20, 15);
    // Even-odd turns the inner ellipse into an opening, so whatever lies behind the ring shows
    // through it. The band is gold whatever the tint, which colours only the stone.
    cairo_set_fill_rule(c.cr(), CAIRO_FILL_RULE_EVEN_ODD);
    c.fillLinear(0, 38, 0, 86, {{0, Color::hex("#fff2a8")}, {1, Color::hex("#c98a22")}}, true);
    c.stroke(kInk, kLine);
    cairo_set_fill_rule(c.cr(), CAIRO_FILL_RULE_WINDING);
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    cairo_move_to(cr, 38, 34);
    cairo_line_to(cr, 62, 34);
    cairo_line_to(cr, 50, 50);
    cairo_close_path(cr);
    outline(c, t);
    c.star(44, 30, 6, 2, 4);
    c.fill(Color{1, 1, 1, 1});
}

void camera(Canvas& c, const Color& t) {
    c.roundedRect(10, 30, 80, 52, 8);
    shadedFill(c, t, 30, 82);
    c.rect(22, 22, 18, 10);
    outline(c, t.shade(-0.3));
    // The lens is built up in layers, from the dark barrel to the blue glass to the white glint,
    // each smaller than the one before.
    c.circle(55, 56, 20);
    outline(c, Color::hex("#2a2a3a"));
    c.circle(55, 56, 11);
    c.fill(Color::hex("#5a8ac8"));
    c.circle(51, 52, 4);
    c.fill(Color{1, 1, 1, 0.8});
    c.rect(74, 36, 10, 6);
    c.fill(kGold);
}

void magnifierItem(Canvas& c, const Color& t) {
    // The handle goes first so that the glass and its rim cover the inner end.
    seg(c, 58, 58, 88, 88, t.shade(-0.3), 12);
    c.circle(40, 40, 28);
    c.fill(Color::hex("#bfe8f0").withAlpha(0.6), true);
    c.stroke(kGold.shade(-0.2), 8);
    c.ellipse(32, 30, 8, 5);
    c.fill(Color{1, 1, 1, 0.8});
}

void phone(Canvas& c, const Color& t) {
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    cairo_move_to(cr, 20, 86);
    cairo_line_to(cr, 80, 86);
    cairo_line_to(cr, 72, 46);
    cairo_line_to(cr, 28, 46);
    cairo_close_path(cr);
    shadedFill(c, t, 46, 86);
    c.circle(50, 66, 14);
    outline(c, kCream);
    for (int i = 0; i < 8; ++i) {
        // The finger holes are 40 degrees apart. Eight of them span 280 degrees and leave a gap of
        // 80, as on a real dial.
        double a = i * M_PI / 4.5 - 0.4;
        c.circle(50 + std::cos(a) * 9, 66 + std::sin(a) * 9, 2);
        c.fill(kInk);
    }
    // The handset comes after the body and its dial. Its two ends share one path and are painted
    // last, over the bar.
    c.roundedRect(14, 26, 72, 16, 8);
    shadedFill(c, t, 26, 42);
    c.ellipse(18, 34, 9, 11);
    c.ellipse(82, 34, 9, 11);
    shadedFill(c, t, 24, 44);
}

void shoe(Canvas& c, const Color& t) {
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    cairo_move_to(cr, 14, 80);
    cairo_line_to(cr, 14, 34);
    cairo_line_to(cr, 42, 34);
    cairo_curve_to(cr, 46, 52, 60, 56, 80, 60);
    cairo_curve_to(cr, 92, 64, 92, 80, 86, 80);
    cairo_close_path(cr);
    shadedFill(c, t, 34, 80);
    c.rect(12, 78, 78, 8);
    outline(c, kInk);
    // Three laces, each 8 units further right and 3 lower than the one before, following the slope
    // of the shoe.
    for (int i = 0; i < 3; ++i) seg(c, 44 + i * 8, 50 + i * 3, 52 + i * 8, 44 + i * 3, kCream, 2.5);
}

void scissors(Canvas& c, const Color& t) {
    seg(c, 40, 60, 88, 14, Color::hex("#b8bccc"), 8);
    seg(c, 60, 60, 12, 14, Color::hex("#d8dcec"), 8);
    for (int side : {-1, 1}) {
        c.circle(50 + side * 18, 76, 12);
        c.circle(50 + side * 18, 76, 6);
        // The rule is set and put back within each pass, so each grip is a ring with an open
        // middle and the pivot below is filled as usual.
        cairo_set_fill_rule(c.cr(), CAIRO_FILL_RULE_EVEN_ODD);
        outline(c, t);
        cairo_set_fill_rule(c.cr(), CAIRO_FILL_RULE_WINDING);
    }
    c.circle(50, 42, 4);
    c.fill(kInk);
}

void pen(Canvas& c, const Color& t) {
    cairo_t* cr = c.cr();
    cairo_save(cr);
    // The pen is drawn upright around the origin and turned by 45 degrees, which puts its nib at
    // about 81, 81 in the item box. The save and restore around this bring back the scale that
    // paintItem set.
    cairo_translate(cr, 50, 50);
    cairo_rotate(cr, -M_PI / 4);
    c.roundedRect(-8, -40, 16, 58, 6);
    shadedFill(c, t, -40, 18);
    cairo_new_path(cr);
    cairo_move_to(cr, -8, 18);
    cairo_line_to(cr, 8, 18);
    cairo_line_to(cr, 0, 44);
    cairo_close_path(cr);
    outline(c, kGold);
    c.rect(-2, -36, 4, 30);
    c.fill(kGold);
    cairo_restore(cr);
}

void pocketWatch(Canvas& c, const Color& t) {
    cairo_t* cr = c.cr();
    // The chain and the crown go first, so the case covers the crown's lower edge.
    cairo_new_path(cr);
    cairo_move_to(cr, 50, 20);
    cairo_curve_to(cr, 30, 6, 14, 14, 8, 24);
    c.stroke(kGold.shade(-0.2), 3);
    c.circle(50, 18, 7);
    c.stroke(kGold.shade(-0.2), 4);
    c.circle(50, 56, 32);
    c.fillLinear(0, 24, 0, 88, {{0, Color::hex("#fff2a8")}, {1, t.shade(-0.3)}}, true);
    c.stroke(kInk, kLine);
    c.circle(50, 56, 24);
    outline(c, kCream);
    seg(c, 50, 56, 50, 38, kInk, 3);
    seg(c, 50, 56, 64, 62, kInk, 3);
}

void rose(Canvas& c, const Color& t) {
    seg(c, 50, 50, 54, 94, Color::hex("#2f6a3a"), 5);
    c.ellipse(64, 74, 12, 6);
    outline(c, Color::hex("#3f8a4a"));
    for (int i = 0; i < 5; ++i) {
        // Five petals, 72 degrees apart, sit 12 units from the flower's middle. With a radius of
        // 14 they overlap their neighbours, and the circle painted afterwards hides where they
        // meet.
        double a = i * 2 * M_PI / 5;
        c.circle(50 + std::cos(a) * 12, 36 + std::sin(a) * 12, 14);
        outline(c, t.shade(-0.1));
    }
    c.circle(50, 36, 12);
    outline(c, t.shade(0.15));
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    // 4.5 radians is about 258 degrees, which leaves the curl open.
    cairo_arc(cr, 50, 36, 6, 0, 4.5);
    c.stroke(t.shade(-0.5), 2.5);
}

void apple(Canvas& c, const Color& t) {
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    cairo_move_to(cr, 50, 32);
    cairo_curve_to(cr, 30, 18, 10, 34, 16, 58);
    cairo_curve_to(cr, 22, 84, 40, 92, 50, 84);
    cairo_curve_to(cr, 60, 92, 78, 84, 84, 58);
    cairo_curve_to(cr, 90, 34, 70, 18, 50, 32);
    cairo_close_path(cr);
    // The light spot sits up and to the left of the middle, at 36, 44, which makes the apple look
    // round.
    c.fillRadial(36, 44, 4, 56, {{0, t.shade(0.4)}, {1, t.shade(-0.3)}}, true);
    c.stroke(kInk, kLine);
    seg(c, 50, 32, 54, 14, Color::hex("#5a3a1a"), 4);
    c.ellipse(64, 18, 12, 6);
    outline(c, Color::hex("#4a9a4a"));
}

void dice(Canvas& c, const Color& t) {
    c.roundedRect(18, 18, 64, 64, 12);
    shadedFill(c, t, 18, 82);
    const int pips[][2] = {{34, 34}, {66, 34}, {50, 50}, {34, 66}, {66, 66}};
    for (const auto& p : pips) {
        c.circle(p[0], p[1], 6);
        c.fill(kInk);
    }
}

void padlock(Canvas& c, const Color& t) {
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    cairo_arc(cr, 50, 42, 20, M_PI, 2 * M_PI);
    cairo_line_to(cr, 70, 50);
    c.stroke(Color::hex("#9a9eb0"), 9);
    // The body is painted after the shackle and covers the part of it below y = 46.
    c.roundedRect(22, 46, 56, 44, 8);
    shadedFill(c, t, 46, 90);
    c.circle(50, 64, 6);
    c.fill(kInk);
    c.rect(47, 66, 6, 12);
    c.fill(kInk);
}

void bell(Canvas& c, const Color& t) {
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    cairo_move_to(cr, 16, 76);
    cairo_curve_to(cr, 26, 70, 26, 60, 28, 44);
    cairo_curve_to(cr, 30, 22, 70, 22, 72, 44);
    cairo_curve_to(cr, 74, 60, 74, 70, 84, 76);
    cairo_close_path(cr);
    shadedFill(c, t, 24, 76);
    // The clapper is centred below the bell's lower edge at y = 76, so most of it hangs out.
    c.circle(50, 82, 8);
    outline(c, t.shade(-0.3));
    c.circle(50, 20, 6);
    c.stroke(kInk, 4);
}

void teapot(Canvas& c, const Color& t) {
    c.ellipse(50, 60, 30, 26);
    shadedFill(c, t, 34, 86);
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    cairo_move_to(cr, 20, 56);
    cairo_curve_to(cr, 8, 52, 6, 40, 4, 34);
    // The spout is stroked twice, 9 wide in ink and then 5 wide in the tint, which leaves an ink
    // edge of 2 on both sides. The same curve is built again for the second stroke; keep the two
    // copies equal.
    c.stroke(kInk, 9);
    cairo_new_path(cr);
    cairo_move_to(cr, 20, 56);
    cairo_curve_to(cr, 8, 52, 6, 40, 4, 34);
    c.stroke(t, 5);
    cairo_new_path(cr);
    cairo_arc(cr, 82, 58, 12, -M_PI / 2, M_PI / 2);
    c.stroke(kInk, 6);
    c.ellipse(50, 34, 16, 5);
    outline(c, t.shade(-0.2));
    c.circle(50, 27, 5);
    outline(c, kGold);
}

void vase(Canvas& c, const Color& t) {
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    // The outline is symmetric about x = 50: each point on the right has its partner on the left,
    // such as 78 and 22. Change them in pairs.
    cairo_move_to(cr, 38, 12);
    cairo_line_to(cr, 62, 12);
    cairo_curve_to(cr, 58, 30, 84, 44, 78, 70);
    cairo_curve_to(cr, 74, 88, 62, 92, 50, 92);
    cairo_curve_to(cr, 38, 92, 26, 88, 22, 70);
    cairo_curve_to(cr, 16, 44, 42, 30, 38, 12);
    cairo_close_path(cr);
    shadedFill(c, t, 12, 92);
    cairo_new_path(cr);
    cairo_move_to(cr, 26, 60);
    cairo_curve_to(cr, 40, 52, 60, 68, 74, 60);
    c.stroke(kGold, 4);
}

void mask(Canvas& c, const Color& t) {
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    cairo_move_to(cr, 8, 40);
    cairo_curve_to(cr, 30, 30, 70, 30, 92, 40);
    cairo_curve_to(cr, 92, 70, 70, 74, 58, 62);
    cairo_curve_to(cr, 54, 58, 46, 58, 42, 62);
    cairo_curve_to(cr, 30, 74, 8, 70, 8, 40);
    cairo_close_path(cr);
    shadedFill(c, t, 30, 74);
    for (int side : {-1, 1}) {
        c.ellipse(50 + side * 20, 48, 10, 6);
        // The eyes are painted dark, not cut out, so nothing behind the mask shows through them.
        c.fill(kInk);
    }
    seg(c, 80, 34, 94, 10, kGold, 4);
    c.star(94, 10, 6, 2.5);
    c.fill(kGold);
}

void feather(Canvas& c, const Color& t) {
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    cairo_move_to(cr, 20, 90);
    cairo_curve_to(cr, 20, 50, 50, 14, 84, 8);
    cairo_curve_to(cr, 80, 40, 52, 78, 20, 90);
    cairo_close_path(cr);
    shadedFill(c, t, 8, 90);
    cairo_new_path(cr);
    cairo_move_to(cr, 14, 96);
    cairo_curve_to(cr, 30, 70, 54, 36, 84, 8);
    c.stroke(kInk, 2.5);
    // The barbs climb beside the shaft, from 34, 71 for the first to 74, 19 for the last.
    for (int i = 1; i < 6; ++i) seg(c, 24 + i * 10, 84 - i * 13, 34 + i * 10, 80 - i * 11, t.shade(-0.4), 1.5);
}

void wallet(Canvas& c, const Color& t) {
    c.roundedRect(12, 30, 76, 50, 8);
    shadedFill(c, t, 30, 80);
    c.roundedRect(12, 30, 76, 22, 8);
    outline(c, t.shade(-0.2));
    c.circle(70, 44, 5);
    c.fill(kGold);
    c.rect(20, 22, 40, 12);
    outline(c, Color::hex("#7ab87a"));
}

void violin(Canvas& c, const Color& t) {
    cairo_t* cr = c.cr();
    cairo_save(cr);
    cairo_translate(cr, 50, 50);
    // Turns the violin clockwise by 0.6 radians, about 34 degrees, around the middle of the box.
    // The restore at the end undoes both the turn and the move.
    cairo_rotate(cr, 0.6);
    c.ellipse(0, 24, 20, 18);
    c.ellipse(0, -6, 15, 14);
    // The two ellipses overlap and rely on the winding rule to fill as one body. An even-odd rule
    // left set by an earlier item would open a hole where they cross.
    shadedFill(c, t, -20, 42);
    c.rect(-3, -44, 6, 40);
    outline(c, kInk);
    c.circle(0, -46, 5);
    outline(c, t.shade(-0.4));
    seg(c, -6, 10, 6, 10, kInk, 3);
    cairo_restore(cr);
}

void chessKnight(Canvas& c, const Color& t) {
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    cairo_move_to(cr, 28, 80);
    cairo_line_to(cr, 34, 54);
    cairo_curve_to(cr, 22, 50, 20, 38, 30, 30);
    cairo_curve_to(cr, 40, 18, 56, 10, 62, 14);
    cairo_curve_to(cr, 76, 22, 78, 50, 70, 80);
    cairo_close_path(cr);
    shadedFill(c, t, 10, 80);
    // The base overlaps the foot of the figure by 2 units and hides its lower edge.
    c.roundedRect(20, 78, 60, 12, 4);
    outline(c, t.shade(-0.2));
    c.circle(48, 28, 3);
    c.fill(kInk);
}

void pistol(Canvas& c, const Color& t) {
    c.rect(14, 34, 72, 16);
    // The barrel keeps its own grey; the tint colours only the grip.
    shadedFill(c, Color::hex("#4a4e60"), 34, 50);
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    cairo_move_to(cr, 54, 50);
    cairo_line_to(cr, 78, 50);
    cairo_line_to(cr, 84, 86);
    cairo_line_to(cr, 66, 86);
    cairo_close_path(cr);
    shadedFill(c, t, 50, 86);
    cairo_new_path(cr);
    cairo_arc(cr, 56, 56, 8, 0, M_PI);
    c.stroke(kInk, 3);
}

void skull(Canvas& c, const Color& t) {
    c.circle(50, 42, 30);
    outline(c, t);
    // The jaw starts at y = 62, inside the circle that ends at 72, so skull and jaw join without a
    // gap.
    c.rect(34, 62, 32, 22);
    outline(c, t);
    for (int side : {-1, 1}) {
        c.ellipse(50 + side * 12, 44, 8, 9);
        c.fill(kInk);
    }
    for (int i = 0; i < 3; ++i) seg(c, 40 + i * 10, 72, 40 + i * 10, 84, kInk, 2.5);
}

using ItemFn = void (*)(Canvas&, const Color&);

// The words on the left are what recipes use and may differ from the function's name: "hat" draws
// a fedora. A new object needs its function and a row here; knownItemKinds then picks it up by
// itself. The static table is built on the first call, and C++ lets other threads wait for that,
// which matters because scenes are drawn on several threads.
const std::map<std::string, ItemFn>& items() {
    static const std::map<std::string, ItemFn> table = {
        {"key", key},         {"lamp", lampItem},     {"teacup", teacup},     {"book", book},
        {"alarmclock", alarmClock}, {"umbrella", umbrella}, {"hat", fedora},  {"glasses", glasses},
        {"knife", knife},     {"envelope", envelope}, {"candle", candle},     {"bottle", bottle},
        {"ring", ring},       {"camera", camera},     {"magnifier", magnifierItem}, {"phone", phone},
        {"shoe", shoe},       {"scissors", scissors}, {"pen", pen},           {"pocketwatch", pocketWatch},
        {"rose", rose},       {"apple", apple},       {"dice", dice},         {"padlock", padlock},
        {"bell", bell},       {"teapot", teapot},     {"vase", vase},         {"mask", mask},
        {"feather", feather}, {"wallet", wallet},     {"violin", violin},     {"chess", chessKnight},
        {"pistol", pistol},   {"skull", skull},
    };
    return table;
}

}  // namespace

// Built once from the drawing table, so the list of allowed words and the functions cannot drift
// apart. The map's order makes it alphabetical.
const std::vector<std::string>& knownItemKinds() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const auto& [name, fn] : items()) out.push_back(name);
        return out;
    }();
    return names;
}

// x and y are the upper left corner of the square and size is its side, in the caller's units.
void paintItem(Canvas& c, const std::string& kind, const Color& tint, double x, double y, double size) {
    auto it = items().find(kind);
    // Thrown before cairo_save, so an unknown kind leaves the canvas state untouched.
    if (it == items().end()) throw ContentError("unknown hidden object \"" + kind + "\"");
    cairo_t* cr = c.cr();
    cairo_save(cr);
    cairo_translate(cr, x, y);
    // Line widths scale along with the shapes. At size 92 the factor is 0.92, so the box's middle
    // lands at x + 46, y + 46.
    cairo_scale(cr, size / 100.0, size / 100.0);
    it->second(c, tint);
    cairo_restore(cr);
}

// Returns false for other kinds and draws nothing. Otherwise the object fills the largest centred
// square: in a 300 x 200 picture its side is 200 and it starts at 50, 0.
bool drawItemArt(const std::string& kind, const RecipeLine& r, Canvas& c) {
    if (kind != "item") return false;
    double s = std::min(c.width(), c.height());
    paintItem(c, r.get("item"), r.color("color", kAmber), (c.width() - s) / 2, (c.height() - s) / 2, s);
    return true;
}

}  // namespace rvc
