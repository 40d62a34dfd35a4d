/*
 * Shared look of the pack's art: button colours, raised plates, caption text, a night sky and a
 * table of named icons. The functions paint straight onto the Canvas they are given, from back to
 * front, so the order of the calls decides what covers what. Sizes are mostly fractions of the
 * size passed in, with lower limits where a thin line would vanish. The icons mix Canvas helpers
 * with direct cairo calls on the same context, so both work on one current path.
 */
#include "ArtStyle.h"

#include <cmath>
#include <map>
#include <set>

#include "ContentError.h"
#include "Random.h"

namespace rvc::style {

// Looks a style up by name and throws for an unknown one instead of falling back. The names in the
// message are written by hand and must follow the list. Amber and cream have a fully transparent
// last colour, while the three dark styles repeat their third colour there.
ButtonColors buttonColors(const std::string& name) {
    if (name == "amber") return {Color::hex("#ffe08a"), Color::hex("#d98b2b"), Color::hex("#6b3d12"), kInk, kCream.withAlpha(0)};
    if (name == "teal") return {Color::hex("#6fd0d8"), Color::hex("#1f6f86"), Color::hex("#0d2c3d"), kCream, Color::hex("#0d2c3d")};
    if (name == "crimson") return {Color::hex("#f07a7a"), Color::hex("#a3263a"), Color::hex("#4a0f1c"), kCream, Color::hex("#4a0f1c")};
    if (name == "slate") return {Color::hex("#6c79b0"), Color::hex("#2b335e"), Color::hex("#12152e"), kCream, Color::hex("#12152e")};
    if (name == "cream") return {Color::hex("#fff6df"), Color::hex("#e2cfa5"), Color::hex("#8a6a45"), Color::rgb(115, 67, 56), kCream.withAlpha(0)};
    throw ContentError("unknown button style \"" + name + "\" (amber, teal, crimson, slate, cream)");
}

// Paints a raised panel from back to front: shadow, body, rim and a gloss over the upper part. A
// `shadow` of zero or less leaves the shadow out; otherwise it falls mostly downwards and slightly
// to the right.
void plate(Canvas& c, double x, double y, double w, double h, double radius, const Color& top, const Color& bottom,
           const Color& rim, double shadow) {
    if (shadow > 0) {
        c.roundedRect(x + shadow * 0.3, y + shadow, w, h, radius);
        c.fill(Color{0, 0, 0, 0.35});
    }
    c.roundedRect(x, y, w, h, radius);
    // The final true keeps the path after the fill, so that the stroke below can outline the same
    // shape. The icons use the same pairing.
    c.fillLinear(0, y, 0, y + h, {{0, top}, {1, bottom}}, true);
    // The rim is 4.5% of the shorter side but at least 1.5: a side of 60 gives 2.7, and a side of
    // 20 would give 0.9 and gets 1.5.
    c.stroke(rim, std::max(1.5, std::min(w, h) * 0.045));
    double inset = std::max(2.0, std::min(w, h) * 0.08);
    // The gloss is inset so that it stays clear of the rim, and fades from 38% white to almost
    // nothing.
    c.roundedRect(x + inset, y + inset * 0.6, w - inset * 2, h * 0.42, radius * 0.8);
    c.fillLinear(0, y, 0, y + h * 0.45, {{0, Color{1, 1, 1, 0.38}}, {1, Color{1, 1, 1, 0.02}}});
}

// Caption style whose outline and shadow grow with the text. Size 40 gives an outline of 2.8 and a
// shadow offset of 2.4, while size 20 falls to the lower limit of 1.5 for both.
TextStyle captionText(double size, const Color& fill, const Color& fillBottom) {
    TextStyle t;
    t.size = size;
    t.fill = fill;
    t.fillBottom = fillBottom;
    t.outline = kInk;
    t.outlineWidth = std::max(1.5, size * 0.07);
    t.shadow = Color{0, 0, 0, 0.55};
    t.shadowOffset = std::max(1.5, size * 0.06);
    return t;
}

// Scatters `count` stars over the rectangle. The same seed gives the same sky, as long as the
// order of the random draws below stays as it is.
void starField(Canvas& c, double x, double y, double w, double h, int count, uint64_t seed) {
    Random random(seed);
    for (int i = 0; i < count; ++i) {
        // The power pulls the stars towards the top: a draw of 0.5 lands at about 0.33 of the
        // height.
        double sx = x + random.unit() * w, sy = y + std::pow(random.unit(), 1.6) * h;
        double r = random.range(0.6, 1.9);
        c.circle(sx, sy, r);
        c.fill(kMoon.withAlpha(random.range(0.35, 0.95)));
        // Only the largest stars get a halo, which takes no random draw and so can be changed
        // without moving any star.
        if (r > 1.6) c.glow(sx, sy, r * 5, kMoon.withAlpha(0.25));
    }
}

// Paints the halo first, then the disc over it. The bright centre of the gradient sits up and to
// the left, which makes the disc look round.
void moon(Canvas& c, double cx, double cy, double r) {
    c.glow(cx, cy, r * 3.2, Color::hex("#f4f1d8").withAlpha(0.35));
    c.circle(cx, cy, r);
    c.fillRadial(cx - r * 0.3, cy - r * 0.3, r * 0.1, r * 1.2, {{0, kMoon}, {1, Color::hex("#d9d3a8")}});
    // Each crater is an x offset, a y offset and a radius, all as fractions of the moon's radius:
    // at r = 100 the first sits 30 right and 20 down with radius 18. All three lie inside the
    // disc.
    const double craters[][3] = {{0.3, 0.2, 0.18}, {-0.35, 0.35, 0.12}, {0.05, -0.4, 0.1}};
    for (const auto& k : craters) {
        c.circle(cx + k[0] * r, cy + k[1] * r, k[2] * r);
        c.fill(Color::hex("#c9c295").withAlpha(0.5));
    }
}

namespace {

using IconFn = void (*)(Canvas&, double, double, double);

// Like the other icons, it is laid out around the centre (x, y) in fractions of the size s, with y
// growing downwards. Points stay within about half of s, so that the icon fits its square.
void bolt(Canvas& c, double x, double y, double s) {
    cairo_t* cr = c.cr();
    // The path belongs to the cairo context and would otherwise continue whatever was left there.
    cairo_new_path(cr);
    cairo_move_to(cr, x + 0.10 * s, y - 0.48 * s);
    cairo_line_to(cr, x - 0.28 * s, y + 0.06 * s);
    cairo_line_to(cr, x - 0.02 * s, y + 0.06 * s);
    cairo_line_to(cr, x - 0.12 * s, y + 0.48 * s);
    cairo_line_to(cr, x + 0.30 * s, y - 0.10 * s);
    cairo_line_to(cr, x + 0.04 * s, y - 0.10 * s);
    cairo_close_path(cr);
    // Gradient ends are canvas positions, not fractions of the shape, so they have to move with y.
    c.fillLinear(0, y - s / 2, 0, y + s / 2, {{0, Color::hex("#fff3a0")}, {1, Color::hex("#f0a020")}}, true);
    c.stroke(Color::hex("#5a3208"), s * 0.06);
}

// A dark disc set slightly lower shows as the coin's edge under the lit face, and the inner ring
// and character go on top.
void coin(Canvas& c, double x, double y, double s) {
    c.circle(x, y + s * 0.04, s * 0.44);
    c.fill(Color::hex("#8a5a10"));
    c.circle(x, y, s * 0.44);
    c.fillRadial(x - s * 0.15, y - s * 0.15, s * 0.05, s * 0.55, {{0, Color::hex("#fff2a8")}, {1, Color::hex("#e0a22a")}}, true);
    c.stroke(Color::hex("#6b4208"), s * 0.05);
    c.circle(x, y, s * 0.3);
    c.stroke(Color::hex("#b77b17"), s * 0.04);
    TextStyle t;
    t.size = s * 0.38;
    t.fill = Color::hex("#a86a10");
    c.text("金", x, y, t);
}

void starIcon(Canvas& c, double x, double y, double s) {
    c.star(x, y + s * 0.03, s * 0.5, s * 0.22);
    c.fillLinear(0, y - s / 2, 0, y + s / 2, {{0, Color::hex("#fff6b0")}, {1, Color::hex("#f5a623")}}, true);
    c.stroke(Color::hex("#6b4208"), s * 0.05);
    // A smaller translucent star, shifted up and left, serves as the highlight.
    c.star(x - s * 0.06, y - s * 0.06, s * 0.18, s * 0.08);
    c.fill(Color{1, 1, 1, 0.6});
}

void heart(Canvas& c, double x, double y, double s) {
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    cairo_move_to(cr, x, y + s * 0.42);
    // The two curves mirror each other about x, from the bottom tip to the notch and back. Moving
    // a control point in one needs the same change in the other, or the heart turns lopsided.
    cairo_curve_to(cr, x - s * 0.62, y, x - s * 0.4, y - s * 0.52, x, y - s * 0.2);
    cairo_curve_to(cr, x + s * 0.4, y - s * 0.52, x + s * 0.62, y, x, y + s * 0.42);
    cairo_close_path(cr);
    c.fillLinear(0, y - s / 2, 0, y + s / 2, {{0, Color::hex("#ff8f8f")}, {1, Color::hex("#c0394b")}}, true);
    c.stroke(Color::hex("#4a0f1c"), s * 0.05);
}

void clock(Canvas& c, double x, double y, double s) {
    c.circle(x, y, s * 0.44);
    c.fill(kCream, true);
    c.stroke(kInk, s * 0.07);
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    // Both hands start at the centre as separate strokes of one path: one points to twelve, the
    // other between three and four.
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x, y - s * 0.3);
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x + s * 0.2, y + s * 0.08);
    c.stroke(kInk, s * 0.07);
}

