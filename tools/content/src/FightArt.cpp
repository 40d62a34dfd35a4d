// The fight's pictures: ghosts, the detective's attack frames, the shot and the hit, and the
// two halves of the fight intro.
#include <cmath>

#include "Art.h"
#include "ArtStyle.h"
#include "CharacterPainter.h"
#include "ContentError.h"

namespace rvc {

namespace {

using namespace style;

// Draws one ghost centred on cx, cy, with its measures as fractions of s so the same shape serves
// large and small ghosts. The variant changes the brows, the mouth and the extra ball, while the
// colours come from the caller. The glow goes down first because the half-transparent body has to
// lie over it.
void ghostShape(Canvas& c, double cx, double cy, double s, const Color& body, const Color& eyes, int variant,
                double glowRadius) {
    c.glow(cx, cy, glowRadius, body.withAlpha(0.45));
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    // With y pointing down, the angles from pi to 2 pi run over the top of the head from left to
    // right. The rest of the outline continues clockwise from there.
    cairo_arc(cr, cx, cy - s * 0.12, s * 0.34, M_PI, 2 * M_PI);
    cairo_curve_to(cr, cx + s * 0.36, cy + s * 0.1, cx + s * 0.42, cy + s * 0.3, cx + s * 0.38, cy + s * 0.42);
    int waves = 4;
    for (int i = 0; i < waves; ++i) {
        // The hem is walked from right to left in four equal waves. The first ends at cx + 0.19 s
        // and the last at cx - 0.38 s, where the left side starts upwards; the 0.76 is the full
        // width between the two 0.38 corners.
        double x0 = cx + s * 0.38 - (i + 1) * s * 0.76 / waves;
        cairo_curve_to(cr, x0 + s * 0.14, cy + s * 0.3, x0 + s * 0.06, cy + s * 0.5, x0, cy + s * 0.42);
    }
    // Mirrors the right side and ends where the head's arc began, so closing the path adds no
    // visible edge.
    cairo_curve_to(cr, cx - s * 0.42, cy + s * 0.3, cx - s * 0.36, cy + s * 0.1, cx - s * 0.34, cy - s * 0.12);
    cairo_close_path(cr);
    c.fillLinear(0, cy - s * 0.5, 0, cy + s * 0.5, {{0, body.shade(0.6).withAlpha(0.95)}, {1, body.withAlpha(0.55)}}, true);
    c.stroke(body.shade(-0.5).withAlpha(0.8), s * 0.02);
    // Little arms reaching out.
    for (int side : {-1, 1}) {
        c.ellipse(cx + side * s * 0.38, cy + s * 0.02, s * 0.1, s * 0.06);
        c.fill(body.shade(0.5).withAlpha(0.85));
    }
    double ey = cy - s * 0.12;
    for (int side : {-1, 1}) {
        c.ellipse(cx + side * s * 0.12, ey, s * 0.06, s * 0.09);
        c.fill(kInk);
        c.circle(cx + side * s * 0.12, ey, s * 0.025);
        c.fill(eyes);
    }
    // The brows have their inner ends higher than their outer ones, 0.13 s against 0.09 s above
    // the eyes.
    if (variant == 3) {
        for (int side : {-1, 1}) {
            cairo_new_path(cr);
            cairo_move_to(cr, cx + side * s * 0.05, ey - s * 0.13);
            cairo_line_to(cr, cx + side * s * 0.2, ey - s * 0.09);
            c.stroke(kInk, s * 0.03);
        }
    }
    cairo_new_path(cr);
    // An arc from 0 to pi is the lower half of a circle here, which gives variant 2 a smile; the
    // others get an open oval mouth.
    if (variant == 2) {
        cairo_arc(cr, cx, cy + s * 0.04, s * 0.07, 0, M_PI);
        c.stroke(kInk, s * 0.025);
    } else {
        c.ellipse(cx, cy + s * 0.06, s * 0.05, s * 0.08);
        c.fill(kInk);
    }
    if (variant == 2) {
        c.circle(cx + s * 0.44, cy + s * 0.12, s * 0.07);
        c.fill(Color::hex("#bfffb0"), true);
        c.stroke(kInk, s * 0.015);
        // This glow comes after the ball and so brightens it as well as the space around it.
        c.glow(cx + s * 0.44, cy + s * 0.12, s * 0.18, Color::hex("#bfffb0").withAlpha(0.8));
    }
}

// A variant other than 2 or 3 gets the pale blue, so an unknown number still draws a ghost.
Color ghostColor(int variant) {
    return variant == 2 ? Color::hex("#7fe0a0") : variant == 3 ? Color::hex("#c070ff") : Color::hex("#9fe3ff");
}

void ghost(const RecipeLine& r, Canvas& c) {
    int variant = r.integer("variant", 1);
    // The smaller side sets the scale. In a 200 x 200 picture the ghost is drawn with s = 184 and
    // its glow has a radius of 99.
    double s = std::min(c.width(), c.height());
    // The glow stays inside the picture, so no square edge shows around the ghost.
    ghostShape(c, c.width() / 2.0, c.height() / 2.0, s * 0.92, ghostColor(variant),
               variant == 3 ? Color::hex("#ff4a4a") : Color{1, 1, 1, 1}, variant, s / 2 - 1);
}

// The detective at the left of the frame holding a lantern towards the ghosts; poses after
// the first charge the lantern and fire a beam of light.
void player(const RecipeLine& r, Canvas& c) {
    int pose = r.integer("pose", 0);
    auto it = characterLooks().find(r.integer("character", 101));
    // The iterator is used straight after this check, so the code depends on fail() not returning.
    if (it == characterLooks().end()) r.fail("character= is not in content/characters.txt");
    double w = c.width(), h = c.height();
    // The figure's size follows from the height alone. With h = 400 it is 220 x 344, and it is
    // pasted with its top at 56 so that it stands on the lower edge.
    double figureW = h * 0.55, figureH = h * 0.86;
    Canvas figure(static_cast<int>(figureW), static_cast<int>(figureH));
    paintCharacter(figure, it->second);
    double fx = w * 0.5 - figureW / 2 - 40, fy = h - figureH;
    c.paste(figure, fx, fy);
    // Each pose moves the lantern 4 units right and 3 up, and the arm, glow and beam below are
    // measured from this point, so they follow it.
    double lx = fx + figureW * 0.86 + pose * 4, ly = fy + figureH * 0.45 - pose * 3;
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    cairo_move_to(cr, fx + figureW * 0.62, fy + figureH * 0.3);
    cairo_line_to(cr, lx, ly);
    // The arm is stroked before the lantern, which then covers its end.
    c.stroke(it->second.coatColor.shade(-0.1), figureW * 0.1);
    // The charge is 0.3 at pose 0, 0.55 at pose 1 and 0.8 at pose 2; from pose 3 on it is held at
    // 1, which keeps the glow's alpha at 0.9 or below.
    double charge = pose <= 0 ? 0.3 : std::min(1.0, 0.3 + pose * 0.25);
    c.glow(lx + 14, ly, 40 + 50 * charge, kGold.withAlpha(0.4 + 0.5 * charge));
    c.roundedRect(lx, ly - 18, 28, 36, 6);
    c.fill(Color::hex("#fff2c0"), true);
    c.stroke(kInk, 3);
    if (pose >= 2) {
        // The beam grows with the pose: a third of the distance to the right edge at pose 2, two
        // thirds at pose 3 and all of it from pose 4. It also widens, from a half width of 22 at
        // its far end at pose 2 to 28 at pose 3.
        double len = (w - lx) * std::min(1.0, (pose - 1) / 3.0);
        double spread = 10 + pose * 6;
        cairo_new_path(cr);
        cairo_move_to(cr, lx + 24, ly - 8);
        cairo_line_to(cr, lx + 24 + len, ly - spread);
        cairo_line_to(cr, lx + 24 + len, ly + spread);
        cairo_line_to(cr, lx + 24, ly + 8);
        cairo_close_path(cr);
        c.fillLinear(lx, 0, lx + len, 0, {{0, Color{1, 1, 0.85, 0.95}}, {1, kGold.withAlpha(0.1)}});
        for (int i = 0; i < pose; ++i) {
            // The sparks, as many as the pose number, step along the beam and alternate below and
            // above its middle line.
            double sx = lx + 40 + len * (0.2 + 0.15 * i), sy = ly + ((i % 2) ? -1 : 1) * spread * 0.6;
            c.star(sx, sy, 10, 4, 4);
            c.fill(Color{1, 1, 0.9, 0.9});
        }
    }
}

// The tail is drawn first and fades to nothing at the right edge; the bright head then covers its
// left part. The head is placed by the height, so in a 120 x 40 picture its centre is at 20, 20.
void shot(const RecipeLine&, Canvas& c) {
    double w = c.width(), h = c.height();
    c.ellipse(w * 0.6, h / 2, w * 0.4, h * 0.32);
    c.fillLinear(0, 0, w, 0, {{0, Color::hex("#ffffff").withAlpha(0.95)}, {1, Color::hex("#9fe3ff").withAlpha(0)}});
    c.glow(h / 2, h / 2, h / 2, Color::hex("#c070ff"));
    c.circle(h / 2, h / 2, h * 0.28);
    c.fill(Color{1, 1, 1, 1});
}

void hit(const RecipeLine&, Canvas& c) {
    double s = std::min(c.width(), c.height()), cx = c.width() / 2.0, cy = c.height() / 2.0;
    c.glow(cx, cy, s / 2, kGold);
    // The outer points reach 0.46 s, just inside the glow's radius of s / 2.
    c.star(cx, cy, s * 0.46, s * 0.2, 8);
    c.fill(Color::hex("#fff6c0"), true);
    c.stroke(Color::hex("#f08a20"), 3);
    TextStyle t = captionText(s * 0.24, Color::hex("#ff6a3a"), kCrimson);
    c.text("驱散!", cx, cy, t);
}

// The left half of the intro. Its slanted edge runs from 0.62 w at the top to 0.48 w at the
// bottom, parallel to the edge in ghostSlide, which runs from 0.52 w to 0.38 w. The panels
// therefore overlap by a tenth of the width at each height; move both edges together.
void heroSlide(const RecipeLine& r, Canvas& c) {
    double w = c.width(), h = c.height();
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    cairo_move_to(cr, 0, h * 0.12);
    cairo_line_to(cr, w * 0.62, h * 0.12);
    cairo_line_to(cr, w * 0.48, h * 0.88);
    cairo_line_to(cr, 0, h * 0.88);
    cairo_close_path(cr);
    c.fillLinear(0, 0, w * 0.6, 0, {{0, Color::hex("#0b1026").withAlpha(0.95)}, {1, Color::hex("#2a3a8a").withAlpha(0.9)}});
    for (int i = 0; i < 18; ++i) {
        // The 18 speed lines lie between 0.15 h and 0.83 h, and the longest ends at 0.48 w, so
        // they stay within the panel even where it is narrowest.
        double y = h * (0.15 + i * 0.04);
        cairo_new_path(cr);
        cairo_move_to(cr, 0, y);
        cairo_line_to(cr, w * (0.3 + (i % 4) * 0.06), y);
        c.stroke(Color{1, 1, 1, 0.12}, 3);
    }
    auto it = characterLooks().find(r.integer("character", 101));
    if (it == characterLooks().end()) r.fail("character= is not in content/characters.txt");
    // The figure is taller than the picture: pasted at 0.06 h with a height of 1.1 h, its lowest
    // 0.16 h falls outside and is cut off.
    double fh = h * 1.1, fw = fh * 0.55;
    Canvas figure(static_cast<int>(fw), static_cast<int>(fh));
    paintCharacter(figure, it->second);
    c.paste(figure, w * 0.08, h * 0.06);
    TextStyle t = captionText(h * 0.08);
    c.text(it->second.name, w * 0.42, h * 0.8, t);
}

void ghostSlide(const RecipeLine&, Canvas& c) {
    double w = c.width(), h = c.height();
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    cairo_move_to(cr, w * 0.52, h * 0.12);
    cairo_line_to(cr, w, h * 0.12);
    cairo_line_to(cr, w, h * 0.88);
    cairo_line_to(cr, w * 0.38, h * 0.88);
    cairo_close_path(cr);
    c.fillLinear(w * 0.4, 0, w, 0, {{0, Color::hex("#3a1a4a").withAlpha(0.9)}, {1, Color::hex("#0b0616").withAlpha(0.95)}});
    // The large ghost goes first, so the two small ones lie over it where they meet. Each glow
    // radius is given separately from the ghost's size.
    ghostShape(c, w * 0.72, h * 0.5, h * 0.62, ghostColor(3), Color::hex("#ff4a4a"), 3, h * 0.45);
    ghostShape(c, w * 0.9, h * 0.3, h * 0.3, ghostColor(1), Color{1, 1, 1, 1}, 1, h * 0.2);
    ghostShape(c, w * 0.56, h * 0.74, h * 0.26, ghostColor(2), Color{1, 1, 1, 1}, 2, h * 0.18);
}

}  // namespace

// Returns false without drawing when the kind is not one of these, which lets the caller tell an
// unknown kind from a finished picture.
bool drawFightArt(const std::string& kind, const RecipeLine& r, Canvas& c) {
    if (kind == "ghost") ghost(r, c);
    else if (kind == "player") player(r, c);
    else if (kind == "shot") shot(r, c);
    else if (kind == "hit") hit(r, c);
    else if (kind == "hero-slide") heroSlide(r, c);
    else if (kind == "ghost-slide") ghostSlide(r, c);
    else return false;
    return true;
}

}  // namespace rvc
