/*
 * Paints rooms and night exteriors from a place name and a seed. paintPlace seeds one Random,
 * looks the name up in two lists and hands the canvas to paintRoom or paintOutside, which lay down
 * the walls or the sky, add furniture or buildings on top, and end with a vignette. The helpers
 * that vary their drawing share that one generator, so the order and number of draws are part of
 * the picture: an extra draw changes the random details after it. Furniture that can hold objects
 * also appends a Surface to a shared list, which paintPlace returns.
 */
#include "ScenePainter.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "ArtStyle.h"
#include "ContentError.h"
#include "Random.h"

namespace rvc {

namespace {

using namespace style;

// Stars, moon and clouds are painted in that order, so the moon hides stars and the clouds can
// veil the moon. Without the moon two draws are skipped, which moves the clouds for the same seed.
void nightSky(Canvas& c, double horizon, Random& random, bool withMoon = true) {
    double w = c.width();
    c.rect(0, 0, w, horizon);
    c.fillLinear(0, 0, 0, horizon, {{0, Color::hex("#060818")}, {0.6, Color::hex("#1a2150")}, {1, Color::hex("#3b3a6e")}});
    // One star for 6000 square pixels: 1200 by 500 gives 100. The star field gets a single number
    // as its own seed, so the star count does not disturb the draws that follow.
    starField(c, 0, 0, w, horizon * 0.8, static_cast<int>(w * horizon / 6000), random.next());
    if (withMoon) moon(c, w * random.range(0.62, 0.86), horizon * random.range(0.18, 0.32), std::min(w, horizon) * 0.07);
    for (int i = 0; i < 4; ++i) {
        double cy = horizon * random.range(0.15, 0.6), cx = random.range(0, w);
        c.ellipse(cx, cy, w * random.range(0.12, 0.25), horizon * 0.03);
        c.fill(Color::hex("#8a8fc0").withAlpha(0.10));
    }
}

// Buildings from `top` range down to `base`, with lit windows.
void skyline(Canvas& c, double base, double minH, double maxH, const Color& body, double lit, Random& random,
             double windowScale = 1.0) {
    // Starts up to 40 pixels left of the canvas, so that the first building is usually cut by the
    // edge instead of lining up with it.
    double w = c.width(), x = -random.range(0, 40);
    while (x < w) {
        double bw = random.range(w * 0.05, w * 0.11), bh = random.range(minH, maxH);
        double top = base - bh;
        // Two pixels deeper than the base, so that no sky shows between the buildings and the
        // ground the callers paint afterwards.
        c.rect(x, top, bw, bh + 2);
        c.fill(body);
        if (random.chance(0.3)) {
            c.rect(x + bw * 0.3, top - bh * 0.08, bw * 0.12, bh * 0.08);
            c.fill(body);
        }
        if (random.chance(0.25)) {
            cairo_t* cr = c.cr();
            cairo_new_path(cr);
            cairo_move_to(cr, x - 2, top);
            cairo_line_to(cr, x + bw / 2, top - bw * 0.35);
            cairo_line_to(cr, x + bw + 2, top);
            cairo_close_path(cr);
            c.fill(body);
        }
        double ww = 7 * windowScale, wh = 10 * windowScale;
        // The window grid keeps clear of the building's edges. At scale 1, windows of 7 by 10
        // repeat every 14 across and 20 down, the last column ending at least 3 pixels before the
        // wall does. windowScale must be above zero, or the steps would not advance.
        for (double wy = top + 10 * windowScale; wy < base - 14 * windowScale; wy += 20 * windowScale) {
            for (double wx = x + 6 * windowScale; wx < x + bw - 10 * windowScale; wx += 14 * windowScale) {
                // lit is the chance for each single window. A dark one costs one draw and a lit
                // one more, so changing lit also reshapes the buildings that follow.
                if (!random.chance(lit)) continue;
                c.rect(wx, wy, ww, wh);
                c.fill(random.chance(0.8) ? kGold.withAlpha(random.range(0.55, 0.95))
                                          : Color::hex("#9fd8ff").withAlpha(0.7));
            }
        }
        x += bw + random.range(0, w * 0.012);
    }
}

// All measures are set for a lamp 300 high and scaled by s; at height 150 the post is 4 wide
// instead of 8. base is the foot, and the lamp head reaches 10 * s above base - height.
void streetLamp(Canvas& c, double x, double base, double height) {
    double s = height / 300;
    c.rect(x - 4 * s, base - height, 8 * s, height);
    c.fill(Color::hex("#15172a"));
    c.rect(x - 12 * s, base - 10 * s, 24 * s, 10 * s);
    c.fill(Color::hex("#15172a"));
    // The halo goes before the lamp head, which would otherwise be tinted by it.
    c.glow(x, base - height + 6 * s, 140 * s, kGold.withAlpha(0.45));
    c.roundedRect(x - 14 * s, base - height - 10 * s, 28 * s, 30 * s, 5 * s);
    c.fill(Color::hex("#fff2c0"), true);
    c.stroke(Color::hex("#15172a"), 4 * s);
    c.ellipse(x, base + 2, 90 * s, 12 * s);
    c.fill(kGold.withAlpha(0.18));
}

// The band is transparent at both ends and reaches alpha only in the middle, so it shows no edge.
void fog(Canvas& c, double y, double height, double alpha) {
    c.rect(0, y, c.width(), height);
    c.fillLinear(0, y, 0, y + height, {{0, Color::hex("#9aa3d6").withAlpha(0)}, {0.5, Color::hex("#9aa3d6").withAlpha(alpha)}, {1, Color::hex("#9aa3d6").withAlpha(0)}});
}

void vignette(Canvas& c, double strength = 0.55) {
    double w = c.width(), h = c.height();
    c.rect(0, 0, w, h);
    // Clear inside 0.35 of the shorter side, full strength at 0.6 of the diagonal. The corners lie
    // at half the diagonal, so they stay below full strength: on 800 by 600 the radii are 210 and
    // 600, and a corner at 500 gets about three quarters of it.
    c.fillRadial(w / 2, h / 2, std::min(w, h) * 0.35, std::hypot(w, h) * 0.6,
                 {{0, Color{0, 0, 0, 0}}, {1, Color{0, 0, 0, strength}}});
}

// --- interiors -------------------------------------------------------------------------

struct Room {
    double w, h, floor;  // floor: the y where the wall meets the floor
    // Both pointers are borrowed from paintPlace's locals and are valid only while the room is
    // being painted.
    Random* random;
    bool clear;  // keep shelves and tables free for hidden objects
    // Filled by the furniture as it is painted; each entry holds the left x, the right x and the y
    // on which objects stand.
    std::vector<Surface>* surfaces;
};

// Lays the wall, its panelling and the floor over the whole canvas, so it has to run before any
// furniture.
void roomShell(Canvas& c, Room& room, const Color& wall, const Color& floorColor) {
    double w = room.w, h = room.h, f = room.floor;
    c.rect(0, 0, w, f);
    c.fillLinear(0, 0, 0, f, {{0, wall.shade(-0.45)}, {1, wall}});
    // Wallpaper stripes and a wainscot.
    for (double x = 0; x < w; x += w / 28) {
        c.rect(x, 0, w / 56, f * 0.72);
        c.fill(wall.shade(0.08).withAlpha(0.35));
    }
    c.rect(0, f * 0.72, w, f * 0.28);
    c.fillLinear(0, f * 0.72, 0, f, {{0, wall.shade(-0.35)}, {1, wall.shade(-0.55)}});
    c.rect(0, f * 0.72, w, 6);
    c.fill(Color::hex("#c9a26a").withAlpha(0.6));
    c.rect(0, f, w, h - f);
    c.fillLinear(0, f, 0, h, {{0, floorColor.shade(-0.25)}, {1, floorColor}});
    // The board lines spread eight times as wide at the front as at the wall, which gives the
    // floor its depth: with w = 1000 the first line right of the middle runs from x = 520 to 660.
    // The outer ones leave the canvas on the way.
    for (int i = -12; i <= 12; ++i) c.line(w / 2 + i * w * 0.02, f, w / 2 + i * w * 0.16, h, floorColor.shade(-0.45).withAlpha(0.6), 2);
    // The gaps grow towards the viewer: the lines lie 20, 45 and 78.75 below the wall's foot, and
    // so on. The constant 18 keeps the step well above zero.
    for (double y = f + 20; y < h; y += (y - f) * 0.35 + 18) c.line(0, y, w, y, floorColor.shade(-0.4).withAlpha(0.4), 1.5);
    // The floor itself can hold objects, on a line a quarter of its depth above the bottom edge: h
    // = 1000 and f = 680 give y = 920. It is the first surface of each room.
    room.surfaces->push_back({w * 0.04, w * 0.96, h - (h - f) * 0.25});
}

// x, y, ww and wh describe the glass alone; the frame reaches 10 pixels further, and curtains and
// rail 50 at the sides, so callers must leave room around it.
void window(Canvas& c, double x, double y, double ww, double wh, Random& random) {
    c.rect(x - 10, y - 10, ww + 20, wh + 20);
    c.fill(Color::hex("#3b2a20"));
    c.rect(x, y, ww, wh);
    c.fillLinear(0, y, 0, y + wh, {{0, Color::hex("#070a1e")}, {1, Color::hex("#2a2f66")}});
    starField(c, x, y, ww, wh * 0.6, static_cast<int>(ww * wh / 1800), random.next());
    moon(c, x + ww * 0.68, y + wh * 0.28, std::min(ww, wh) * 0.11);
    cairo_t* cr = c.cr();
    // The last building may run past the glass, so the view is clipped to it. The restore below
    // must stay paired with this save, or all later painting would be confined to the window.
    cairo_save(cr);
    cairo_rectangle(cr, x, y, ww, wh);
    cairo_clip(cr);
    double base = y + wh;
    double bx = x;
    while (bx < x + ww) {
        double bw = random.range(ww * 0.1, ww * 0.22), bh = random.range(wh * 0.15, wh * 0.45);
        c.rect(bx, base - bh, bw, bh);
        c.fill(Color::hex("#0c0f26"));
        for (double wy = base - bh + 6; wy < base - 6; wy += 12)
            for (double wx = bx + 4; wx < bx + bw - 6; wx += 9)
                if (random.chance(0.3)) {
                    c.rect(wx, wy, 4, 6);
                    c.fill(kGold.withAlpha(0.8));
                }
        bx += bw + 3;
    }
    cairo_restore(cr);
    // The bars come after the view and before the curtains, so they lie over the sky but under the
    // cloth.
    c.line(x + ww / 2, y, x + ww / 2, y + wh, Color::hex("#3b2a20"), 8);
    c.line(x, y + wh / 2, x + ww, y + wh / 2, Color::hex("#3b2a20"), 8);
    // Curtains.
    for (int side : {0, 1}) {
        // Both curtains hang 30 pixels outside the glass: with ww = 300 each is 54 wide, the left
        // one from x - 30 to x + 24, the right one from x + 276 to x + 330.
        double cx = side == 0 ? x - 30 : x + ww - ww * 0.18 + 30;
        c.rect(cx, y - 30, ww * 0.18, wh + 60);
        c.fillLinear(cx, 0, cx + ww * 0.18, 0, {{0, Color::hex("#5a1a2a")}, {0.5, Color::hex("#8a2a3c")}, {1, Color::hex("#4a1422")}});
    }
    c.rect(x - 50, y - 40, ww + 100, 14);
    c.fill(Color::hex("#2a1a12"));
}

// Fills the span from x0 to x1 with upright books standing on base, now and then a leaning one.
// Heights vary between 0.6 of maxH and maxH, so the caller keeps books inside a compartment
// through maxH.
void books(Canvas& c, double x0, double x1, double base, double maxH, Random& random) {
    double x = x0;
    while (x < x1 - 10) {
        double bw = random.range(10, 22), bh = random.range(maxH * 0.6, maxH);
        // A book that no longer fits ends the row, so the shelf may close with a gap; trying
        // narrower ones would cost further draws.
        if (x + bw > x1) break;
        Color col = Color::hsv(random.range(0, 360), random.range(0.35, 0.7), random.range(0.35, 0.75));
        if (random.chance(0.12)) {
            // A leaning book.
            cairo_t* cr = c.cr();
            // The book is drawn at the origin and turned about its lower left corner. The restore
            // must come before the continue, or the turn would carry over to the following books.
            cairo_save(cr);
            cairo_translate(cr, x, base);
            cairo_rotate(cr, -0.25);
            c.rect(0, -bh, bw, bh);
            c.fill(col, true);
            c.stroke(col.shade(-0.5), 1.5);
            cairo_restore(cr);
            x += bw + bh * 0.25;
            continue;
        }
        c.rect(x, base - bh, bw, bh);
        c.fill(col, true);
        c.stroke(col.shade(-0.5), 1.5);
        c.rect(x + 2, base - bh * 0.8, bw - 4, 3);
        c.fill(kGold.withAlpha(0.6));
        x += bw + 1;
    }
}

void bookshelf(Canvas& c, Room& room, double x, double y, double sw, double sh, int levels) {
    Color wood = Color::hex("#5b3a24");
    c.rect(x, y, sw, sh);
    c.fill(wood.shade(-0.35), true);
    c.stroke(Color::hex("#1e120a"), 4);
    // sh is shared out evenly. Each compartment's board starts 10 pixels above the compartment's
    // lower end, and base is the top of that board, on which books and hidden objects stand.
    double level = sh / levels;
    for (int i = 0; i < levels; ++i) {
        double base = y + level * (i + 1) - 10;
        c.rect(x + 12, y + level * i + 8, sw - 24, level - 16);
        c.fill(Color::hex("#24160d"));
        // With clear set, books stand only at the two ends and the middle half is offered as a
        // surface. For sw = 400 the books take 16 to 104 and 312 to 384 from the left side, and
        // objects 104 to 304. The two layouts use different numbers of draws, so what is painted
        // later may differ for the same seed.
        if (room.clear) {
            books(c, x + 16, x + 16 + sw * 0.22, base, level * 0.7, *room.random);
            books(c, x + sw * 0.78, x + sw - 16, base, level * 0.7, *room.random);
            room.surfaces->push_back({x + sw * 0.26, x + sw * 0.76, base});
        } else {
            books(c, x + 16, x + sw - 16, base, level * 0.75, *room.random);
        }
        c.rect(x + 6, base, sw - 12, 12);
        c.fill(wood.shade(0.1), true);
        c.stroke(Color::hex("#1e120a"), 2);
    }
}

// y is not the top of the table: the slab runs from y - 18 to y + 8, and the legs end at y + th.
// Things put on the table, like the desk lamps below, therefore take y - 18 as their base.
void table(Canvas& c, Room& room, double x, double y, double tw, double th) {
    Color wood = Color::hex("#6a4328");
    c.rect(x + tw * 0.06, y, tw * 0.05, th);
    c.rect(x + tw * 0.89, y, tw * 0.05, th);
    c.fill(wood.shade(-0.4));
    c.roundedRect(x, y - 18, tw, 26, 6);
    c.fillLinear(0, y - 18, 0, y + 8, {{0, wood.shade(0.2)}, {1, wood.shade(-0.2)}}, true);
    c.stroke(Color::hex("#1e120a"), 3);
    c.rect(x + 10, y + 8, tw - 20, th * 0.25);
    c.fill(wood.shade(-0.25), true);
    c.stroke(Color::hex("#1e120a"), 2);
    c.circle(x + tw / 2, y + 8 + th * 0.12, 5);
    c.fill(kGold);
    // Twelve pixels are kept free at each end, so that objects do not hang over the rounded
    // corners.
    room.surfaces->push_back({x + 12, x + tw - 12, y - 18});
}

// A plank on brackets, for a few objects against the wall.
void wallShelf(Canvas& c, Room& room, double x0, double x1, double y) {
    Color wood = Color::hex("#6a4328");
    // A bracket extends 10 pixels to the right of bx, so these two starts leave the same 20 pixels
    // to either end of the plank. The plank is painted afterwards and covers their upper edges.
    for (double bx : {x0 + 20, x1 - 30}) {
        cairo_t* cr = c.cr();
        cairo_new_path(cr);
        cairo_move_to(cr, bx, y + 10);
        cairo_line_to(cr, bx + 10, y + 10);
        cairo_line_to(cr, bx + 10, y + 40);
        cairo_close_path(cr);
        c.fill(wood.shade(-0.4), true);
        c.stroke(kInk, 2);
    }
    c.rect(x0, y, x1 - x0, 12);
    c.fill(wood.shade(0.1), true);
    c.stroke(Color::hex("#1e120a"), 2);
    room.surfaces->push_back({x0 + 8, x1 - 8, y});
}

// base is the surface the lamp stands on, and s about its height. The pole leans to x + s * 0.1,
// which is also the middle of the shade and of the lit opening; move the three together.
void deskLamp(Canvas& c, double x, double base, double s) {
    c.glow(x, base - s * 0.7, s * 2.2, kGold.withAlpha(0.35));
    c.ellipse(x, base - 4, s * 0.35, s * 0.08);
    c.fill(Color::hex("#2a2a38"));
    c.line(x, base - 4, x + s * 0.1, base - s * 0.6, Color::hex("#2a2a38"), s * 0.06);
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    cairo_move_to(cr, x - s * 0.25, base - s * 0.55);
    cairo_line_to(cr, x + s * 0.45, base - s * 0.55);
    cairo_line_to(cr, x + s * 0.22, base - s * 0.95);
    cairo_line_to(cr, x - s * 0.02, base - s * 0.95);
    cairo_close_path(cr);
    c.fill(Color::hex("#2f6b4f"), true);
    c.stroke(Color::hex("#12281e"), 3);
    c.ellipse(x + s * 0.1, base - s * 0.55, s * 0.3, s * 0.05);
    c.fill(Color::hex("#fff2c0"));
}

void painting(Canvas& c, double x, double y, double pw, double ph, Random& random) {
    c.rect(x - 12, y - 12, pw + 24, ph + 24);
    c.fillLinear(0, y - 12, 0, y + ph + 12, {{0, Color::hex("#d9a84a")}, {1, Color::hex("#7a5218")}}, true);
    c.stroke(Color::hex("#3a240a"), 3);
    c.rect(x, y, pw, ph);
    // Landscape or portrait, decided by one draw. Neither branch draws again, so the choice leaves
    // the rest of the room unchanged.
    if (random.chance(0.5)) {
        c.fillLinear(0, y, 0, y + ph, {{0, Color::hex("#2c3a6a")}, {1, Color::hex("#6a5a4a")}});
        cairo_t* cr = c.cr();
        cairo_new_path(cr);
        cairo_move_to(cr, x, y + ph * 0.7);
        cairo_curve_to(cr, x + pw * 0.3, y + ph * 0.4, x + pw * 0.6, y + ph * 0.8, x + pw, y + ph * 0.5);
        cairo_line_to(cr, x + pw, y + ph);
        cairo_line_to(cr, x, y + ph);
        cairo_close_path(cr);
        c.fill(Color::hex("#2a3a2a"));
        // The moon is painted after the hill, so it stays whole even where the two meet.
        c.circle(x + pw * 0.7, y + ph * 0.3, std::min(pw, ph) * 0.1);
        c.fill(kMoon.withAlpha(0.9));
    } else {
        // A portrait: a dark figure with a pale face.
        c.fillLinear(0, y, 0, y + ph, {{0, Color::hex("#3a2a3a")}, {1, Color::hex("#1a1420")}});
        c.ellipse(x + pw / 2, y + ph * 0.4, pw * 0.16, ph * 0.16);
        c.fill(Color::hex("#e8c8a8"));
        c.ellipse(x + pw / 2, y + ph * 0.95, pw * 0.36, ph * 0.36);
        c.fill(Color::hex("#14101c"));
        c.ellipse(x + pw / 2, y + ph * 0.28, pw * 0.2, ph * 0.1);
        c.fill(Color::hex("#2a1a14"));
    }
}

void wallClock(Canvas& c, double x, double y, double r) {
    c.circle(x, y, r);
    c.fill(Color::hex("#5b3a24"), true);
    c.stroke(Color::hex("#1e120a"), 4);
    c.circle(x, y, r * 0.82);
    c.fill(kCream);
    for (int i = 0; i < 12; ++i) {
        // Steps of 30 degrees, beginning at three o'clock. The marks run from 0.68 to 0.76 of the
        // radius, just inside the dial's 0.82.
        double a = i * M_PI / 6;
        c.line(x + std::cos(a) * r * 0.68, y + std::sin(a) * r * 0.68, x + std::cos(a) * r * 0.76, y + std::sin(a) * r * 0.76, kInk, 2);
    }
    // The hands have fixed offsets, so each clock painted by this function shows the same time.
    c.line(x, y, x + r * 0.1, y - r * 0.55, kInk, 3);
    c.line(x, y, x + r * 0.45, y + r * 0.2, kInk, 2.5);
}

// base is the hearth line and fh the height up to the mantel, which adds 20 pixels above and to
// both sides. The mantel becomes a surface only when a room is passed; with null nothing is
// recorded.
void fireplace(Canvas& c, double x, double base, double fw, double fh, Room* room = nullptr) {
    c.rect(x, base - fh, fw, fh);
    c.fill(Color::hex("#6b6470"), true);
    c.stroke(Color::hex("#24202a"), 4);
    // Brick rows run past the right side, so they are clipped to the chimney; the clip must be
    // lifted before the mantel, which is wider.
    cairo_save(c.cr());
    cairo_rectangle(c.cr(), x, base - fh, fw, fh);
    cairo_clip(c.cr());
    for (double yy = base - fh + 20; yy < base; yy += 24)
        for (double xx = x + ((static_cast<int>(yy) / 24) % 2) * 20; xx < x + fw; xx += 40) {
            c.rect(xx, yy, 38, 22);
            c.stroke(Color::hex("#4a4450"), 1.5);
        }
    cairo_restore(c.cr());
    c.rect(x - 20, base - fh - 20, fw + 40, 24);
    c.fill(Color::hex("#3b2a20"), true);
    c.stroke(Color::hex("#1e120a"), 3);
    if (room) room->surfaces->push_back({x - 10, x + fw + 10, base - fh - 20});
    double ox = x + fw * 0.2, ow = fw * 0.6, oh = fh * 0.6;
    c.rect(ox, base - oh, ow, oh);
    c.fill(Color::hex("#120a08"));
    c.glow(ox + ow / 2, base - oh * 0.25, ow * 0.7, Color::hex("#ff8a3a").withAlpha(0.7));
    // Five flames over the glow, with tips at 0.45 and 0.55 of the opening's height in turn, so
    // none reaches its upper edge.
    for (int i = 0; i < 5; ++i) {
        double fx = ox + ow * (0.2 + i * 0.15);
        cairo_t* cr = c.cr();
        cairo_new_path(cr);
        cairo_move_to(cr, fx - 18, base - 8);
        cairo_curve_to(cr, fx - 14, base - oh * 0.4, fx + 4, base - oh * 0.35, fx, base - oh * (0.45 + 0.1 * (i % 2)));
        cairo_curve_to(cr, fx + 10, base - oh * 0.3, fx + 18, base - oh * 0.2, fx + 18, base - 8);
        cairo_close_path(cr);
        c.fillLinear(0, base - oh * 0.5, 0, base, {{0, Color::hex("#ffe27a")}, {1, Color::hex("#e8452c")}});
    }
}

void armchair(Canvas& c, double x, double base, double s, const Color& color) {
    // The back is painted first and the seat over its lower part; the feet fill the last 0.15 of s
    // down to base. The seat is wider than s by 0.12 on each side.
    c.roundedRect(x, base - s * 1.1, s, s * 0.8, s * 0.2);
    c.fill(color.shade(-0.2), true);
    c.stroke(kInk, 3);
    c.roundedRect(x - s * 0.12, base - s * 0.6, s * 1.24, s * 0.45, s * 0.12);
    c.fill(color, true);
    c.stroke(kInk, 3);
    c.rect(x + s * 0.05, base - s * 0.15, s * 0.08, s * 0.15);
    c.rect(x + s * 0.87, base - s * 0.15, s * 0.08, s * 0.15);
    c.fill(kInk);
}

void rug(Canvas& c, double cx, double cy, double rx, double ry) {
    c.ellipse(cx, cy, rx, ry);
    c.fill(Color::hex("#6a1e2e"), true);
    c.stroke(Color::hex("#c9a24a"), 6);
    c.ellipse(cx, cy, rx * 0.7, ry * 0.7);
    c.stroke(Color::hex("#c9a24a").withAlpha(0.6), 3);
}

// base is the foot of the cabinet, unlike the table's y. Its top, at base - ch, is the surface for
// objects.
void cabinet(Canvas& c, Room& room, double x, double base, double cw, double ch) {
    c.rect(x, base - ch, cw, ch);
    c.fillLinear(x, 0, x + cw, 0, {{0, Color::hex("#4a4f66")}, {1, Color::hex("#2a2e40")}}, true);
    c.stroke(kInk, 3);
    int drawers = 4;
    for (int i = 0; i < drawers; ++i) {
        // The drawers share the height less a margin of 10 above and below: ch = 220 gives a pitch
        // of 50 and fronts 42 high, starting at 10, 60, 110 and 160.
        double dy = base - ch + 10 + i * (ch - 20) / drawers;
        c.rect(x + 10, dy, cw - 20, (ch - 20) / drawers - 8);
        c.stroke(kInk.withAlpha(0.8), 2);
        c.roundedRect(x + cw / 2 - 16, dy + 12, 32, 8, 3);
        c.fill(Color::hex("#c9c9d6"));
    }
    room.surfaces->push_back({x + 6, x + cw - 6, base - ch});
}

void corkBoard(Canvas& c, double x, double y, double bw, double bh, Random& random) {
    c.rect(x, y, bw, bh);
    c.fill(Color::hex("#a0764a"), true);
    c.stroke(Color::hex("#3a240a"), 8);
    // Pins are gathered while the notes are painted; threads and pin heads follow in loops of
    // their own, so that no later note covers them.
    std::vector<std::pair<double, double>> pins;
    for (int i = 0; i < 7; ++i) {
        // A note is 90 by 70, and these limits keep it 20 pixels inside the board on all sides.
        // The board must therefore be at least 130 wide and 110 high, or the ranges turn around.
        double nx = x + random.range(20, bw - 110), ny = y + random.range(20, bh - 90);
        c.rect(nx, ny, 90, 70);
        c.fill(i % 3 == 0 ? Color::hex("#f4e9c8") : i % 3 == 1 ? Color::hex("#e8e0d0") : Color::hex("#d8e6f0"));
        for (int l = 0; l < 4; ++l) c.line(nx + 10, ny + 16 + l * 12, nx + 80 - (l % 2) * 20, ny + 16 + l * 12, Color{0.2, 0.2, 0.3, 0.5}, 2);
        pins.push_back({nx + 45, ny + 6});
    }
    // Starts at the second pin, as each thread leads back to the one before: seven notes, six
    // threads.
    for (size_t i = 1; i < pins.size(); ++i)
        c.line(pins[i - 1].first, pins[i - 1].second, pins[i].first, pins[i].second, kCrimson, 2.5);
    for (auto& p : pins) {
        c.circle(p.first, p.second, 6);
        c.fill(kCrimson);
    }
}

void chandelier(Canvas& c, double x, double y, double s) {
    c.line(x, 0, x, y, Color::hex("#3a3020"), 4);
    c.glow(x, y + s * 0.3, s * 2, kGold.withAlpha(0.35));
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    cairo_move_to(cr, x - s, y + s * 0.2);
    cairo_curve_to(cr, x - s * 0.6, y + s * 0.6, x + s * 0.6, y + s * 0.6, x + s, y + s * 0.2);
    c.stroke(Color::hex("#c9a24a"), 5);
    // Five candles around the middle. Each step outwards raises them by 4 pixels, so the outer
    // pair stands 8 higher, following the upturned arms.
    for (int i = -2; i <= 2; ++i) {
        double cx = x + i * s * 0.45;
        c.rect(cx - 4, y + s * 0.05 - std::abs(i) * 4, 8, 22);
        c.fill(kCream);
        c.glow(cx, y + s * 0.02 - std::abs(i) * 4, 16, kGold);
    }
}

void staircase(Canvas& c, double x, double base, double sw, double sh) {
    int steps = 10;
    for (int i = 0; i < steps; ++i) {
        // Each step reaches from its own front edge to the right end, so the stack forms a solid
        // flight. With sw = 400 and sh = 200, step 3 starts at x + 120, is 280 wide and has its
        // top 80 above base.
        double sx = x + i * sw / steps, sy = base - (i + 1) * sh / steps;
        c.rect(sx, sy, sw - i * sw / steps, sh / steps);
        c.fill(Color::hex("#4a2a1e").shade(i * 0.02), true);
        c.stroke(Color::hex("#1e120a"), 2);
    }
    c.line(x, base - sh * 0.35, x + sw, base - sh * 1.3, Color::hex("#2a1a12"), 8);
    for (int i = 0; i < steps; i += 2) {
        double sx = x + i * sw / steps + 10;
        // The post's upper end must lie on the rail. The rail climbs from 0.35 to 1.3 of sh over
        // the full width, hence the 0.95 in this formula; change the two lines together.
        c.line(sx, base - (i + 1) * sh / steps, sx, base - sh * 0.35 - (sx - x) / sw * sh * 0.95, Color::hex("#2a1a12"), 4);
    }
}

void barCounter(Canvas& c, Room& room, double base) {
    double w = room.w;
    double shelfTop = room.floor * 0.3;
    for (int s = 0; s < 2; ++s) {
        double y = shelfTop + s * room.floor * 0.2;
        c.rect(w * 0.15, y, w * 0.7, 10);
        c.fill(Color::hex("#3b2a20"));
        // Three draws for a bottle and one bottle for 34 pixels, so the width of the canvas
        // decides how far the generator advances.
        for (double x = w * 0.17; x < w * 0.83; x += 34) {
            Color glass = Color::hsv(room.random->range(80, 200), 0.5, room.random->range(0.4, 0.8)).withAlpha(0.85);
            double bh = room.random->range(50, 80);
            c.roundedRect(x, y - bh, 18, bh, 6);
            c.fill(glass, true);
            c.stroke(kInk, 1.5);
            c.rect(x + 5, y - bh - 14, 8, 16);
            c.fill(glass.shade(-0.3));
        }
    }
    // Painted after the shelves, so the counter stands in front of them. With h = 1000 and base =
    // 920 it begins at 700, and its plate, the only surface added here, lies at 684.
    double top = base - room.h * 0.22;
    c.rect(0, top, w, base - top);
    c.fillLinear(0, top, 0, base, {{0, Color::hex("#5b3220")}, {1, Color::hex("#2a160c")}}, true);
    c.stroke(kInk, 3);
    c.rect(0, top - 16, w, 20);
    c.fill(Color::hex("#7a4a2a"), true);
    c.stroke(kInk, 2);
    room.surfaces->push_back({w * 0.05, w * 0.95, top - 16});
}

void paintRoom(Canvas& c, const std::string& place, Random& random, bool clear,
               std::vector<Surface>& surfaces) {
    double w = c.width(), h = c.height();
    // The wall ends at 0.68 of the height. Furniture below is placed from this line: a larger
    // offset from f puts a piece further to the front.
    Room room{w, h, h * 0.68, &random, clear, &surfaces};
    Color wall = place == "office"   ? Color::hex("#2d3a5a")
                 : place == "study"  ? Color::hex("#3a2a4a")
                 : place == "hall"   ? Color::hex("#4a2a34")
                 : place == "bar"    ? Color::hex("#3a2a24")
                 : place == "police" ? Color::hex("#2a3a44")
                                     : Color::hex("#33304a");
    roomShell(c, room, wall, Color::hex("#5a3a28"));
    double f = room.floor;
    if (place == "office") {
        window(c, w * 0.56, f * 0.14, w * 0.3, f * 0.42, random);
        cabinet(c, room, w * 0.06, f + h * 0.02, w * 0.14, f * 0.55);
        table(c, room, w * 0.3, f + h * 0.12, w * 0.36, h * 0.2);
        // With clear set the desk stays empty, because the table has just been listed as a surface
        // for hidden objects.
        if (!clear) {
            deskLamp(c, w * 0.36, f + h * 0.12 - 18, h * 0.14);
            c.rect(w * 0.48, f + h * 0.12 - 30, w * 0.09, 12);
            c.fill(kPaper);
        }
        wallClock(c, w * 0.4, f * 0.28, h * 0.06);
        painting(c, w * 0.9, f * 0.2, w * 0.06, f * 0.2, random);
    } else if (place == "study" || place == "library") {
        // Shelves repeat every 0.22 of the width. Two end at 0.45 and leave room for the study's
        // fireplace at 0.5; a third ends at 0.67, just before the library's window at 0.72.
        int shelves = place == "library" ? 3 : 2;
        for (int i = 0; i < shelves; ++i)
            bookshelf(c, room, w * (0.04 + i * 0.22), f * 0.12, w * 0.19, f * 0.86, 4);
        if (place == "study") {
            // The mantel is offered for objects only when the room is cleared for them.
            fireplace(c, w * 0.5, f + 4, w * 0.22, f * 0.48, clear ? &room : nullptr);
            painting(c, w * 0.55, f * 0.12, w * 0.12, f * 0.22, random);
            table(c, room, w * 0.735, f + h * 0.06, w * 0.1, h * 0.14);
            armchair(c, w * 0.855, h * 0.93, w * 0.12, Color::hex("#6a1e2e"));
        } else {
            window(c, w * 0.72, f * 0.14, w * 0.22, f * 0.5, random);
        }
        rug(c, w * 0.5, h * 0.86, w * 0.2, h * 0.06);
    } else if (place == "hall") {
        staircase(c, w * 0.55, f + 4, w * 0.4, f * 0.7);
        chandelier(c, w * 0.35, f * 0.22, h * 0.1);
        painting(c, w * 0.08, f * 0.2, w * 0.1, f * 0.28, random);
        painting(c, w * 0.25, f * 0.24, w * 0.1, f * 0.24, random);
        wallClock(c, w * 0.44, f * 0.5, h * 0.05);
        table(c, room, w * 0.14, f + h * 0.08, w * 0.24, h * 0.15);
        // An extra shelf just for hidden objects: without clear it is neither painted nor listed.
        // The attic does the same with two.
        if (clear) wallShelf(c, room, w * 0.04, w * 0.40, f * 0.64);
        rug(c, w * 0.32, h * 0.88, w * 0.22, h * 0.06);
    } else if (place == "bar") {
        barCounter(c, room, h * 0.92);
        for (double x : {w * 0.2, w * 0.45, w * 0.7}) {
            c.glow(x, f * 0.1, h * 0.2, kGold.withAlpha(0.3));
            c.line(x, 0, x, f * 0.08, kInk, 3);
            c.ellipse(x, f * 0.1, h * 0.04, h * 0.02);
            c.fill(kGold);
        }
    } else if (place == "police") {
        corkBoard(c, w * 0.08, f * 0.12, w * 0.4, f * 0.5, random);
        window(c, w * 0.6, f * 0.14, w * 0.3, f * 0.4, random);
        table(c, room, w * 0.5, f + h * 0.12, w * 0.36, h * 0.2);
        cabinet(c, room, w * 0.05, f + h * 0.04, w * 0.12, f * 0.4);
        // The lamp would stand in the table's surface, so it is left out when objects need the
        // place.
        if (!clear) deskLamp(c, w * 0.56, f + h * 0.12 - 18, h * 0.14);
    } else {  // attic
        for (int i = 0; i < 6; ++i) {
            double x = w * i / 5.0;
            // The beams close in on the middle as they come down, to 0.4 of their distance: with w
            // = 1000 the outer ones run from 0 to 300 and from 1000 to 700.
            c.line(x, 0, w / 2 + (x - w / 2) * 0.4, f * 0.15, Color::hex("#2a1a12"), 18);
        }
        window(c, w * 0.42, f * 0.2, w * 0.16, f * 0.3, random);
        bookshelf(c, room, w * 0.05, f * 0.3, w * 0.2, f * 0.68, 3);
        cabinet(c, room, w * 0.76, f + 4, w * 0.18, f * 0.45);
        table(c, room, w * 0.34, f + h * 0.1, w * 0.28, h * 0.16);
        if (clear) {
            wallShelf(c, room, w * 0.27, w * 0.40, f * 0.56);
            wallShelf(c, room, w * 0.60, w * 0.74, f * 0.56);
        }
    }
    // The vignette has to stay last, so that it darkens wall and furniture alike.
    vignette(c, 0.45);
}

// --- exteriors -------------------------------------------------------------------------

void bareTree(Canvas& c, double x, double base, double len, double angle, int depth, Random& random) {
    // The angle counts from the right and upwards, so the sine is subtracted: canvas y grows
    // downwards. M_PI / 2 is a trunk growing straight up.
    double x1 = x + std::cos(angle) * len, y1 = base - std::sin(angle) * len;
    c.line(x, base, x1, y1, Color::hex("#0a0a14"), std::max(1.5, depth * 2.4));
    // Depth 0 still paints its twig before stopping. The work doubles with each level: depth 5
    // paints 63 lines and depth 6 paints 127, each pair of children using four more draws.
    if (depth == 0) return;
    for (int i = 0; i < 2; ++i)
        bareTree(c, x1, y1, len * random.range(0.6, 0.78), angle + (i == 0 ? 1 : -1) * random.range(0.25, 0.6), depth - 1, random);
}

void paintOutside(Canvas& c, const std::string& place, Random& random, double detail) {
    double w = c.width(), h = c.height();
    // The rooftop's lower horizon is also the height at which the title picture sets its clock
    // tower.
    double horizon = place == "rooftop" ? h * 0.72 : h * 0.62;
    nightSky(c, horizon + 2, random);
    if (place == "street" || place == "alley" || place == "station") {
        // Two rows for depth: the taller and paler one first, then a lower, darker one with larger
        // windows in front. detail scales the share of lit windows, so 1.2 turns 0.25 into 0.3.
        skyline(c, horizon, h * 0.15, h * 0.35, Color::hex("#151a3a"), 0.25 * detail, random, h / 852);
        skyline(c, horizon, h * 0.08, h * 0.22, Color::hex("#0e1128"), 0.35 * detail, random, h / 700);
        c.rect(0, horizon, w, h - horizon);
        c.fillLinear(0, horizon, 0, h, {{0, Color::hex("#1a1c30")}, {1, Color::hex("#2c2a40")}});
        c.rect(0, horizon, w, h * 0.05);
        c.fill(Color::hex("#3a3850"));
        for (double x = 0; x < w; x += w / 12) {
            // A dash fills half of its pitch and starts a quarter in: with w = 1200 they cover 25
            // to 75, 125 to 175 and so on.
            c.rect(x + w / 48, h * 0.82, w / 24, 6);
            c.fill(kCream.withAlpha(0.35));
        }
        // Three lamps, at 0.12, 0.42 and 0.72 of the width, with their feet on the pavement strip.
        // The fading strip below each is its reflection on the road.
        for (double x = w * 0.12; x < w; x += w * 0.3) {
            streetLamp(c, x, horizon + h * 0.04, h * 0.38);
            c.rect(x - 20, h * 0.9, 40, h * 0.1);
            c.fillLinear(0, h * 0.9, 0, h, {{0, kGold.withAlpha(0.25)}, {1, kGold.withAlpha(0)}});
        }
        if (place == "alley") {
            // Each side wall narrows from the canvas edge towards the far end of the alley. The
            // walls go over the finished street and hide its outer lamp and houses.
            for (int side : {0, 1}) {
                cairo_t* cr = c.cr();
                cairo_new_path(cr);
                double x0 = side == 0 ? 0 : w;
                double x1 = side == 0 ? w * 0.28 : w * 0.72;
                cairo_move_to(cr, x0, 0);
                cairo_line_to(cr, x1, h * 0.1);
                cairo_line_to(cr, x1, horizon + h * 0.05);
                cairo_line_to(cr, x0, h);
                cairo_close_path(cr);
                c.fill(Color::hex("#231c2a"));
                for (int i = 0; i < 8; ++i) {
                    double t = 0.1 + i * 0.1;
                    // t is the distance from the canvas edge towards the far end. The joints
                    // shorten with the wall and stay inside it: at t = 0.5 the wall spans 0.05 to
                    // 0.835 of the height, the joint 0.1 to 0.8.
                    c.line(x0 + (x1 - x0) * t, h * 0.1 * t + h * 0.05, x0 + (x1 - x0) * t, h * (1 - 0.4 * t), Color::hex("#3a2a34"), 2);
                }
            }
            c.roundedRect(w * 0.6, h * 0.74, w * 0.08, h * 0.12, 6);
            c.fill(Color::hex("#2f4a3a"), true);
            c.stroke(kInk, 3);
        }
        if (place == "station") {
            c.rect(0, horizon - h * 0.3, w, h * 0.05);
            c.fill(Color::hex("#2a2e48"));
            for (double x = w * 0.05; x < w; x += w * 0.18) {
                c.rect(x, horizon - h * 0.25, w * 0.02, h * 0.3);
                c.fill(Color::hex("#20243a"));
            }
            // The carriage comes after the pillars and covers their lower parts, so the train
            // stands in front of them.
            c.roundedRect(w * 0.1, horizon - h * 0.16, w * 0.8, h * 0.18, 20);
            c.fill(Color::hex("#4a1e24"), true);
            c.stroke(kInk, 4);
            for (double x = w * 0.14; x < w * 0.86; x += w * 0.08) {
                c.rect(x, horizon - h * 0.13, w * 0.05, h * 0.06);
                c.fill(kGold.withAlpha(0.85));
            }
            wallClock(c, w * 0.5, horizon - h * 0.36, h * 0.05);
        }
    } else if (place == "harbor") {
        // detail is not used for the harbor, nor for the cemetery; the share of lit windows is
        // fixed here.
        skyline(c, horizon, h * 0.05, h * 0.14, Color::hex("#10142e"), 0.3, random, h / 900);
        c.rect(0, horizon, w, h - horizon);
        c.fillLinear(0, horizon, 0, h, {{0, Color::hex("#1a2454")}, {1, Color::hex("#060a1e")}});
        for (int i = 0; i < 40; ++i) {
            // The power crowds the glints towards the horizon: a draw of 0.25 lands at 0.125 of
            // the water's depth. The next line lets them spread wider the nearer they are.
            double y = horizon + std::pow(random.unit(), 1.5) * (h - horizon);
            double x = w * 0.7 + random.range(-0.08, 0.08) * w * (1 + (y - horizon) / h);
            c.rect(x, y, random.range(20, 80), 2);
            c.fill(kMoon.withAlpha(0.5));
        }
        c.rect(0, h * 0.8, w * 0.55, h * 0.04);
        c.fill(Color::hex("#3b2a20"));
        for (double x = w * 0.02; x < w * 0.55; x += w * 0.07) {
            c.rect(x, h * 0.8, w * 0.012, h * 0.2);
            c.fill(Color::hex("#2a1a12"));
        }
        // A crane and a moored boat.
        c.line(w * 0.15, horizon, w * 0.15, horizon - h * 0.3, Color::hex("#0a0c1c"), 8);
        c.line(w * 0.15, horizon - h * 0.3, w * 0.38, horizon - h * 0.26, Color::hex("#0a0c1c"), 6);
        c.line(w * 0.36, horizon - h * 0.26, w * 0.36, horizon - h * 0.12, Color::hex("#0a0c1c"), 2);
        cairo_t* cr = c.cr();
        cairo_new_path(cr);
        cairo_move_to(cr, w * 0.58, horizon + h * 0.08);
        cairo_line_to(cr, w * 0.82, horizon + h * 0.08);
        cairo_line_to(cr, w * 0.78, horizon + h * 0.14);
        cairo_line_to(cr, w * 0.61, horizon + h * 0.14);
        cairo_close_path(cr);
        c.fill(Color::hex("#0a0c1c"));
        c.rect(w * 0.66, horizon + h * 0.03, w * 0.08, h * 0.05);
        c.fill(Color::hex("#0a0c1c"));
        c.glow(w * 0.7, horizon + h * 0.05, h * 0.05, kGold.withAlpha(0.8));
        // The lamp's foot is at 0.8 of the height, the top of the pier, and its x must stay below
        // 0.55 of the width, where the pier ends.
        streetLamp(c, w * 0.45, h * 0.8, h * 0.3);
    } else if (place == "cemetery") {
        cairo_t* cr = c.cr();
        cairo_new_path(cr);
        cairo_move_to(cr, 0, horizon);
        cairo_curve_to(cr, w * 0.3, horizon - h * 0.12, w * 0.6, horizon + h * 0.05, w, horizon - h * 0.08);
        cairo_line_to(cr, w, h);
        cairo_line_to(cr, 0, h);
        cairo_close_path(cr);
        c.fillLinear(0, horizon - h * 0.1, 0, h, {{0, Color::hex("#1a2a2a")}, {1, Color::hex("#0a1212")}});
        // The trees are painted after the hill, with their feet on fixed heights near its curved
        // outline.
        bareTree(c, w * 0.15, horizon, h * 0.18, M_PI / 2, 6, random);
        bareTree(c, w * 0.86, horizon - h * 0.04, h * 0.15, M_PI / 2, 5, random);
        for (int i = 0; i < 9; ++i) {
            double x = w * (0.08 + i * 0.105) + random.range(-20, 20);
            // i % 3 picks one of three rows. A row further down also gets larger stones: 0.05,
            // 0.075 and 0.1 of the height. The middle row holds the crosses.
            double y = horizon + h * (0.1 + (i % 3) * 0.09);
            double s = h * (0.05 + (i % 3) * 0.025);
            if (i % 3 == 1) {
                c.rect(x - s * 0.12, y - s * 1.2, s * 0.24, s * 1.2);
                c.rect(x - s * 0.45, y - s * 0.95, s * 0.9, s * 0.22);
            } else {
                c.roundedRect(x - s * 0.45, y - s * 1.1, s * 0.9, s * 1.1, s * 0.4);
            }
            c.fill(Color::hex("#5a6070"), true);
            c.stroke(Color::hex("#1a1c24"), 2);
        }
        for (double x = 0; x < w; x += 26) c.line(x, h * 0.94, x, h * 0.8, Color::hex("#0a0a12"), 4);
        c.line(0, h * 0.84, w, h * 0.84, Color::hex("#0a0a12"), 4);
        // The fog comes after stones and fence, so it veils them as well as the hill.
        fog(c, horizon - h * 0.05, h * 0.3, 0.25);
    } else {  // rooftop
        skyline(c, horizon, h * 0.1, h * 0.4, Color::hex("#141836"), 0.35 * detail, random, h / 900);
        c.rect(0, horizon, w, h - horizon);
        c.fillLinear(0, horizon, 0, h, {{0, Color::hex("#2a2838")}, {1, Color::hex("#15141e")}});
        c.rect(0, horizon - 10, w, 18);
        c.fill(Color::hex("#3a3850"));
        c.rect(w * 0.7, horizon - h * 0.3, w * 0.14, h * 0.22);
        c.fill(Color::hex("#231f2e"), true);
        c.stroke(kInk, 3);
        // The legs bridge the gap between the box, which ends 0.08 of the height above the
        // horizon, and the roof.
        for (double x : {w * 0.72, w * 0.82}) c.line(x, horizon - h * 0.08, x, horizon, Color::hex("#231f2e"), 8);
        c.rect(w * 0.12, horizon - h * 0.15, w * 0.05, h * 0.15);
        c.fill(Color::hex("#3a2a2a"));
    }
    vignette(c, 0.5);
}

// A name added here also needs its own branch in paintRoom, whose last else would otherwise paint
// it as the attic. The same holds for kOutside, where the last branch is the rooftop.
const std::vector<std::string> kRooms = {"office", "study", "library", "hall", "bar", "police", "attic"};
const std::vector<std::string> kOutside = {"street", "alley", "station", "harbor", "cemetery", "rooftop"};

}  // namespace

const std::vector<std::string>& knownPlaces() {
    // Built once, on the first call: the rooms, then the outside places. Do not call this from
    // another file's static initialiser, as the two lists might not be constructed yet.
    static const std::vector<std::string> all = [] {
        std::vector<std::string> out = kRooms;
        out.insert(out.end(), kOutside.begin(), kOutside.end());
        return out;
    }();
    return all;
}

// The same arguments on a canvas of the same size repeat the same picture. detail reaches only the
// outside places and roomForObjects only the rooms; the other family ignores it.
std::vector<Surface> paintPlace(Canvas& c, const std::string& place, uint64_t seed, double detail, bool roomForObjects) {
    Random random(seed);
    std::vector<Surface> surfaces;
    if (std::find(kRooms.begin(), kRooms.end(), place) != kRooms.end()) {
        paintRoom(c, place, random, roomForObjects, surfaces);
    } else if (std::find(kOutside.begin(), kOutside.end(), place) != kOutside.end()) {
        paintOutside(c, place, random, detail);
        // Outside nothing is listed while painting, so one strip of ground serves each of these
        // places: y at 0.9 of the height, with 5 percent of the width left free at both ends.
        surfaces.push_back({c.width() * 0.05, c.width() * 0.95, c.height() * 0.9});
    } else {
        // Thrown before anything is painted. The message holds only the name, so a caller that
        // knows the recipe line has to add it.
        throw ContentError("unknown place \"" + place + "\"");
    }
    return surfaces;
}

}  // namespace rvc