void magnifier(Canvas& c, double x, double y, double s) {
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    // The handle is painted before the lens, so that the lens rim covers the join. On the diagonal
    // the lens edge lies about 0.11 s from the centre and the handle starts at 0.12 s.
    cairo_move_to(cr, x + s * 0.12, y + s * 0.12);
    cairo_line_to(cr, x + s * 0.42, y + s * 0.42);
    c.stroke(Color::hex("#6b3d12"), s * 0.16);
    c.circle(x - s * 0.1, y - s * 0.1, s * 0.3);
    c.fill(Color::hex("#bfe8f0").withAlpha(0.75), true);
    c.stroke(Color::hex("#c9a24a"), s * 0.09);
    c.circle(x - s * 0.18, y - s * 0.18, s * 0.08);
    c.fill(Color{1, 1, 1, 0.8});
}

// The glow goes down first, then the bulb, then the base over both.
void lamp(Canvas& c, double x, double y, double s) {
    c.glow(x, y - s * 0.08, s * 0.5, kGold.withAlpha(0.8));
    c.ellipse(x, y - s * 0.1, s * 0.22, s * 0.26);
    c.fillRadial(x, y - s * 0.15, 0, s * 0.3, {{0, Color::hex("#fffbe0")}, {1, Color::hex("#f5b83b")}}, true);
    c.stroke(Color::hex("#6b4208"), s * 0.04);
    c.rect(x - s * 0.1, y + s * 0.14, s * 0.2, s * 0.14);
    c.fill(Color::hex("#8a8fa8"), true);
    c.stroke(kInk, s * 0.03);
}

