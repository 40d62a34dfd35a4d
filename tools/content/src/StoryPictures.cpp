// The full-screen story pictures and the city map.
#include <cmath>
#include <map>

#include "ArtStyle.h"
#include "ContentError.h"
#include "Random.h"
#include "ScenePainter.h"

namespace rvc {

namespace {

using namespace style;

// The rectangle spans the whole canvas so the light never ends at the edge of a box. The colour is
// strongest within a tenth of r and fades to fully transparent at r.
void spotlight(Canvas& c, double cx, double cy, double r, const Color& color) {
    c.rect(0, 0, c.width(), c.height());
    c.fillRadial(cx, cy, r * 0.1, r, {{0, color.withAlpha(0.35)}, {1, color.withAlpha(0)}});
}

// Paints over the entire canvas, so it has to be called before anything else in a picture. The
// grain is 13 curves, from 0.1 to 0.94 of the height in steps of 0.07. Their bends are fixed pixel
// offsets and do not grow with the canvas.
void darkDesk(Canvas& c) {
    double w = c.width(), h = c.height();
    c.rect(0, 0, w, h);
    c.fillLinear(0, 0, 0, h, {{0, Color::hex("#120c10")}, {1, Color::hex("#3a2418")}});
    for (double y = h * 0.1; y < h; y += h * 0.07) {
        cairo_t* cr = c.cr();
        cairo_new_path(cr);
        cairo_move_to(cr, 0, y);
        cairo_curve_to(cr, w * 0.3, y + 12, w * 0.6, y - 10, w, y + 6);
        c.stroke(Color::hex("#5a3a24").withAlpha(0.35), 3);
    }
}

// The random argument goes unused, but it must stay because every painter in the table shares one
// signature.
void letter(Canvas& c, Random& random) {
    double w = c.width(), h = c.height();
    darkDesk(c);
    spotlight(c, w * 0.45, h * 0.45, h * 0.8, kGold);
    cairo_t* cr = c.cr();
    cairo_save(cr);
    // Moves the origin to the middle of the sheet and tilts it about 4.6 degrees
    // counter-clockwise. Everything up to cairo_restore, including the text and the seal, is
    // placed relative to that centre and tilts along.
    cairo_translate(cr, w * 0.45, h * 0.5);
    cairo_rotate(cr, -0.08);
    c.rect(-h * 0.32, -h * 0.36, h * 0.64, h * 0.72);
    // The stroke after this fill sets no path of its own. It counts on the path still being there,
    // which is what the last argument, true, is for. The same pairing recurs through these
    // painters.
    c.fillLinear(0, -h * 0.36, 0, h * 0.36, {{0, Color::hex("#f4e8c8")}, {1, Color::hex("#d8c49a")}}, true);
    c.stroke(Color::hex("#8a6a45"), 2);
    TextStyle t;
    t.size = h * 0.045;
    t.fill = Color::hex("#2a1a3a");
    const char* lines[] = {"致侦探先生：", "午夜钟响之时，", "真相藏在钟楼里。", "不要相信戴面具的人。", "—— 一位朋友"};
    // The loop bound must match the number of strings above. Lines are 0.11h apart starting at
    // -0.26h, so the fifth lies at 0.18h, well above the sheet's lower edge at 0.36h.
    for (int i = 0; i < 5; ++i) c.text(lines[i], -h * 0.26, -h * 0.26 + i * h * 0.11, t, Align::Left);
    c.circle(h * 0.2, h * 0.26, h * 0.05);
    c.fill(kCrimson, true);
    c.stroke(Color::hex("#5a1018"), 3);
    cairo_restore(cr);
    // A candle and a fountain pen beside the letter.
    double cx = w * 0.8, base = h * 0.8;
    // The tilt has been undone by now, so the candle stands upright in canvas coordinates. Heights
    // are measured up from base, the candle's foot.
    c.rect(cx - 18, base - h * 0.25, 36, h * 0.25);
    c.fill(kCream, true);
    c.stroke(Color::hex("#8a7a5a"), 2);
    // The glow comes before the flame so the flame stays crisp on top of it.
    c.glow(cx, base - h * 0.3, h * 0.2, kGold);
    c.ellipse(cx, base - h * 0.29, 8, 20);
    c.fill(Color::hex("#fff2a0"));
    // The gold nib begins exactly where the dark barrel ends, so the two strokes read as one pen.
    c.line(w * 0.14, h * 0.8, w * 0.3, h * 0.62, Color::hex("#1a1a2a"), 12);
    c.line(w * 0.3, h * 0.62, w * 0.32, h * 0.6, kGold, 5);
    (void)random;
}

// Random values are used only for the floor streaks. Outline, markers and tape look the same for
// every seed.
void chalkOutline(Canvas& c, Random& random) {
    double w = c.width(), h = c.height();
    c.rect(0, 0, w, h);
    c.fillLinear(0, 0, 0, h, {{0, Color::hex("#2a2838")}, {1, Color::hex("#3a3448")}});
    for (int i = 0; i < 300; ++i) {
        c.rect(random.range(0, w), random.range(0, h), random.range(20, 90), 2);
        c.fill(Color{0, 0, 0, 0.12});
    }
    spotlight(c, w * 0.5, h * 0.5, h * 0.7, Color::hex("#b8c8ff"));
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    // All body points are multiples of s around this centre. The head's top is at -0.74s and the
    // lowest foot at 0.66s, so the figure runs from 0.15h to 0.85h.
    double cx = w * 0.5, cy = h * 0.52, s = h * 0.5;
    cairo_move_to(cr, cx - s * 0.1, cy - s * 0.55);
    // Angles grow clockwise because y points down. The arc therefore passes over the top of the
    // head and leaves the neck open below, and the following lines trace the body clockwise until
    // the path closes at the neck.
    cairo_arc(cr, cx, cy - s * 0.62, s * 0.12, M_PI * 0.9, M_PI * 2.1);
    cairo_line_to(cr, cx + s * 0.14, cy - s * 0.45);
    cairo_line_to(cr, cx + s * 0.55, cy - s * 0.62);
    cairo_line_to(cr, cx + s * 0.6, cy - s * 0.52);
    cairo_line_to(cr, cx + s * 0.2, cy - s * 0.3);
    cairo_line_to(cr, cx + s * 0.22, cy + s * 0.05);
    cairo_line_to(cr, cx + s * 0.5, cy + s * 0.6);
    cairo_line_to(cr, cx + s * 0.38, cy + s * 0.66);
    cairo_line_to(cr, cx + s * 0.05, cy + s * 0.15);
    cairo_line_to(cr, cx - s * 0.3, cy + s * 0.62);
    cairo_line_to(cr, cx - s * 0.42, cy + s * 0.55);
    cairo_line_to(cr, cx - s * 0.18, cy + s * 0.02);
    cairo_line_to(cr, cx - s * 0.2, cy - s * 0.28);
    cairo_line_to(cr, cx - s * 0.58, cy - s * 0.1);
    cairo_line_to(cr, cx - s * 0.62, cy - s * 0.2);
    cairo_close_path(cr);
    c.stroke(Color{1, 1, 1, 0.85}, 7);
    // Evidence markers and police tape.
    for (int i = 0; i < 3; ++i) {
        // The markers stand at 0.2, 0.5 and 0.8 of the width. The middle one sits lower, at 0.85h
        // against 0.75h for the others.
        double x = w * (0.2 + i * 0.3), y = h * (0.75 + (i % 2) * 0.1);
        cairo_new_path(cr);
        cairo_move_to(cr, x - 30, y + 20);
        cairo_line_to(cr, x, y - 30);
        cairo_line_to(cr, x + 30, y + 20);
        cairo_close_path(cr);
        c.fill(kAmber, true);
        c.stroke(kInk, 3);
        TextStyle t;
        t.size = 28;
        t.fill = kInk;
        c.text(std::to_string(i + 1), x, y + 2, t);
    }
    cairo_save(cr);
    // The band turns about its left end, 0.15h down, and rises to the right. It is drawn last so
    // it lies across the outline and the markers.
    cairo_translate(cr, 0, h * 0.15);
    cairo_rotate(cr, -0.1);
    // Starting 20 pixels outside and running 1.2 times the canvas width keeps the tilted band's
    // ends out of sight.
    c.rect(-20, 0, w * 1.2, h * 0.06);
    c.fill(Color::hex("#f5d020"));
    TextStyle tape;
    tape.size = h * 0.04;
    tape.fill = kInk;
    for (double x = 40; x < w * 1.1; x += h * 0.5) c.text("警戒线 请勿越过", x, h * 0.03, tape, Align::Left);
    cairo_restore(cr);
}

// Built from back to front: wall, sky, stars, moon, window bars, figure, then the darkened sides.
// Moving a step changes what covers what. The bars, for instance, must follow the moon to cross
// it.
void silhouetteWindow(Canvas& c, Random& random) {
    double w = c.width(), h = c.height();
    c.rect(0, 0, w, h);
    c.fill(Color::hex("#0a0a16"));
    double wx = w * 0.3, wy = h * 0.1, ww = w * 0.4, wh = h * 0.75;
    c.rect(wx, wy, ww, wh);
    c.fillLinear(0, wy, 0, wy + wh, {{0, Color::hex("#1a2a6a")}, {1, Color::hex("#6a7ab8")}});
    // Stars are confined to the upper half of the window. The single value drawn from random seeds
    // them, and nothing else here depends on the seed.
    starField(c, wx, wy, ww, wh * 0.5, 60, random.next());
    moon(c, wx + ww * 0.5, wy + wh * 0.32, wh * 0.16);
    // The bars use the wall's own colour, so they look like part of the wall left standing between
    // the panes.
    c.line(wx + ww / 2, wy, wx + ww / 2, wy + wh, Color::hex("#0a0a16"), 12);
    c.line(wx, wy + wh * 0.55, wx + ww, wy + wh * 0.55, Color::hex("#0a0a16"), 12);
    // A figure in a long coat and a hat against the moonlight.
    double fx = w * 0.5, base = h;
    c.ellipse(fx, base - h * 0.55, h * 0.07, h * 0.085);
    c.fill(kInk);
    c.ellipse(fx, base - h * 0.63, h * 0.15, h * 0.025);
    c.rect(fx - h * 0.07, base - h * 0.72, h * 0.14, h * 0.09);
    c.fill(kInk);
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    cairo_move_to(cr, fx - h * 0.1, base - h * 0.46);
    cairo_line_to(cr, fx + h * 0.1, base - h * 0.46);
    cairo_line_to(cr, fx + h * 0.22, base);
    cairo_line_to(cr, fx - h * 0.22, base);
    cairo_close_path(cr);
    c.fill(kInk);
    c.rect(0, 0, w, h);
    // The shading is clear between 0.3 and 0.7 of the width. That is exactly the window's span, so
    // only the wall at either side gets darker.
    c.fillLinear(0, 0, w, 0, {{0, Color{0, 0, 0, 0.6}}, {0.3, Color{0, 0, 0, 0}}, {0.7, Color{0, 0, 0, 0}}, {1, Color{0, 0, 0, 0.6}}});
}

void pocketWatch(Canvas& c, Random& random) {
    double w = c.width(), h = c.height();
    darkDesk(c);
    spotlight(c, w * 0.5, h * 0.5, h * 0.7, kGold);
    double cx = w * 0.5, cy = h * 0.52, r = h * 0.3;
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    cairo_move_to(cr, cx, cy - r - 40);
    for (int i = 0; i < 14; ++i) {
        // Each of the 14 chain points lies 36 pixels further left than the one before. The sine
        // lifts or lowers it by up to 40 pixels, which gives the chain its wave.
        double x = cx - r * 0.3 - i * 36, y = cy - r - 40 - std::sin(i * 0.6) * 40;
        cairo_line_to(cr, x, y);
    }
    c.stroke(Color::hex("#c9a24a"), 8);
    c.circle(cx, cy - r - 24, 26);
    c.stroke(Color::hex("#c9a24a"), 10);
    // The case is 16 pixels larger than the dial painted over it, and that difference is the
    // visible gold rim.
    c.circle(cx, cy, r + 16);
    c.fillRadial(cx - r * 0.3, cy - r * 0.3, r * 0.2, r * 1.3, {{0, Color::hex("#ffe9a8")}, {1, Color::hex("#9a6a1a")}}, true);
    c.stroke(Color::hex("#4a300a"), 4);
    c.circle(cx, cy, r);
    c.fill(Color::hex("#fbf4e2"));
    TextStyle t;
    t.size = r * 0.16;
    t.fill = kInk;
    for (int i = 1; i <= 12; ++i) {
        // Each hour is 30 degrees, and the quarter turn subtracted puts 12 at the top. For i = 3
        // the angle is 0, which points right; for i = 12 it is 270 degrees, straight up.
        double a = i * M_PI / 6 - M_PI / 2;
        c.text(std::to_string(i), cx + std::cos(a) * r * 0.8, cy + std::sin(a) * r * 0.8, t);
    }
    c.line(cx, cy, cx + std::cos(-M_PI / 2) * r * 0.5, cy + std::sin(-M_PI / 2) * r * 0.5, kInk, 8);
    // The tip is shifted right by about 0.036r, so the long hand does not hide exactly behind the
    // short one that points straight up.
    c.line(cx, cy, cx + std::cos(-M_PI / 2 + 0.05) * r * 0.72, cy - r * 0.72, kInk, 5);
    // A crack across the glass: the watch stopped at midnight.
    cairo_new_path(cr);
    // The second move starts a branch at a point the first line already passes through, so one
    // stroke draws a forked crack.
    cairo_move_to(cr, cx - r * 0.7, cy - r * 0.3);
    cairo_line_to(cr, cx - r * 0.2, cy - r * 0.1);
    cairo_line_to(cr, cx + r * 0.1, cy + r * 0.25);
    cairo_line_to(cr, cx + r * 0.6, cy + r * 0.45);
    cairo_move_to(cr, cx - r * 0.2, cy - r * 0.1);
    cairo_line_to(cr, cx - r * 0.1, cy - r * 0.5);
    c.stroke(Color{1, 1, 1, 0.8}, 3);
    // The pivot comes last to cover the place where the hands meet.
    c.circle(cx, cy, 10);
    c.fill(kInk);
    (void)random;
}

void oldPhoto(Canvas& c, Random& random) {
    double w = c.width(), h = c.height();
    darkDesk(c);
    spotlight(c, w * 0.5, h * 0.45, h * 0.8, kGold);
    cairo_t* cr = c.cr();
    cairo_save(cr);
    // From here to cairo_restore the origin is the centre of the print, turned about 3.4 degrees
    // clockwise. People, tear and caption share that tilt.
    cairo_translate(cr, w * 0.5, h * 0.5);
    cairo_rotate(cr, 0.06);
    double pw = h * 0.9, ph = h * 0.66;
    c.rect(-pw / 2, -ph / 2, pw, ph);
    c.fill(Color::hex("#f0e6d0"));
    // The margin is 24 pixels at the top and sides but 46 at the bottom, which leaves room for the
    // caption.
    c.rect(-pw / 2 + 24, -ph / 2 + 24, pw - 48, ph - 70);
    c.fillLinear(0, -ph / 2, 0, ph / 2, {{0, Color::hex("#8a7a62")}, {1, Color::hex("#4a3a2a")}});
    // Three people in sepia; the face of the one on the right is torn away.
    for (int i = 0; i < 3; ++i) {
        // The figures stand at -0.25, 0 and 0.25 of the print's width, so the third is the one the
        // tear has to cover.
        double x = -pw * 0.25 + i * pw * 0.25, y = ph * 0.05;
        c.ellipse(x, y + ph * 0.22, pw * 0.09, ph * 0.18);
        c.fill(Color::hex("#2a2018"));
        c.circle(x, y - ph * 0.06, pw * 0.05);
        c.fill(Color::hex("#c8b090"));
    }
    cairo_new_path(cr);
    cairo_move_to(cr, pw * 0.12, -ph / 2);
    // Eleven points run down the print, each shifted by up to 14 pixels, to form the ragged edge.
    // The shape then closes 4 pixels beyond the right side so no sliver of the print's border
    // remains.
    for (int i = 0; i <= 10; ++i) cairo_line_to(cr, pw * 0.14 + random.range(-14, 14), -ph / 2 + i * ph / 10);
    cairo_line_to(cr, pw / 2 + 4, ph / 2);
    cairo_line_to(cr, pw / 2 + 4, -ph / 2);
    cairo_close_path(cr);
    // This is the colour at the bottom of the desk gradient, so the missing piece looks like bare
    // wood. It has to follow the people, since it works by painting over them.
    c.fill(Color::hex("#3a2418"));
    TextStyle t;
    t.size = ph * 0.06;
    t.fill = Color::hex("#5a4a3a");
    c.text("1931 · 钟楼", -pw * 0.2, ph / 2 - 24, t);
    cairo_restore(cr);
}

void corridorGhost(Canvas& c, Random& random) {
    double w = c.width(), h = c.height();
    c.rect(0, 0, w, h);
    c.fill(Color::hex("#0c0e1e"));
    double vx = w * 0.5, vy = h * 0.45;
    // One set of formulas draws both walls; side mirrors every horizontal offset around the
    // middle.
    for (int side : {-1, 1}) {
        cairo_t* cr = c.cr();
        cairo_new_path(cr);
        cairo_move_to(cr, vx + side * w * 0.06, vy - h * 0.1);
        // The outer edge lies 0.6w from the middle while the canvas ends at 0.5w, so the wall runs
        // out of view.
        cairo_line_to(cr, vx + side * w * 0.6, -h * 0.2);
        cairo_line_to(cr, vx + side * w * 0.6, h * 1.2);
        cairo_line_to(cr, vx + side * w * 0.06, vy + h * 0.12);
        cairo_close_path(cr);
        c.fillLinear(vx, 0, vx + side * w * 0.6, 0, {{0, Color::hex("#141830")}, {1, Color::hex("#2a2e50")}});
        for (int i = 1; i < 6; ++i) {
            double t = i / 6.0;
            // Squaring t crowds the lines near the far end, which gives the depth. Their offsets
            // from the middle are 0.075, 0.12, 0.195, 0.30 and 0.435 of the width.
            double x = vx + side * w * (0.06 + 0.54 * t * t);
            c.line(x, vy - h * 0.1 - (h * 0.3) * t * t * 1.2, x, vy + h * 0.12 + h * 0.6 * t * t, Color::hex("#3a3050"), 3);
        }
    }
    c.glow(vx, vy - h * 0.02, h * 0.45, Color::hex("#9ff0ff").withAlpha(0.4));
    // The ghost: a pale sheet with a wavy hem and two dark eyes.
    double gx = vx, gy = vy, s = h * 0.28;
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    // Half a circle over the top, from left to right. The path then goes down the right side,
    // along the hem to the left and back up when it is closed.
    cairo_arc(cr, gx, gy - s * 0.2, s * 0.5, M_PI, 2 * M_PI);
    cairo_line_to(cr, gx + s * 0.55, gy + s * 0.6);
    for (int i = 0; i < 5; ++i) {
        // Five waves of 0.22s each take the hem from +0.55s to exactly -0.55s. Changing the number
        // of waves means changing their width too, or the sheet becomes lopsided.
        double x0 = gx + s * 0.55 - (i + 1) * s * 0.22;
        cairo_curve_to(cr, x0 + s * 0.15, gy + s * 0.45, x0 + s * 0.07, gy + s * 0.75, x0, gy + s * 0.62);
    }
    cairo_close_path(cr);
    // Opacity falls from 0.92 at the head to 0.25 at the hem, letting the corridor show through
    // the lower part.
    c.fillLinear(0, gy - s * 0.7, 0, gy + s * 0.7, {{0, Color{0.95, 1, 1, 0.92}}, {1, Color{0.7, 0.95, 1, 0.25}}});
    c.ellipse(gx - s * 0.18, gy - s * 0.22, s * 0.08, s * 0.12);
    c.ellipse(gx + s * 0.18, gy - s * 0.22, s * 0.08, s * 0.12);
    c.fill(kInk);
    c.ellipse(gx, gy + s * 0.05, s * 0.08, s * 0.1);
    c.fill(kInk.withAlpha(0.8));
    starField(c, 0, 0, w, h, 40, random.next());
}

void footprints(Canvas& c, Random& random) {
    double w = c.width(), h = c.height();
    c.rect(0, 0, w, h);
    c.fillLinear(0, 0, 0, h, {{0, Color::hex("#20243a")}, {1, Color::hex("#3a3a52")}});
    for (int i = 0; i < 400; ++i) {
        // The rain takes its numbers from random before the puddles do, so another count of drops
        // also moves the puddles for the same seed.
        double x = random.range(0, w), y = random.range(0, h);
        c.line(x, y, x - 6, y + 24, Color::hex("#9fb0ff").withAlpha(0.25), 1.5);
    }
    for (int i = 0; i < 9; ++i) {
        double t = i / 8.0;
        // As t goes from 0 to 1 the trail climbs from the lower left to the upper right. Odd and
        // even prints step 40 pixels to either side of it, like left and right feet.
        double x = w * (0.15 + 0.7 * t) + (i % 2 ? 40 : -40), y = h * (0.85 - 0.6 * t);
        // Prints shrink from 0.09h to 0.05h along the way, so the trail seems to lead into the
        // distance.
        double s = h * (0.09 - 0.04 * t);
        cairo_t* cr = c.cr();
        cairo_save(cr);
        // Save and restore wrap each print; otherwise the shifts and turns would add up from one
        // to the next.
        cairo_translate(cr, x, y);
        cairo_rotate(cr, 0.9);
        c.ellipse(0, 0, s * 0.6, s * 0.28);
        c.ellipse(s * 0.75, 0, s * 0.3, s * 0.22);
        c.fill(Color::hex("#0e1020").withAlpha(0.85));
        cairo_restore(cr);
    }
    for (int i = 0; i < 6; ++i) {
        c.ellipse(random.range(0, w), random.range(h * 0.5, h), random.range(40, 120), random.range(8, 20));
        c.fill(Color::hex("#8a9ad8").withAlpha(0.18));
    }
    c.glow(w * 0.9, h * 0.1, h * 0.5, kGold.withAlpha(0.35));
}

void panorama(Canvas& c, Random& random) {
    // The place is the backdrop and must be painted before the tower and the figure. It also takes
    // the only random value used here.
    paintPlace(c, "rooftop", random.next(), 1.4);
    double w = c.width(), h = c.height();
    // A lone watcher on the far left of the wide view; the pan reveals the clock tower right.
    double tx = w * 0.85, base = h * 0.72;
    // Tower and watcher both stand on base, at 0.72h. The tower's width is fixed at 80 pixels
    // while its height follows the canvas.
    c.rect(tx - 40, base - h * 0.55, 80, h * 0.55);
    c.fill(Color::hex("#0e1026"));
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    // The roof overhangs the tower by 15 pixels on each side, and its tip reaches 0.02h, just
    // inside the canvas.
    cairo_move_to(cr, tx - 55, base - h * 0.55);
    cairo_line_to(cr, tx, base - h * 0.7);
    cairo_line_to(cr, tx + 55, base - h * 0.55);
    cairo_close_path(cr);
    c.fill(Color::hex("#0e1026"));
    c.circle(tx, base - h * 0.45, 28);
    c.fill(Color::hex("#fff2c0"), true);
    c.stroke(kInk, 4);
    c.glow(tx, base - h * 0.45, 80, kGold.withAlpha(0.5));
    double fx = w * 0.12;
    c.ellipse(fx, base - h * 0.2, h * 0.025, h * 0.03);
    c.fill(kInk);
    c.rect(fx - h * 0.03, base - h * 0.17, h * 0.06, h * 0.17);
    c.fill(kInk);
}

void confrontation(Canvas& c, Random& random) {
    paintPlace(c, "hall", random.next(), 1.0);
    double w = c.width(), h = c.height();
    c.rect(0, 0, w, h);
    // Darkens the finished hall before the figures are added, so they stand out without being
    // dimmed themselves.
    c.fill(Color{0, 0, 0, 0.35});
    // Two shadows facing each other, a masked one on the right.
    for (int side : {-1, 1}) {
        // The figures are centred at 0.28w and 0.72w. The mask below is placed at 0.72w by hand,
        // so the two numbers have to change together.
        double x = w * 0.5 + side * w * 0.22, base = h;
        c.ellipse(x, base - h * 0.62, h * 0.07, h * 0.085);
        c.fill(kInk);
        cairo_t* cr = c.cr();
        cairo_new_path(cr);
        cairo_move_to(cr, x - h * 0.11, base - h * 0.52);
        cairo_line_to(cr, x + h * 0.11, base - h * 0.52);
        cairo_line_to(cr, x + h * 0.2, base);
        cairo_line_to(cr, x - h * 0.2, base);
        cairo_close_path(cr);
        c.fill(kInk);
    }
    c.ellipse(w * 0.72, h * 0.37, h * 0.06, h * 0.04);
    c.fill(Color{1, 1, 1, 0.92});
    c.ellipse(w * 0.705, h * 0.37, h * 0.012, h * 0.008);
    c.ellipse(w * 0.735, h * 0.37, h * 0.012, h * 0.008);
    c.fill(kInk);
    // A thick stroke from beside the left figure towards the right one, like an outstretched arm.
    c.line(w * 0.3, h * 0.5, w * 0.42, h * 0.42, kInk, h * 0.03);
    c.glow(w * 0.5, h * 0.4, h * 0.25, kCrimson.withAlpha(0.35));
}

using Painter = void (*)(Canvas&, Random&);

// The table is built on the first call and kept, so it is ready whenever it is asked for. A new
// subject needs only an entry here; the name list and the lookup both read this table.
const std::map<std::string, Painter>& painters() {
    static const std::map<std::string, Painter> table = {
        {"letter", letter},         {"chalk", chalkOutline},    {"window", silhouetteWindow},
        {"watch", pocketWatch},     {"photo", oldPhoto},        {"ghost", corridorGhost},
        {"footprints", footprints}, {"panorama", panorama},     {"confrontation", confrontation},
    };
    return table;
}

}  // namespace

// Collected once from the table's keys. The order is alphabetical because std::map sorts them, so
// "chalk" comes first and "window" last.
const std::vector<std::string>& knownStorySubjects() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const auto& [name, fn] : painters()) out.push_back(name);
        return out;
    }();
    return names;
}

