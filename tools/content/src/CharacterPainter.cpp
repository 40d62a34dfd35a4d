/*
 * Turns a character's recipe line into a look and draws that look as layered cairo shapes, either
 * as a whole standing figure or as a small face showing one expression. Parsing checks the kinds
 * of clothing, hair and build first, because the drawing code picks shapes by comparing those
 * strings. A figure's measurements come from one calculation on the look and the canvas size, and
 * the head position given to callers comes from the same calculation. The faces reuse the figure's
 * feature drawing, so a face laid at the right offset covers the neutral one exactly where it was
 * painted. Looks are kept in one shared map, which must be filled before art that refers to a
 * character by number is drawn.
 */
#include "CharacterPainter.h"

#include <cmath>

#include "Art.h"
#include "ArtStyle.h"
#include "ContentError.h"

namespace rvc {

namespace {

using namespace style;

// Landmarks of a standing figure in canvas pixels, with y growing downward. shoulder, waist, hip
// and feet are heights on the canvas; halfShoulder and halfHip are distances to either side of hx.
struct Frame {
    double w, h;
    double top;     // top of the head
    double r;       // head radius
    double hx, hy;  // head centre
    double shoulder, waist, hip, feet, halfShoulder, halfHip;
};

// Sizes come from the height alone; the width just centres the figure, so a narrow canvas does not
// make it thinner. At 808 high an average build gets a head radius of 64.5, shoulders at 245,
// waist at 429, hips at 475 and feet at 798.
Frame frameOf(const CharacterLook& look, double w, double h) {
    Frame f{};
    f.w = w;
    f.h = h;
    // Slim, broad and average builds share the height factor 0.95; the first two differ in breadth
    // below.
    double scale = look.build == "short" ? 0.86 : look.build == "tall" ? 1.0 : 0.95;
    double figure = h * scale;
    // Height is taken off at the top, not at the feet. On a canvas 808 high a tall head starts at
    // 24.2 and a short one at 137.4.
    f.top = h - figure + h * 0.03;
    f.r = figure * 0.084;
    f.hx = w / 2;
    f.hy = f.top + f.r * 1.25;
    f.shoulder = f.hy + f.r * 1.55;
    f.waist = f.shoulder + figure * 0.24;
    f.hip = f.waist + figure * 0.06;
    // Depends on the canvas and not on the build, so that figures of different heights stand on
    // the same ground line. The legs take up whatever is left below the hip.
    f.feet = h - h * 0.012;
    double breadth = look.build == "broad" ? 1.25 : look.build == "slim" ? 0.88 : 1.0;
    f.halfShoulder = f.r * 1.6 * breadth;
    f.halfHip = f.r * 1.2 * breadth;
    return f;
}

// Leaves a closed polygon as the current path and paints nothing; the caller must fill or stroke
// it before starting another shape.
void path(Canvas& c, std::initializer_list<std::pair<double, double>> points) {
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    bool first = true;
    for (auto [x, y] : points) {
        first ? cairo_move_to(cr, x, y) : cairo_line_to(cr, x, y);
        first = false;
    }
    cairo_close_path(cr);
}

// Paints the current path with a gradient running from light at x0 to dark at x1, so x0 must be
// the left edge for the light to come from the left. The closing true goes with fills whose path
// is still needed for the outline.
void shaded(Canvas& c, const Color& color, double x0, double x1, double outline = 3) {
    c.fillLinear(x0, 0, x1, 0, {{0, color.shade(0.12)}, {0.55, color}, {1, color.shade(-0.35)}}, true);
    c.stroke(kInk, outline);
}

void legs(Canvas& c, const CharacterLook& look, const Frame& f) {
    double gap = f.r * 0.18, legW = f.halfHip * 0.8;
    for (int side : {-1, 1}) {
        // side mirrors the leg: inner and outer are measured away from the centre line, so for -1
        // outer lies to the left of inner.
        double inner = f.hx + side * gap, outer = f.hx + side * (gap + legW);
        // Starts 4 pixels above the hip so that the coat or dress, painted later, overlaps the top
        // and no gap shows.
        path(c, {{inner, f.hip - 4}, {outer, f.hip - 4}, {outer - side * legW * 0.12, f.feet - f.r * 0.35},
                 {inner + side * legW * 0.1, f.feet - f.r * 0.35}});
        // min and max put the edges back in left to right order; without them the left leg would
        // be lit from the wrong side.
        shaded(c, look.pantsColor, std::min(inner, outer), std::max(inner, outer));
        double sx = (inner + outer) / 2 + side * f.r * 0.12;
        c.ellipse(sx, f.feet - f.r * 0.22, legW * 0.68, f.r * 0.24);
        c.fill(Color::hex("#1a1216"), true);
        c.stroke(kInk, 2);
    }
}

// The sleeve colour is the caller's choice, since some clothes leave the arms bare. The arm is
// 1.18 times the distance from shoulder to waist, which brings the hand down to about the hip: for
// an average build 245 + 217 + 14 = 477, against a hip at 475.
void arms(Canvas& c, const CharacterLook& look, const Frame& f, const Color& sleeve) {
    double len = (f.waist - f.shoulder) * 1.18;
    for (int side : {-1, 1}) {
        double sx = f.hx + side * f.halfShoulder * 0.92;
        path(c, {{sx - side * f.r * 0.1, f.shoulder + f.r * 0.1}, {sx + side * f.r * 0.55, f.shoulder + f.r * 0.35},
                 {sx + side * f.r * 0.62, f.shoulder + len}, {sx + side * f.r * 0.0, f.shoulder + len}});
        shaded(c, sleeve, sx - f.r * 0.6, sx + f.r * 0.6);
        c.circle(sx + side * f.r * 0.32, f.shoulder + len + f.r * 0.22, f.r * 0.3);
        c.fill(look.skin, true);
        c.stroke(kInk, 2.5);
    }
}

// Draws the garment over the legs and arms already on the canvas, then its details from the bottom
// layer up. The dress is finished by its own branch and returns, so the shirt, tie and badge steps
// are not reached for it.
void torso(Canvas& c, const CharacterLook& look, const Frame& f) {
    const Color& coat = look.coatColor;
    double hs = f.halfShoulder, hh = f.halfHip;
    if (look.coat == "dress") {
        path(c, {{f.hx - hs * 0.8, f.shoulder}, {f.hx + hs * 0.8, f.shoulder}, {f.hx + hh * 0.8, f.waist},
                 {f.hx + hh * 2.0, f.hip + (f.feet - f.hip) * 0.55}, {f.hx - hh * 2.0, f.hip + (f.feet - f.hip) * 0.55},
                 {f.hx - hh * 0.8, f.waist}});
        shaded(c, coat, f.hx - hh * 2, f.hx + hh * 2);
        c.rect(f.hx - hh * 0.85, f.waist - f.r * 0.15, hh * 1.7, f.r * 0.3);
        c.fill(look.accent, true);
        c.stroke(kInk, 2);
        return;
    }
    // Long coats reach 55% of the way from hip to feet, uniform and suit 0.8 of a head radius
    // below the hip, vest and hoodie 0.3. For an average build that puts the hem at about 653, 527
    // and 495.
    double hem = look.coat == "trench" || look.coat == "robe" ? f.hip + (f.feet - f.hip) * 0.55
                 : look.coat == "uniform" || look.coat == "suit" ? f.hip + f.r * 0.8
                                                                 : f.hip + f.r * 0.3;
    // The flare widens the hem against the hip; the gradient below uses the same factor so that it
    // spans the garment's widest part.
    double flare = look.coat == "trench" || look.coat == "robe" ? 1.45 : 1.08;
    path(c, {{f.hx - hs, f.shoulder + f.r * 0.15}, {f.hx + hs, f.shoulder + f.r * 0.15}, {f.hx + hh * 1.02, f.waist},
             {f.hx + hh * flare, hem}, {f.hx - hh * flare, hem}, {f.hx - hh * 1.02, f.waist}});
    shaded(c, coat, f.hx - hh * flare, f.hx + hh * flare);
    // Shirt and lapels.
    if (look.coat != "hoodie" && look.coat != "robe") {
        path(c, {{f.hx - f.r * 0.55, f.shoulder}, {f.hx + f.r * 0.55, f.shoulder}, {f.hx, f.waist - f.r * 0.5}});
        c.fill(Color::hex("#ece6da"), true);
        c.stroke(kInk, 2);
        for (int side : {-1, 1}) {
            path(c, {{f.hx + side * f.r * 0.6, f.shoulder - f.r * 0.05}, {f.hx + side * f.r * 1.2, f.shoulder + f.r * 0.25},
                     {f.hx + side * f.r * 0.25, f.waist - f.r * 0.35}});
            c.fill(coat.shade(-0.25), true);
            c.stroke(kInk, 2);
        }
    } else if (look.coat == "hoodie") {
        c.ellipse(f.hx, f.shoulder + f.r * 0.1, f.r * 1.2, f.r * 0.45);
        c.fill(coat.shade(-0.2), true);
        c.stroke(kInk, 2);
        c.roundedRect(f.hx - hh * 0.6, f.waist - f.r * 0.6, hh * 1.2, f.r * 0.7, f.r * 0.2);
        c.stroke(kInk.withAlpha(0.6), 2);
    } else {
        c.rect(f.hx - f.r * 0.15, f.shoulder, f.r * 0.3, hem - f.shoulder);
        c.fill(look.accent.withAlpha(0.9));
    }
    // Comes after the shirt and lapels so that it lies on top of them.
    if (look.tie) {
        path(c, {{f.hx - f.r * 0.12, f.shoulder + f.r * 0.05}, {f.hx + f.r * 0.12, f.shoulder + f.r * 0.05},
                 {f.hx + f.r * 0.18, f.waist - f.r * 0.7}, {f.hx, f.waist - f.r * 0.45}, {f.hx - f.r * 0.18, f.waist - f.r * 0.7}});
        c.fill(look.accent, true);
        c.stroke(kInk, 1.5);
    }
    // The belt also hides the seam at the waist where the coat's outline changes direction, and
    // the buckle is an outline over it.
    if (look.coat == "trench") {
        c.rect(f.hx - hh * 1.05, f.waist - f.r * 0.12, hh * 2.1, f.r * 0.26);
        c.fill(coat.shade(-0.35), true);
        c.stroke(kInk, 2);
        c.rect(f.hx - f.r * 0.2, f.waist - f.r * 0.18, f.r * 0.4, f.r * 0.36);
        c.stroke(kGold, 2.5);
        for (int i = 0; i < 3; ++i) {
            for (int side : {-1, 1}) {
                // Two columns at 0.5, 1.1 and 1.7 head radii below the waist, which keeps them
                // well above the hem at about 3.5 radii.
                c.circle(f.hx + side * f.r * 0.45, f.waist + f.r * (0.5 + i * 0.6), f.r * 0.07);
                c.fill(kInk);
            }
        }
    } else if (look.coat == "uniform") {
        for (int i = 0; i < 4; ++i) {
            // The buttons sit 0.9 to 2.55 radii below the shoulder. The waist is 0.24 / 0.084 =
            // 2.86 radii down for any build, so the last one stays above it.
            c.circle(f.hx, f.shoulder + f.r * (0.9 + i * 0.55), f.r * 0.08);
            c.fill(kGold);
        }
        for (int side : {-1, 1}) {
            c.rect(f.hx + side * hs * 0.7 - f.r * 0.35, f.shoulder + f.r * 0.05, f.r * 0.7, f.r * 0.18);
            c.fill(kGold);
        }
    }
    if (look.badge) {
        c.star(f.hx - hs * 0.5, f.shoulder + f.r * 1.0, f.r * 0.28, f.r * 0.13, 6);
        c.fill(kGold, true);
        c.stroke(kInk, 1.5);
    }
}

// The band covers the lower end of the neck, so this must run after the neck is painted. The
// hanging end is drawn second and a little darker, to read as a fold in front of the band.
void scarf(Canvas& c, const CharacterLook& look, const Frame& f) {
    c.roundedRect(f.hx - f.r * 0.9, f.shoulder - f.r * 0.25, f.r * 1.8, f.r * 0.5, f.r * 0.25);
    c.fill(look.accent, true);
    c.stroke(kInk, 2);
    path(c, {{f.hx + f.r * 0.3, f.shoulder + f.r * 0.1}, {f.hx + f.r * 0.75, f.shoulder + f.r * 0.1},
             {f.hx + f.r * 0.85, f.shoulder + f.r * 1.6}, {f.hx + f.r * 0.45, f.shoulder + f.r * 1.6}});
    c.fill(look.accent.shade(-0.15), true);
    c.stroke(kInk, 2);
}

// The part of the hair that belongs behind the figure, so it must be painted before the body and
// head. Styles without such a part draw nothing here and rely on hairFront.
void hairBack(Canvas& c, const CharacterLook& look, const Frame& f) {
    const Color& hc = look.hairColor;
    if (look.hair == "long") {
        path(c, {{f.hx - f.r * 1.15, f.hy - f.r * 0.3}, {f.hx + f.r * 1.15, f.hy - f.r * 0.3}, {f.hx + f.r * 1.35, f.hy + f.r * 2.6},
                 {f.hx - f.r * 1.35, f.hy + f.r * 2.6}});
        c.fill(hc.shade(-0.15), true);
        c.stroke(kInk, 2.5);
    } else if (look.hair == "ponytail") {
        c.ellipse(f.hx + f.r * 1.05, f.hy + f.r * 0.9, f.r * 0.38, f.r * 1.2);
        c.fill(hc.shade(-0.1), true);
        c.stroke(kInk, 2.5);
    } else if (look.hair == "bun") {
        // The circle spans 0.58 to 1.62 radii above the head's centre while the head ends at 1.1,
        // so the lower half disappears behind it.
        c.circle(f.hx, f.hy - f.r * 1.1, f.r * 0.52);
        c.fill(hc, true);
        c.stroke(kInk, 2.5);
    }
}

// Builds one outline for the hair over the forehead: an arc across the crown, then a fringe that
// depends on the style. It goes on after the face so that the fringe can overlap it.
void hairFront(Canvas& c, const CharacterLook& look, const Frame& f) {
    const Color& hc = look.hairColor;
    cairo_t* cr = c.cr();
    // No hair at all, just a faint highlight on the scalp.
    if (look.hair == "bald") {
        c.ellipse(f.hx - f.r * 0.35, f.hy - f.r * 0.55, f.r * 0.3, f.r * 0.15);
        c.fill(Color{1, 1, 1, 0.3});
        return;
    }
    cairo_new_path(cr);
    // With y downward these angles run from the left side over the top to the right, so the
    // current point ends at the right. The fringe branches therefore work their way back to the
    // left.
    cairo_arc(cr, f.hx, f.hy, f.r * 1.06, M_PI * 1.02, M_PI * 1.98);
    if (look.hair == "spiky") {
        // Seven points from one radius right of centre to one radius left, alternating between
        // 0.45 and 0.2 radii above the centre, which makes a zigzag.
        for (int i = 0; i <= 6; ++i) {
            double x = f.hx + f.r * (1.0 - i / 3.0);
            cairo_line_to(cr, x, f.hy - f.r * (i % 2 ? 0.2 : 0.45));
        }
        // Five separate triangles at 1.1, 1.3, 1.5, 1.7 and 1.9 pi. Each base covers 0.2 radians
        // of the head's circle and the tip stands out to 1.5 radii.
        for (int i = 0; i < 5; ++i) {
            double a = M_PI * (1.1 + i * 0.2);
            cairo_move_to(cr, f.hx + std::cos(a) * f.r, f.hy + std::sin(a) * f.r);
            cairo_line_to(cr, f.hx + std::cos(a + 0.1) * f.r * 1.5, f.hy + std::sin(a + 0.1) * f.r * 1.5);
            cairo_line_to(cr, f.hx + std::cos(a + 0.2) * f.r, f.hy + std::sin(a + 0.2) * f.r);
        }
    } else if (look.hair == "side") {
        cairo_curve_to(cr, f.hx + f.r * 0.6, f.hy - f.r * 0.6, f.hx - f.r * 0.2, f.hy - f.r * 0.2, f.hx - f.r * 1.05, f.hy - f.r * 0.1);
    } else if (look.hair == "bob") {
        // Runs down beside one cheek, across the forehead and down beside the other, leaving the
        // face open between the two strands.
        cairo_line_to(cr, f.hx + f.r * 1.12, f.hy + f.r * 0.75);
        cairo_line_to(cr, f.hx + f.r * 0.78, f.hy + f.r * 0.75);
        cairo_line_to(cr, f.hx + f.r * 0.8, f.hy - f.r * 0.35);
        cairo_line_to(cr, f.hx - f.r * 0.8, f.hy - f.r * 0.35);
        cairo_line_to(cr, f.hx - f.r * 0.78, f.hy + f.r * 0.75);
        cairo_line_to(cr, f.hx - f.r * 1.12, f.hy + f.r * 0.75);
    } else {
        // The plain fringe, shared by short, long, bun and ponytail; fromRecipe lets no other
        // names get this far.
        cairo_curve_to(cr, f.hx + f.r * 0.8, f.hy - f.r * 0.35, f.hx - f.r * 0.4, f.hy - f.r * 0.6, f.hx - f.r * 1.05, f.hy - f.r * 0.05);
    }
    cairo_close_path(cr);
    c.fillLinear(0, f.hy - f.r * 1.2, 0, f.hy, {{0, hc.shade(0.25)}, {1, hc.shade(-0.1)}}, true);
    c.stroke(kInk, 2.5);
    // Locks in front of the ears, which were painted before the head and lie at nearly the same
    // distance from the centre.
    if (look.hair == "long" || look.hair == "ponytail") {
        for (int side : {-1, 1}) {
            c.ellipse(f.hx + side * f.r * 1.0, f.hy + f.r * 0.2, f.r * 0.22, f.r * 0.7);
            c.fill(hc, true);
            c.stroke(kInk, 2);
        }
    }
}

// Goes on last, over the hair. "none" matches no branch, so nothing is drawn for it.
void hat(Canvas& c, const CharacterLook& look, const Frame& f) {
    // Used by the fedora alone; the other hats take the coat colour, the accent or a fixed dark.
    const Color hatColor = look.accent.shade(-0.5).mix(look.coatColor.shade(-0.3), 0.5);
    if (look.hat == "fedora") {
        c.ellipse(f.hx, f.hy - f.r * 0.62, f.r * 1.75, f.r * 0.3);
        c.fill(hatColor, true);
        c.stroke(kInk, 2.5);
        // The middle of the crown is at 1.25 radii and its two sides at 1.45, which gives the dent
        // in the top.
        path(c, {{f.hx - f.r * 0.95, f.hy - f.r * 0.6}, {f.hx - f.r * 0.8, f.hy - f.r * 1.45}, {f.hx, f.hy - f.r * 1.25},
                 {f.hx + f.r * 0.8, f.hy - f.r * 1.45}, {f.hx + f.r * 0.95, f.hy - f.r * 0.6}});
        c.fill(hatColor.shade(0.1), true);
        c.stroke(kInk, 2.5);
        c.rect(f.hx - f.r * 0.95, f.hy - f.r * 0.85, f.r * 1.9, f.r * 0.22);
        c.fill(look.accent);
    } else if (look.hat == "cap") {
        cairo_t* cr = c.cr();
        cairo_new_path(cr);
        // From pi to 2 pi is the upper half of the circle, as y grows downward; closing it draws
        // the straight lower edge.
        cairo_arc(cr, f.hx, f.hy - f.r * 0.45, f.r * 1.05, M_PI, 2 * M_PI);
        cairo_close_path(cr);
        c.fill(look.coatColor, true);
        c.stroke(kInk, 2.5);
        c.ellipse(f.hx + f.r * 0.55, f.hy - f.r * 0.45, f.r * 0.85, f.r * 0.18);
        c.fill(kInk);
        c.star(f.hx, f.hy - f.r * 0.95, f.r * 0.25, f.r * 0.11);
        c.fill(kGold);
    } else if (look.hat == "tophat") {
        c.ellipse(f.hx, f.hy - f.r * 0.7, f.r * 1.4, f.r * 0.25);
        c.fill(Color::hex("#15121c"), true);
        c.stroke(kInk, 2);
        c.rect(f.hx - f.r * 0.8, f.hy - f.r * 2.3, f.r * 1.6, f.r * 1.6);
        c.fill(Color::hex("#15121c"), true);
        c.stroke(Color::hex("#3a3446"), 2);
        c.rect(f.hx - f.r * 0.8, f.hy - f.r * 1.05, f.r * 1.6, f.r * 0.25);
        c.fill(look.accent);
    } else if (look.hat == "beret") {
        cairo_t* cr = c.cr();
        // The beret is drawn around its own centre and tilted by 0.18 radians, about 10 degrees,
        // with its left side lower. Save and restore keep the shift and tilt from affecting later
        // drawing on this canvas.
        cairo_save(cr);
        cairo_translate(cr, f.hx - f.r * 0.25, f.hy - f.r * 0.9);
        cairo_rotate(cr, -0.18);
        c.ellipse(0, 0, f.r * 1.05, f.r * 0.38);
        c.fillLinear(0, -f.r * 0.4, 0, f.r * 0.4, {{0, look.accent.shade(0.2)}, {1, look.accent.shade(-0.35)}}, true);
        c.stroke(kInk, 2.5);
        c.rect(-f.r * 0.05, -f.r * 0.55, f.r * 0.1, f.r * 0.2);
        c.fill(kInk);
        cairo_restore(cr);
    }
}

// How far the centre of a face picture lies below the centre of the head. Both paintExpression and
// the published positions use it, so changing it moves the two together.
double faceDropFor(double r) { return r * 0.2; }

// The eyes, brows and mouth of `expression` (0 and 1 neutral), centred on the head.
void features(Canvas& c, const CharacterLook& look, int expression, double cx, double cy, double r) {
    cairo_t* cr = c.cr();
    // Distances are fractions of the radius, so the same features fit the full figure and a
    // separate face of the same radius.
    double ey = cy + r * 0.05, ex = r * 0.38, er = r * 0.16;
    double brow = cy - r * 0.22;
    auto stroke = [&](double width) { c.stroke(kInk, width); };
    // Brows: (inner raise, outer raise) per side.
    double inner = 0, outer = 0;
    // Negative values move a brow up. Expression 3 lifts the whole brow, 4 lowers the inner ends
    // into a frown, and 5 raises the inner ends and lets the outer ones drop.
    if (expression == 3) inner = outer = -r * 0.12;
    if (expression == 4) inner = r * 0.1, outer = -r * 0.06;
    if (expression == 5) inner = -r * 0.1, outer = r * 0.05;
    for (int side : {-1, 1}) {
        // Expression 6 lifts just the brow on the right of the picture.
        double raise = expression == 6 && side == 1 ? -r * 0.12 : 0;
        cairo_new_path(cr);
        cairo_move_to(cr, cx + side * ex * 0.45, brow + inner + raise);
        cairo_line_to(cr, cx + side * ex * 1.45, brow + outer + raise);
        c.stroke(look.hairColor.shade(-0.4), r * 0.08);
    }
    // Eyes.
    for (int side : {-1, 1}) {
        double x = cx + side * ex;
        // Closed, smiling eyes are a single arc, the upper part of a circle, so the white, iris
        // and highlight are skipped.
        if (expression == 2) {
            cairo_new_path(cr);
            cairo_arc(cr, x, ey + er * 0.4, er, M_PI * 1.15, M_PI * 1.85);
            stroke(r * 0.07);
            continue;
        }
        // size scales the eye as a whole; squash flattens its height and shrinks the iris with it,
        // so that the iris stays inside a narrowed eye.
        double size = expression == 3 ? 1.35 : expression == 4 ? 0.85 : 1.0;
        double squash = expression == 4 ? 0.6 : expression == 5 ? 0.75 : 1.0;
        c.ellipse(x, ey, er * size, er * size * 1.15 * squash);
        c.fill(Color{1, 1, 1, 1}, true);
        c.stroke(kInk, r * 0.04);
        // Expression 6 looks sideways, towards the raised brow. The shift of 0.35 plus the iris
        // radius of 0.62 comes to 0.97 of the eye's half width, so the iris just stays within the
        // white.
        double look_ = expression == 6 ? er * 0.35 : 0;
        c.circle(x + look_, ey + er * 0.1, er * 0.62 * size * squash);
        c.fill(look.eyes);
        c.circle(x + look_, ey + er * 0.1, er * 0.3 * size * squash);
        c.fill(kInk);
        c.circle(x + look_ - er * 0.25, ey - er * 0.2, er * 0.18);
        c.fill(Color{1, 1, 1, 0.9});
        // A lowered lid: the line lies 0.6 er above the centre, and the flattened eye reaches 0.75
        // * 1.15 = 0.86, so it cuts across the upper part.
        if (expression == 5) {
            cairo_new_path(cr);
            cairo_move_to(cr, x - er, ey - er * 0.6);
            cairo_line_to(cr, x + er, ey - er * 0.6);
            c.stroke(look.skin.shade(-0.25), r * 0.05);
        }
    }
    // Drawn over the finished eyes, with a nearly clear tint so that they show through.
    if (look.glasses) {
        for (int side : {-1, 1}) {
            c.circle(cx + side * ex, ey, er * 1.7);
            c.fill(Color::hex("#bfe8ff").withAlpha(0.18), true);
            c.stroke(kInk, r * 0.055);
        }
        cairo_new_path(cr);
        // The bridge joins the inner rims: ex - 1.7 er is 0.38 - 0.272, so it runs from 0.108
        // radii left of centre to 0.108 right.
        cairo_move_to(cr, cx - ex + er * 1.7, ey);
        cairo_line_to(cr, cx + ex - er * 1.7, ey);
        stroke(r * 0.05);
    }
    // Nose.
    cairo_new_path(cr);
    cairo_move_to(cr, cx + r * 0.02, cy + r * 0.12);
    cairo_line_to(cr, cx - r * 0.06, cy + r * 0.34);
    cairo_line_to(cr, cx + r * 0.06, cy + r * 0.36);
    c.stroke(look.skin.shade(-0.35), r * 0.04);
    // Mouth.
    double my = cy + r * 0.55, mw = r * 0.28;
    cairo_new_path(cr);
    // Each case starts from the empty path above. Expressions 0 and 1 have no case of their own
    // and get the slight smile of the default.
    switch (expression) {
        case 2:
            cairo_move_to(cr, cx - mw * 1.2, my - r * 0.04);
            cairo_curve_to(cr, cx - mw * 0.5, my + r * 0.28, cx + mw * 0.5, my + r * 0.28, cx + mw * 1.2, my - r * 0.04);
            cairo_close_path(cr);
            c.fill(Color::hex("#7a2030"), true);
            stroke(r * 0.04);
            break;
        case 3:
            c.ellipse(cx, my + r * 0.04, mw * 0.45, r * 0.16);
            c.fill(Color::hex("#5a1020"), true);
            stroke(r * 0.04);
            break;
        case 4:
            cairo_move_to(cr, cx - mw, my + r * 0.08);
            cairo_curve_to(cr, cx - mw * 0.3, my - r * 0.06, cx + mw * 0.3, my - r * 0.06, cx + mw, my + r * 0.08);
            stroke(r * 0.06);
            break;
        case 5:
            cairo_move_to(cr, cx - mw * 0.8, my + r * 0.1);
            cairo_curve_to(cr, cx - mw * 0.3, my - r * 0.04, cx + mw * 0.3, my - r * 0.04, cx + mw * 0.8, my + r * 0.1);
            stroke(r * 0.05);
            // A pale blue drop below the left eye, placed from the eye's measures and not the
            // mouth's.
            c.ellipse(cx - ex - er * 0.2, ey + er * 2.2, er * 0.3, er * 0.5);
            c.fill(Color::hex("#8fd8ff").withAlpha(0.9));
            break;
        case 6:
            cairo_move_to(cr, cx - mw * 0.2, my + r * 0.02);
            cairo_line_to(cr, cx + mw * 0.9, my - r * 0.06);
            stroke(r * 0.05);
            break;
        default:
            cairo_move_to(cr, cx - mw * 0.7, my);
            cairo_curve_to(cr, cx - mw * 0.2, my + r * 0.08, cx + mw * 0.2, my + r * 0.08, cx + mw * 0.7, my);
            stroke(r * 0.05);
    }
    // Two mirrored curves starting at the middle, painted after the mouth so that they lie over
    // its upper edge.
    if (look.mustache) {
        cairo_new_path(cr);
        cairo_move_to(cr, cx, my - r * 0.1);
        cairo_curve_to(cr, cx - mw, my - r * 0.22, cx - mw * 1.4, my, cx - mw * 1.5, my - r * 0.05);
        cairo_move_to(cr, cx, my - r * 0.1);
        cairo_curve_to(cr, cx + mw, my - r * 0.22, cx + mw * 1.4, my, cx + mw * 1.5, my - r * 0.05);
        c.stroke(look.hairColor, r * 0.09);
    }
    // Cheeks, pink for expression 2 and red for 4, thin enough to let the skin shading show
    // through.
    if (expression == 2 || expression == 4) {
        for (int side : {-1, 1}) {
            c.ellipse(cx + side * ex * 1.3, ey + er * 1.8, er * 0.8, er * 0.4);
            c.fill((expression == 4 ? Color::hex("#ff3030") : Color::hex("#ff7a8a")).withAlpha(0.35));
        }
    }
}

}  // namespace

// Room for the skin patch of paintExpression, which is 1.96 by 1.48 radii, with a small margin.
// Rounding up keeps a fractional size from cutting into that margin. If the patch grows, these
// factors must grow too.
std::pair<int, int> faceSize(double radius) {
    return {static_cast<int>(std::ceil(radius * 2.2)), static_cast<int>(std::ceil(radius * 1.55))};
}

double faceDrop(double radius) { return faceDropFor(radius); }

// Must be given the size of the canvas the figure is painted on; with another size the position
// and radius would not match the picture.
HeadPlace headPlace(const CharacterLook& look, int width, int height) {
    Frame f = frameOf(look, width, height);
    return {f.hx, f.hy, f.r};
}

// Paints from back to front, each layer hiding the edges of the ones below, so the order of the
// calls is part of the result. The figure fills the height of whatever canvas it is given.
void paintCharacter(Canvas& c, const CharacterLook& look) {
    Frame f = frameOf(look, c.width(), c.height());
    // A soft ground shadow and a faint rim of lamplight, so the figure stands out at night.
    c.ellipse(f.hx, f.feet - f.r * 0.1, f.halfHip * 2.2, f.r * 0.35);
    c.fill(Color{0, 0, 0, 0.35});
    hairBack(c, look, f);
    legs(c, look, f);
    // A dress leaves the arms bare, so they take the skin colour.
    Color sleeve = look.coat == "dress" ? look.skin : look.coatColor;
    arms(c, look, f, sleeve.shade(-0.05));
    torso(c, look, f);
    // Neck and head.
    c.rect(f.hx - f.r * 0.3, f.hy + f.r * 0.7, f.r * 0.6, f.r * 0.75);
    c.fill(look.skin.shade(-0.15), true);
    c.stroke(kInk, 2);
    if (look.scarf) scarf(c, look, f);
    // The ears come before the head, which then covers their inner halves.
    for (int side : {-1, 1}) {
        c.ellipse(f.hx + side * f.r * 0.98, f.hy + f.r * 0.1, f.r * 0.18, f.r * 0.26);
        c.fill(look.skin, true);
        c.stroke(kInk, 2);
    }
    c.ellipse(f.hx, f.hy, f.r, f.r * 1.1);
    // paintExpression shades its skin patch with the same stops and radii around the same head
    // centre, so that the patch blends in. Change both together.
    c.fillRadial(f.hx - f.r * 0.3, f.hy - f.r * 0.3, f.r * 0.2, f.r * 1.3, {{0, look.skin.shade(0.12)}, {1, look.skin.shade(-0.12)}}, true);
    c.stroke(kInk, 2.5);
    if (look.beard) {
        cairo_t* cr = c.cr();
        cairo_new_path(cr);
        // The lower part of a circle, closed by a straight line about 0.38 radii below the head's
        // centre. The mouth sits at 0.55, so the beard has to be painted before the features.
        cairo_arc(cr, f.hx, f.hy + f.r * 0.3, f.r * 0.85, 0.1, M_PI - 0.1);
        cairo_close_path(cr);
        c.fill(look.hairColor, true);
        c.stroke(kInk, 2);
    }
    features(c, look, 0, f.hx, f.hy, f.r);
    hairFront(c, look, f);
    hat(c, look, f);
}

// Draws a face meant to be laid over the painted figure. The canvas centre is the centre of the
// patch, and the head's centre lies above it by the face drop: with a radius of 64.48 on a canvas
// 100 high, cy is 50 and hy is 37.1.
void paintExpression(Canvas& c, const CharacterLook& look, int expression, double r) {
    double cx = c.width() / 2.0, cy = c.height() / 2.0;
    double hy = cy - faceDropFor(r);
    // A skin patch over the face (below the fringe), then the features of the expression.
    c.ellipse(cx, cy, r * 0.98, r * 0.74);
    c.fillRadial(cx - r * 0.3, hy - r * 0.3, r * 0.2, r * 1.3, {{0, look.skin.shade(0.12)}, {1, look.skin.shade(-0.12)}});
    // The patch hides part of the figure's beard as well, so it is painted again with the same
    // shape.
    if (look.beard) {
        cairo_t* cr = c.cr();
        cairo_new_path(cr);
        cairo_arc(cr, cx, hy + r * 0.3, r * 0.85, 0.1, M_PI - 0.1);
        cairo_close_path(cr);
        c.fill(look.hairColor, true);
        c.stroke(kInk, 2);
    }
    features(c, look, expression, cx, hy, r);
}

// Reads one line into a look, filling in defaults for absent keys, and fails on unknown extras and
// unknown kinds.
CharacterLook CharacterLook::fromRecipe(const RecipeLine& line) {
    line.allowOnly({"name", "build", "coat", "hair", "hat", "skin", "haircolor", "coatcolor", "pants", "accent", "eyes",
                    "extras", "emote", "namecolor"});
    CharacterLook look;
    // stoi throws a bare standard exception on a word that is not a number. addCharacterJobs
    // converts the same word first and reports a bad one with the line's own message.
    look.id = std::stoi(line.word(0));
    look.name = line.get("name");
    look.build = line.get("build", "average");
    look.coat = line.get("coat", "suit");
    look.hair = line.get("hair", "short");
    look.hat = line.get("hat", "none");
    look.skin = line.color("skin", Color::hex("#f1c9a5"));
    look.hairColor = line.color("haircolor", Color::hex("#2b2430"));
    look.coatColor = line.color("coatcolor", Color::hex("#4a4f6a"));
    look.pantsColor = line.color("pants", Color::hex("#2a2a3a"));
    look.accent = line.color("accent", kCrimson);
    look.eyes = line.color("eyes", Color::hex("#4a3020"));
    std::string extras = line.get("extras", "");
    size_t start = 0;
    // Splits at commas: "glasses,tie" gives "glasses" from 0 to 7, then "tie" from 8. Empty text
    // skips the loop and a trailing comma is accepted, but an empty item before another comma
    // fails as an unknown extra. Spaces are not trimmed.
    while (start < extras.size()) {
        size_t comma = extras.find(',', start);
        std::string e = extras.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (e == "glasses") look.glasses = true;
        else if (e == "beard") look.beard = true;
        else if (e == "mustache") look.mustache = true;
        else if (e == "scarf") look.scarf = true;
        else if (e == "tie") look.tie = true;
        else if (e == "badge") look.badge = true;
        else line.fail("unknown extra \"" + e + "\" (glasses, beard, mustache, scarf, tie, badge)");
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    // Needs exactly "yes"; another value leaves the character without expressions.
    look.expressive = line.get("emote", "no") == "yes";
    // A new kind needs an entry here as well as its branch in the drawing code.
    const std::vector<std::string> builds = {"slim", "average", "broad", "short", "tall"};
    const std::vector<std::string> coats = {"trench", "suit", "dress", "uniform", "robe", "vest", "hoodie"};
    const std::vector<std::string> hairs = {"short", "long", "bun", "bald", "ponytail", "spiky", "bob", "side"};
    const std::vector<std::string> hats = {"fedora", "cap", "tophat", "beret", "none"};
    // The drawing code falls back to a default shape, or draws nothing, for a name it does not
    // know. Without this check a misspelt kind would give a wrong picture and no error.
    auto check = [&](const std::string& key, const std::string& value, const std::vector<std::string>& allowed) {
        for (const auto& a : allowed)
            if (a == value) return;
        line.fail(key + "=" + value + " is not one of the known kinds");
    };
    check("build", look.build, builds);
    check("coat", look.coat, coats);
    check("hair", look.hair, hairs);
    check("hat", look.hat, hats);
    return look;
}

// The one map of looks, created on first call and handed out by reference, so callers add to it
// directly. addCharacterJobs fills it while building the plan, and nothing here locks it.
std::map<int, CharacterLook>& characterLooks() {
    static std::map<int, CharacterLook> looks;
    return looks;
}

// Returns false for other kinds before touching the canvas, and true once the figure is drawn.
bool drawCharacterArt(const std::string& kind, const RecipeLine& r, Canvas& c) {
    if (kind != "character") return false;
    auto it = characterLooks().find(r.integer("character"));
    if (it == characterLooks().end()) r.fail("character=" + r.get("character") + " is not in content/characters.txt");
    // The title's figures stand in a pool of lamplight.
    c.ellipse(c.width() / 2.0, c.height() * 0.55, c.width() * 0.5, c.height() * 0.5);
    c.fillRadial(c.width() / 2.0, c.height() * 0.5, 0, c.width() * 0.55, {{0, kGold.withAlpha(0.22)}, {1, kGold.withAlpha(0)}});
    double share = r.number("figure", 1.0);
    // A share of zero would leave no canvas to paint on, and one above 1 would make a figure
    // larger than the picture.
    if (share <= 0 || share > 1) r.fail("figure= is the share of the height the figure takes, above 0 and at most 1");
    // A smaller figure stands at the bottom of the picture, centred.
    int fw = static_cast<int>(c.width() * share), fh = static_cast<int>(c.height() * share);
    // paintCharacter scales to the whole canvas it gets, so a smaller figure needs a canvas of its
    // own.
    Canvas figure(fw, fh);
    paintCharacter(figure, it->second);
    c.paste(figure, (c.width() - fw) / 2.0, c.height() - fh);
    return true;
}

}  // namespace rvc