// Only builds the path and leaves the painting to the caller. A `dir` of 1 points right and -1
// points left.
void triangleArrow(Canvas& c, double x, double y, double s, double dir) {
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    cairo_move_to(cr, x + dir * s * 0.3, y);
    cairo_line_to(cr, x - dir * s * 0.2, y - s * 0.32);
    cairo_line_to(cr, x - dir * s * 0.2, y + s * 0.32);
    cairo_close_path(cr);
}

void play(Canvas& c, double x, double y, double s) {
    // The triangle's centre of mass lies about 0.03 s left of x, so this small shift makes it look
    // centred.
    triangleArrow(c, x + s * 0.04, y, s, 1);
    c.fill(kCream, true);
    c.stroke(kInk, s * 0.05);
}

void pause(Canvas& c, double x, double y, double s) {
    // The bars mirror each other, from 0.08 s to 0.26 s on either side of x, and are painted
    // together as one path.
    c.roundedRect(x - s * 0.26, y - s * 0.3, s * 0.18, s * 0.6, s * 0.04);
    c.roundedRect(x + s * 0.08, y - s * 0.3, s * 0.18, s * 0.6, s * 0.04);
    c.fill(kCream, true);
    c.stroke(kInk, s * 0.05);
}

void skip(Canvas& c, double x, double y, double s) {
    triangleArrow(c, x - s * 0.14, y, s * 0.8, 1);
    triangleArrow(c, x + s * 0.2, y, s * 0.8, 1);
    c.fill(kCream, true);
    c.stroke(kInk, s * 0.05);
}