// An unknown subject throws before anything is drawn. Each call starts its own Random from the
// seed, so earlier pictures have no influence on this one.
void paintStoryPicture(Canvas& c, const std::string& subject, uint64_t seed) {
    auto it = painters().find(subject);
    if (it == painters().end()) throw ContentError("unknown story picture \"" + subject + "\"");
    Random random(seed);
    it->second(c, random);
}

// Layers go from the ground up: grid, river, blocks, roads, trees, compass, shading. All scattered
// parts draw from one Random in turn, so adding or removing a draw early on changes everything
// after it.
void paintCityMap(Canvas& c, uint64_t seed) {
    Random random(seed);
    double w = c.width(), h = c.height();
    c.rect(0, 0, w, h);
    c.fillLinear(0, 0, 0, h, {{0, Color::hex("#10183a")}, {1, Color::hex("#1a2450")}});
    // Paper grain and a faint grid.
    for (double x = 0; x < w; x += 64) c.line(x, 0, x, h, Color::hex("#3a4a8a").withAlpha(0.18), 1);
    for (double y = 0; y < h; y += 64) c.line(0, y, w, y, Color::hex("#3a4a8a").withAlpha(0.18), 1);
    // The river.
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    cairo_move_to(cr, -20, h * 0.78);
    for (int i = 1; i <= 8; ++i) {
        double x = w * i / 8.0;
        // Segment ends cycle through three heights: 0.74h for i = 1, 0.80h for i = 2 and 0.68h for
        // i = 3. The first control point swings between 0.66h and 0.88h, which makes the bends.
        cairo_curve_to(cr, x - w / 16, h * (0.78 + ((i % 2) ? -0.12 : 0.1)), x - w / 32, h * 0.72, x, h * (0.74 + ((i % 3) - 1) * 0.06));
    }
    // The broad stroke passes true so the path survives for the narrow, lighter stroke along the
    // middle of the same river.
    c.stroke(Color::hex("#2a6a9a").withAlpha(0.9), h * 0.09, true);
    c.stroke(Color::hex("#6ab8e0").withAlpha(0.5), h * 0.02);
    // District blocks with lit windows.
    for (int i = 0; i < 160; ++i) {
        double x = random.range(0, w), y = random.range(h * 0.08, h * 0.92);
        double bw = random.range(18, 60), bh = random.range(14, 40);
        // A block reaching below 0.6h is dropped, so fewer than 160 may appear. The test uses the
        // lower edge: a block that starts above the limit but hangs over it is dropped too.
        if (y + bh > h * 0.6 && y < h * 0.92) continue;  // the river's banks stay open
        c.rect(x, y, bw, bh);
        c.fill(Color::hex("#26305e").withAlpha(0.9), true);
        c.stroke(Color::hex("#0c1230"), 1.5);
        if (random.chance(0.6)) {
            c.rect(x + 4, y + 4, 5, 5);
            c.fill(kGold.withAlpha(0.8));
        }
    }
    // Roads.
    for (int i = 0; i < 6; ++i) {
        cairo_new_path(cr);
        // Six roads start at 0.15h and then every 0.14h, the last at 0.85h. They come after river
        // and blocks and so cross over both.
        double y = h * (0.15 + i * 0.14);
        cairo_move_to(cr, 0, y);
        cairo_curve_to(cr, w * 0.3, y + random.range(-60, 60), w * 0.6, y + random.range(-60, 60), w, y + random.range(-40, 40));
        c.stroke(Color::hex("#c9b48a").withAlpha(0.35), 5);
    }
    // Trees as small round tufts, a few landmarks (tower, church).
    for (int i = 0; i < 80; ++i) {
        c.circle(random.range(0, w), random.range(h * 0.05, h * 0.95), random.range(6, 12));
        c.fill(Color::hex("#1f4a3a").withAlpha(0.9));
    }
    // Compass rose in the corner.
    double cx = w - 110, cy = 110;
    // Position and radius are in fixed pixels, leaving 40 pixels between the ring and the top and
    // right edges.
    c.circle(cx, cy, 70);
    c.stroke(kAmber.withAlpha(0.7), 3);
    c.star(cx, cy, 64, 12, 4);
    c.fill(kAmber.withAlpha(0.8));
    TextStyle t;
    t.size = 26;
    t.fill = kCream;
    c.text("北", cx, cy - 88, t);
    // The shading covers the full canvas as the last layer, so it darkens the compass as well. It
    // is clear up to 0.4h from the centre and reaches half black at 0.7w.
    c.rect(0, 0, w, h);
    c.fillRadial(w / 2, h / 2, h * 0.4, w * 0.7, {{0, Color{0, 0, 0, 0}}, {1, Color{0, 0, 0, 0.5}}});
}

}  // namespace rvc