void back(Canvas& c, double x, double y, double s) {
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    // Starts at the tip on the left, goes along the upper edge to the tail and returns along the
    // lower edge; the upper and lower points mirror each other about y.
    cairo_move_to(cr, x - s * 0.38, y);
    cairo_line_to(cr, x - s * 0.02, y - s * 0.32);
    cairo_line_to(cr, x - s * 0.02, y - s * 0.13);
    cairo_line_to(cr, x + s * 0.36, y - s * 0.13);
    cairo_line_to(cr, x + s * 0.36, y + s * 0.13);
    cairo_line_to(cr, x - s * 0.02, y + s * 0.13);
    cairo_line_to(cr, x - s * 0.02, y + s * 0.32);
    cairo_close_path(cr);
    c.fill(kCream, true);
    c.stroke(kInk, s * 0.05);
}

void album(Canvas& c, double x, double y, double s) {
    c.roundedRect(x - s * 0.4, y - s * 0.3, s * 0.8, s * 0.6, s * 0.06);
    c.fill(kCream, true);
    c.stroke(kInk, s * 0.05);
    c.rect(x - s * 0.32, y - s * 0.22, s * 0.64, s * 0.44);
    c.fill(Color::hex("#2b4a7a"));
    c.circle(x + s * 0.16, y - s * 0.1, s * 0.07);
    c.fill(kMoon);
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    // The hills start and end on the lower corners of the picture, so these points must move with
    // the rectangle above.
    cairo_move_to(cr, x - s * 0.32, y + s * 0.22);
    cairo_line_to(cr, x - s * 0.1, y - s * 0.04);
    cairo_line_to(cr, x + s * 0.06, y + s * 0.1);
    cairo_line_to(cr, x + s * 0.18, y + s * 0.02);
    cairo_line_to(cr, x + s * 0.32, y + s * 0.22);
    cairo_close_path(cr);
    c.fill(Color::hex("#1d3358"));
}

// Draws the loudspeaker, then either two sound waves or a cross to its right.
void speaker(Canvas& c, double x, double y, double s, bool on) {
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    cairo_move_to(cr, x - s * 0.36, y - s * 0.12);
    cairo_line_to(cr, x - s * 0.18, y - s * 0.12);
    cairo_line_to(cr, x + s * 0.04, y - s * 0.34);
    cairo_line_to(cr, x + s * 0.04, y + s * 0.34);
    cairo_line_to(cr, x - s * 0.18, y + s * 0.12);
    cairo_line_to(cr, x - s * 0.36, y + s * 0.12);
    cairo_close_path(cr);
    c.fill(kCream, true);
    c.stroke(kInk, s * 0.05);
    if (on) {
        for (int i = 1; i <= 2; ++i) {
            // Each wave needs a fresh path, because cairo joins an arc to an existing current
            // point with a straight line. The radii are 0.14 s and 0.28 s, and 0.8 radians either
            // way keep the waves facing right.
            cairo_new_path(cr);
            cairo_arc(cr, x + s * 0.06, y, s * 0.14 * i, -0.8, 0.8);
            c.stroke(kCream, s * 0.07);
        }
    } else {
        cairo_new_path(cr);
        cairo_move_to(cr, x + s * 0.14, y - s * 0.14);
        cairo_line_to(cr, x + s * 0.38, y + s * 0.14);
        cairo_move_to(cr, x + s * 0.38, y - s * 0.14);
        cairo_line_to(cr, x + s * 0.14, y + s * 0.14);
        c.stroke(kCrimson, s * 0.09);
    }
}

// These wrappers give the speaker the four-argument form that the icon table needs.
void soundOn(Canvas& c, double x, double y, double s) { speaker(c, x, y, s, true); }
void soundOff(Canvas& c, double x, double y, double s) { speaker(c, x, y, s, false); }

void save(Canvas& c, double x, double y, double s) {
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    // An arrow pointing down; its tip ends at 0.2 s, just above the tray that starts at 0.26 s.
    cairo_move_to(cr, x, y + s * 0.2);
    cairo_line_to(cr, x - s * 0.26, y - s * 0.06);
    cairo_line_to(cr, x - s * 0.1, y - s * 0.06);
    cairo_line_to(cr, x - s * 0.1, y - s * 0.38);
    cairo_line_to(cr, x + s * 0.1, y - s * 0.38);
    cairo_line_to(cr, x + s * 0.1, y - s * 0.06);
    cairo_line_to(cr, x + s * 0.26, y - s * 0.06);
    cairo_close_path(cr);
    c.fill(kCream, true);
    c.stroke(kInk, s * 0.05);
    c.roundedRect(x - s * 0.36, y + s * 0.26, s * 0.72, s * 0.12, s * 0.04);
    c.fill(kCream, true);
    c.stroke(kInk, s * 0.04);
}

void share(Canvas& c, double x, double y, double s) {
    const double pts[][2] = {{0.24, -0.26}, {-0.24, 0}, {0.24, 0.26}};
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    // The links are stroked before the dots, so that the dots cover their ends.
    cairo_move_to(cr, x + pts[0][0] * s, y + pts[0][1] * s);
    cairo_line_to(cr, x + pts[1][0] * s, y + pts[1][1] * s);
    cairo_line_to(cr, x + pts[2][0] * s, y + pts[2][1] * s);
    c.stroke(kCream, s * 0.07);
    for (const auto& p : pts) {
        c.circle(x + p[0] * s, y + p[1] * s, s * 0.12);
        c.fill(kCream, true);
        c.stroke(kInk, s * 0.04);
    }
}

void lock(Canvas& c, double x, double y, double s) {
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    // With y growing downwards, the angles from pi to 2 pi run over the top and make the shackle.
    // The body is painted later and hides its open ends.
    cairo_arc(cr, x, y - s * 0.08, s * 0.2, M_PI, 2 * M_PI);
    c.stroke(Color::hex("#b9bfd6"), s * 0.09);
    c.roundedRect(x - s * 0.3, y - s * 0.1, s * 0.6, s * 0.46, s * 0.06);
    c.fillLinear(0, y - s * 0.1, 0, y + s * 0.36, {{0, kGold}, {1, Color::hex("#b97a1c")}}, true);
    c.stroke(kInk, s * 0.05);
    c.circle(x, y + s * 0.08, s * 0.06);
    c.fill(kInk);
}

void trophy(Canvas& c, double x, double y, double s) {
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    cairo_move_to(cr, x - s * 0.3, y - s * 0.36);
    cairo_line_to(cr, x + s * 0.3, y - s * 0.36);
    // The two curves mirror each other about x and meet at the bottom of the bowl, where the stem
    // begins.
    cairo_curve_to(cr, x + s * 0.3, y + s * 0.05, x + s * 0.1, y + s * 0.1, x, y + s * 0.1);
    cairo_curve_to(cr, x - s * 0.1, y + s * 0.1, x - s * 0.3, y + s * 0.05, x - s * 0.3, y - s * 0.36);
    cairo_close_path(cr);
    c.fillLinear(0, y - s * 0.36, 0, y + s * 0.1, {{0, Color::hex("#fff2a8")}, {1, Color::hex("#e0a22a")}}, true);
    c.stroke(Color::hex("#6b4208"), s * 0.05);
    // The stem reaches 0.02 s into the foot, so no gap shows between them.
    c.rect(x - s * 0.06, y + s * 0.1, s * 0.12, s * 0.18);
    c.roundedRect(x - s * 0.22, y + s * 0.26, s * 0.44, s * 0.12, s * 0.03);
    c.fill(Color::hex("#c98a22"), true);
    c.stroke(Color::hex("#6b4208"), s * 0.04);
}

void flame(Canvas& c, double x, double y, double s) {
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    cairo_move_to(cr, x, y - s * 0.46);
    // The first curve runs down the right side; the next two come back up the left with a notch
    // between them, so the flame is deliberately uneven.
    cairo_curve_to(cr, x + s * 0.42, y - s * 0.1, x + s * 0.3, y + s * 0.42, x, y + s * 0.42);
    cairo_curve_to(cr, x - s * 0.3, y + s * 0.42, x - s * 0.42, y, x - s * 0.1, y - s * 0.2);
    cairo_curve_to(cr, x - s * 0.08, y - s * 0.02, x + s * 0.02, y - s * 0.2, x, y - s * 0.46);
    cairo_close_path(cr);
    c.fillLinear(0, y - s / 2, 0, y + s / 2, {{0, Color::hex("#ffe27a")}, {1, Color::hex("#e8452c")}}, true);
    c.stroke(Color::hex("#5a1208"), s * 0.05);
}

void ghostIcon(Canvas& c, double x, double y, double s) {
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    // The arc runs over the head from left to right, so the path continues down the right side.
    cairo_arc(cr, x, y - s * 0.08, s * 0.3, M_PI, 2 * M_PI);
    cairo_line_to(cr, x + s * 0.3, y + s * 0.38);
    for (int i = 0; i < 3; ++i) {
        // Cuts the hem from right to left in three notches 0.2 s wide. For i = 0 the notch is at
        // +0.2 s and its end at +0.1 s; for i = 2 they are at -0.2 s and -0.3 s, exactly below the
        // left side, which closing the path then draws.
        double x0 = x + s * 0.3 - (i + 0.5) * s * 0.2;
        cairo_line_to(cr, x0, y + s * 0.26);
        cairo_line_to(cr, x0 - s * 0.1, y + s * 0.38);
    }
    cairo_close_path(cr);
    c.fill(Color::hex("#e8f6ff"), true);
    c.stroke(Color::hex("#3a5a7a"), s * 0.05);
    c.ellipse(x - s * 0.1, y - s * 0.1, s * 0.05, s * 0.08);
    c.ellipse(x + s * 0.1, y - s * 0.1, s * 0.05, s * 0.08);
    c.fill(kInk);
}

// Maps the names used to ask for an icon to their painters. A new icon needs the four-argument
// form and an entry here; hasIcon and icon both read this table.
const std::map<std::string, IconFn>& icons() {
    static const std::map<std::string, IconFn> table = {
        {"bolt", bolt},       {"coin", coin},         {"star", starIcon},   {"heart", heart},
        {"clock", clock},     {"magnifier", magnifier}, {"lamp", lamp},     {"play", play},
        {"pause", pause},     {"skip", skip},         {"back", back},       {"album", album},
        {"sound-on", soundOn}, {"sound-off", soundOff}, {"save", save},     {"share", share},
        {"lock", lock},       {"trophy", trophy},     {"flame", flame},     {"ghost", ghostIcon},
    };
    return table;
}

}  // namespace

bool hasIcon(const std::string& name) { return icons().count(name) != 0; }

// Paints the named icon centred on (cx, cy). An unknown name throws without a file or line, which
// makeArt adds when the call comes from a drawer; hasIcon tests a name without throwing.
void icon(Canvas& c, const std::string& name, double cx, double cy, double size) {
    auto it = icons().find(name);
    if (it == icons().end()) throw ContentError("unknown icon \"" + name + "\"");
    it->second(c, cx, cy, size);
}

}  // namespace rvc::style
