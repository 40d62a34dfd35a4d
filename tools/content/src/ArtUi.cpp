// Buttons, banners, panels, icons, captions and the other interface pictures.
#include <cmath>
#include <map>

#include "Art.h"
#include "ArtStyle.h"
#include "Hash.h"
#include "Random.h"

namespace rvc {

namespace {

using namespace style;

// The chapter landmarks in map coordinates (y up, the map content is 2272 x 512).
constexpr double kLandmarks[11][2] = {{96, 141.5}, {271, 404.5}, {495, 331.5}, {671, 125},  {846, 300},  {1039, 341},
                                      {1239, 268}, {1463, 371},  {1663, 125},  {1935, 180}, {1783, 412}};

// Any name without a case of its own falls through to cream. That covers "cream", which caption()
// uses as its default, and also a misspelt name, so a typo shows up as a cream text and not as an
// error.
Color textColor(const std::string& name) {
    if (name == "gold") return kGold;
    if (name == "red") return Color::hex("#ff6a5a");
    if (name == "blue") return Color::hex("#9fe3ff");
    if (name == "white") return Color{1, 1, 1, 1};
    return kCream;
}

// Draws a pill-shaped button with an optional icon and an optional text. The plate stops 6 pixels
// above the bottom edge to leave room for its shadow, which is why the contents are centred near h
// / 2 - 3 and not on h / 2.
void button(const RecipeLine& r, Canvas& c) {
    ButtonColors colors = buttonColors(r.get("style", "amber"));
    double w = c.width(), h = c.height();
    plate(c, 3, 2, w - 6, h - 8, (h - 8) / 2, colors.top, colors.bottom, colors.rim, 5);
    std::string text = r.get("text", "");
    double iconSize = h * 0.55;
    bool withIcon = r.has("icon");
    // With an icon the text moves right by 0.4 of the icon size, so that the pair looks centred.
    // For w = 200 and h = 80 the icon is 44 and the text centre goes from 100 to 117.6.
    double textX = w / 2 + (withIcon ? iconSize * 0.4 : 0);
    // Without text the icon takes the middle of the button. Otherwise its centre lies 0.6 of its
    // size left of the text's left end, a gap of a tenth of the icon between the two.
    if (withIcon) icon(c, r.get("icon"), text.empty() ? w / 2 : textX - c.textWidth(text, h * 0.42) / 2 - iconSize * 0.6, h / 2 - 3, iconSize);
    if (!text.empty()) {
        TextStyle t;
        t.size = c.fitTextSize(text, h * 0.42, w * 0.7);
        t.fill = colors.text;
        t.outline = colors.textOutline;
        // A style turns the outline off by giving textOutline an alpha of 0; the width then has to
        // be 0 as well.
        t.outlineWidth = colors.textOutline.a > 0 ? t.size * 0.06 : 0;
        c.text(text, textX, h / 2 - 3, t);
    }
}

void roundButton(const RecipeLine& r, Canvas& c) {
    ButtonColors colors = buttonColors(r.get("style", "slate"));
    double s = std::min(c.width(), c.height());
    double cx = c.width() / 2.0, cy = c.height() / 2.0 - 2;
    // The shadow is the same disc moved 1 right and 4 down, and must be drawn before the face. The
    // radius and the raised cy keep both inside the picture: for a square of 100 the face covers y
    // 2 to 94 and the shadow y 6 to 98.
    c.circle(cx + 1, cy + 4, s / 2 - 4);
    c.fill(Color{0, 0, 0, 0.35});
    c.circle(cx, cy, s / 2 - 4);
    // The last argument keeps the circle as the current path, so that the rim stroke below has
    // something to follow. The other drawers use the same fill-then-stroke pair.
    c.fillLinear(0, cy - s / 2, 0, cy + s / 2, {{0, colors.top}, {1, colors.bottom}}, true);
    c.stroke(colors.rim, s * 0.05);
    c.ellipse(cx, cy - s * 0.2, s * 0.3, s * 0.14);
    c.fill(Color{1, 1, 1, 0.25});
    icon(c, r.get("icon"), cx, cy, s * 0.56);
}

void iconPicture(const RecipeLine& r, Canvas& c) {
    double s = std::min(c.width(), c.height());
    if (r.get("plate", "no") == "yes") {
        c.circle(c.width() / 2.0, c.height() / 2.0, s / 2 - 2);
        c.fillRadial(c.width() / 2.0, c.height() / 2.0, 0, s / 2, {{0, kIndigo}, {1, kDeep}}, true);
        c.stroke(kAmber, 2);
        // The smaller s keeps the icon clear of the amber rim: on a plate the icon box is 0.8 *
        // 0.92 = 0.736 of the short side, without one it is 0.92.
        s *= 0.8;
    }
    icon(c, r.get("icon"), c.width() / 2.0, c.height() / 2.0, s * 0.92);
}

void banner(const RecipeLine&, Canvas& c) {
    double w = c.width(), h = c.height();
    c.rect(0, 0, w, h);
    c.fillLinear(0, 0, 0, h, {{0, Color::hex("#2c3570")}, {0.55, kDeep}, {1, Color::hex("#0a0d22")}});
    c.rect(0, 0, w, 3);
    c.fill(kAmber.withAlpha(0.85));
    c.rect(0, h - 3, w, 3);
    c.fill(kAmber.withAlpha(0.85));
    c.rect(0, 5, w, 1.5);
    c.fill(kAmber.withAlpha(0.35));
    // Studs stand in the middle of 40 pixel steps, at 20, 60, 100 and so on. With a width that is
    // a multiple of 40 the last one is 20 from the right edge, matching the left.
    for (double x = 20; x < w; x += 40) {
        c.circle(x, h - 9, 1.6);
        c.fill(kAmber.withAlpha(0.3));
    }
}

void pop(const RecipeLine&, Canvas& c) {
    double w = c.width(), h = c.height();
    plate(c, 6, 6, w - 12, h - 16, 26, Color::hex("#2d3875"), Color::hex("#151a3d"), kAmber, 8);
    c.roundedRect(22, 22, w - 44, h - 48, 18);
    c.stroke(kAmber.withAlpha(0.45), 2);
    for (double x : {34.0, w - 34}) {
        for (double y : {34.0, h - 44}) {
            c.star(x, y, 9, 4, 4);
            c.fill(kGold);
        }
    }
}

void page(const RecipeLine&, Canvas& c) {
    double w = c.width(), h = c.height();
    // The text panel has a fixed height of 128 and ends 8 pixels above the bottom edge, so a
    // taller picture only gains empty space above it. The inner line, tab and arrow are placed in
    // fixed pixels too.
    double top = h - 136;
    c.roundedRect(8, top, w - 16, 128, 18);
    c.fillLinear(0, top, 0, h, {{0, Color::hex("#1c2452").withAlpha(0.94)}, {1, Color::hex("#0a0d22").withAlpha(0.96)}}, true);
    c.stroke(kAmber.withAlpha(0.9), 3);
    c.roundedRect(16, top + 8, w - 32, 112, 12);
    c.stroke(kAmber.withAlpha(0.3), 1.5);
    // The tab the speaker's name plate sits on.
    c.roundedRect(14, top - 36, 196, 52, 14);
    c.fill(Color::hex("#1c2452").withAlpha(0.94), true);
    c.stroke(kAmber.withAlpha(0.9), 3);
    // A small "more" arrow at the lower right.
    cairo_t* cr = c.cr();
    // Cairo keeps a current path between calls, so each hand-built shape begins with a new one;
    // otherwise leftover segments could be painted along with it.
    cairo_new_path(cr);
    cairo_move_to(cr, w - 60, h - 30);
    cairo_line_to(cr, w - 44, h - 30);
    cairo_line_to(cr, w - 52, h - 20);
    cairo_close_path(cr);
    c.fill(kGold);
}

void namePlate(const RecipeLine& r, Canvas& c) {
    double w = c.width(), h = c.height();
    Color tint = r.color("color", kAmber);
    c.roundedRect(2, 2, w - 4, h - 4, (h - 4) / 2);
    // One recipe colour gives the whole body: a lighter shade at the top runs into a darker one at
    // the bottom, so a speaker needs just a single color= value.
    c.fillLinear(0, 0, 0, h, {{0, tint.shade(0.35)}, {1, tint.shade(-0.35)}}, true);
    c.stroke(kInk, 2.5);
    std::string text = r.get("text");
    TextStyle t;
    t.size = c.fitTextSize(text, h * 0.56, w - 24);
    t.fill = kCream;
    t.outline = kInk;
    t.outlineWidth = 2;
    c.text(text, w / 2, h / 2, t);
}

// The pressed and normal pictures share the same geometry and differ in colours and shadow depth,
// 2 against 5. A swap between them therefore does not move the plate or the dot.
void choice(const RecipeLine& r, Canvas& c) {
    bool pressed = r.get("pressed", "no") == "yes";
    double w = c.width(), h = c.height();
    Color top = pressed ? Color::hex("#ffd98a") : Color::hex("#fff6df");
    Color bottom = pressed ? Color::hex("#e9a948") : Color::hex("#dcc59a");
    plate(c, 3, 3, w - 6, h - 10, 16, top, bottom, Color::hex("#735038"), pressed ? 2 : 5);
    c.circle(26, h / 2 - 3, 6);
    c.fill(Color::rgb(115, 67, 56).withAlpha(0.6));
}

void solid(const RecipeLine& r, Canvas& c) { c.clear(r.color("color", Color{0, 0, 0, 1})); }

void caption(const RecipeLine& r, Canvas& c) {
    double w = c.width(), h = c.height();
    std::string text = r.get("text");
    if (r.get("ribbon", "no") == "yes") {
        c.roundedRect(4, h * 0.14, w - 8, h * 0.72, h * 0.2);
        // The ribbon fades out over the first and last 15% of the width. Both ends use crimson
        // with alpha 0, not another transparent colour, so the fade keeps its hue.
        c.fillLinear(0, 0, w, 0, {{0, kCrimson.withAlpha(0)}, {0.15, kCrimson.withAlpha(0.9)}, {0.85, kCrimson.withAlpha(0.9)}, {1, kCrimson.withAlpha(0)}});
    }
    double size = c.fitTextSize(text, h * r.number("scale", 0.62), w * 0.9);
    Color fill = textColor(r.get("color", "cream"));
    TextStyle t = captionText(size, fill.shade(0.3), fill.shade(-0.15));
    bool hasIconLeft = r.has("icon");
    double x = w / 2;
    if (hasIconLeft) {
        double iconSize = h * 0.7;
        // Icon, a gap of 6 and text are centred as one group. For w = 300, h = 50 and a text 165
        // wide, the icon is 35 and the total 206, so the group runs from 47 to 253, with the icon
        // centred at 64.5 and the text at 170.5.
        double total = iconSize + 6 + c.textWidth(text, size);
        icon(c, r.get("icon"), w / 2 - total / 2 + iconSize / 2, h / 2, iconSize);
        x = w / 2 - total / 2 + iconSize + 6 + c.textWidth(text, size) / 2;
    }
    c.text(text, x, h / 2, t);
}

// Draws one half of a shutter; any side other than "up" gives the lower half. The two mirror each
// other vertically: the gradient brightens towards the edge with the gold trim, which is the
// bottom for "up" and the top for the other.
void shutter(const RecipeLine& r, Canvas& c) {
    bool up = r.get("side") == "up";
    double w = c.width(), h = c.height();
    c.rect(0, 0, w, h);
    c.fillLinear(0, up ? 0 : h, 0, up ? h : 0, {{0, Color::hex("#070918")}, {1, Color::hex("#1c2452")}});
    // Fixed seeds make every run draw the same streaks, and the two halves get different ones. The
    // picture also depends on the order of the three range() calls below, so reordering them moves
    // the streaks.
    Random random(up ? 11 : 12);
    for (int i = 0; i < 14; ++i) {
        double x = random.range(0, w), y = random.range(0, h), len = random.range(120, 420);
        cairo_t* cr = c.cr();
        cairo_new_path(cr);
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + len, y);
        c.stroke(kAmber.withAlpha(0.06), 2);
    }
    double edge = up ? h - 10 : 10;
    c.rect(0, edge - 6, w, 12);
    c.fillLinear(0, edge - 6, 0, edge + 6, {{0, kGold}, {1, Color::hex("#a8701c")}});
    for (double x = 28; x < w; x += 56) {
        c.circle(x, edge, 3);
        c.fill(kInk);
    }
    // Diagonal hazard bands at both ends, like the case-file tape of a crime scene.
    for (double x0 : {0.0, w - 180}) {
        cairo_t* cr = c.cr();
        // A cairo clip can only be narrowed, not widened. Without the save and restore around each
        // band, the second band would be clipped by the first one's rectangle and vanish.
        cairo_save(cr);
        cairo_rectangle(cr, x0, up ? h - 60 : 16, 180, 44);
        cairo_clip(cr);
        // Stripes are 18 wide on a step of 36 and lean 44 right over a height of 44, which is 45
        // degrees. They start 60 left of the band so that its upper left corner is reached: the
        // first stripe's top ends at x0 + 2. The clip cuts off what sticks out.
        for (double x = x0 - 60; x < x0 + 240; x += 36) {
            cairo_new_path(cr);
            cairo_move_to(cr, x, up ? h - 16 : 60);
            cairo_line_to(cr, x + 18, up ? h - 16 : 60);
            cairo_line_to(cr, x + 62, up ? h - 60 : 16);
            cairo_line_to(cr, x + 44, up ? h - 60 : 16);
            cairo_close_path(cr);
            c.fill(kAmber.withAlpha(0.5));
        }
        cairo_restore(cr);
    }
}

void glowPicture(const RecipeLine& r, Canvas& c) {
    double s = std::min(c.width(), c.height());
    c.glow(c.width() / 2.0, c.height() / 2.0, s / 2, r.color("color", kGold));
}

void spark(const RecipeLine& r, Canvas& c) {
    double s = std::min(c.width(), c.height()), cx = c.width() / 2.0, cy = c.height() / 2.0;
    Color color = r.color("color", kGold);
    c.glow(cx, cy, s / 2, color.withAlpha(0.7));
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    for (int i = 0; i < 8; ++i) {
        // Eight points alternate between a long and a short radius. The even ones lie on the axes
        // and the odd ones on the diagonals, which gives a four-pointed star. The recipe colour
        // tints just the glow; the star stays near white.
        double a = i * M_PI / 4, rr = i % 2 == 0 ? s * 0.48 : s * 0.1;
        double x = cx + rr * std::cos(a), y = cy + rr * std::sin(a);
        i == 0 ? cairo_move_to(cr, x, y) : cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
    c.fill(Color{1, 1, 0.9, 1});
}

// Draws one layer of a gauge, chosen by role=. "frame" is the dark trough with its rim, "fill" is
// the coloured body inset by 4 so that the rim stays visible around it, and any other role is the
// coloured body at full size.
void bar(const RecipeLine& r, Canvas& c) {
    double w = c.width(), h = c.height();
    std::string role = r.get("role");
    Color color = r.color("color", kCrimson);
    if (role == "frame") {
        c.roundedRect(1, 1, w - 2, h - 2, (h - 2) / 2);
        c.fill(Color{0, 0, 0, 0.65}, true);
        c.stroke(kAmber, 2.5);
    } else {
        double inset = role == "fill" ? 4 : 0;
        c.roundedRect(inset, inset, w - inset * 2, h - inset * 2, (h - inset * 2) / 2);
        c.fillLinear(0, 0, 0, h, {{0, color.shade(0.45)}, {0.5, color}, {1, color.shade(-0.3)}});
        int segments = r.integer("segments", 0);
        // Dividers go between segments, hence the start at 1: four segments on a width of 200 give
        // lines centred at 50, 100 and 150. With 0 or 1 segments there are none.
        for (int i = 1; i < segments; ++i) {
            c.rect(w * i / segments - 1, inset, 2, h - inset * 2);
            c.fill(Color{0, 0, 0, 0.35});
        }
        c.roundedRect(inset + 3, inset + 2, w - inset * 2 - 6, (h - inset * 2) * 0.35, h * 0.2);
        c.fill(Color{1, 1, 1, 0.3});
    }
}

void fullStar(Canvas& c, double cx, double cy, double r) {
    c.star(cx, cy, r, r * 0.45);
    c.fillLinear(0, cy - r, 0, cy + r, {{0, Color::hex("#fff6b0")}, {1, Color::hex("#f5a623")}}, true);
    c.stroke(Color::hex("#6b4208"), r * 0.1);
}

void starSlot(const RecipeLine& r, Canvas& c) {
    double s = std::min(c.width(), c.height());
    if (r.get("full", "yes") == "yes") {
        fullStar(c, c.width() / 2.0, c.height() / 2.0 + s * 0.03, s * 0.46);
    } else {
        // The empty star has the same centre and outer radius as the full one, and nearly the same
        // inner radius (0.2 against 0.46 * 0.45 = 0.207), so a full star laid on top covers it.
        // Change both branches together.
        c.star(c.width() / 2.0, c.height() / 2.0 + s * 0.03, s * 0.46, s * 0.2);
        c.fill(Color{0, 0, 0, 0.5}, true);
        c.stroke(kAmber.withAlpha(0.6), 2);
    }
}

void starRow(const RecipeLine& r, Canvas& c) {
    int count = r.integer("count", 6);
    double pitch = r.number("pitch", 56), h = c.height();
    // There is one pitch less than there are stars. A width of 400 with the defaults gives (400 -
    // 5 * 56) / 2 = 60, so the centres run from 60 to 340 and the row is centred.
    double x0 = (c.width() - pitch * (count - 1)) / 2;
    c.roundedRect(2, 4, c.width() - 4, h - 8, (h - 8) / 2);
    c.fill(Color{0, 0, 0, 0.45}, true);
    c.stroke(kAmber.withAlpha(0.5), 2);
    for (int i = 0; i < count; ++i) {
        c.star(x0 + pitch * i, h / 2 + 1, h * 0.38, h * 0.17);
        c.fill(Color::hex("#3a4470"), true);
        c.stroke(Color::hex("#12152e"), 2);
    }
}

void ring(const RecipeLine& r, Canvas& c) {
    double s = std::min(c.width(), c.height()), cx = c.width() / 2.0, cy = c.height() / 2.0;
    double outer = s / 2 - 3, inner = outer - s * 0.14;
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, outer, 0, 2 * M_PI);
    // Without a new sub-path cairo would join the end of the outer circle to the start of the
    // inner one with a line.
    cairo_new_sub_path(cr);
    // The inner circle runs the opposite way, so under the winding fill rule the two cancel out
    // and the middle stays open. The stroke for "back" then follows both edges.
    cairo_arc_negative(cr, cx, cy, inner, 2 * M_PI, 0);
    if (r.get("role") == "back") {
        c.fill(Color{0, 0, 0, 0.6}, true);
        c.stroke(kAmber.withAlpha(0.7), 2);
    } else {
        c.fillRadial(cx, cy, inner, outer, {{0, Color::hex("#ff9a4a")}, {0.5, kGold}, {1, Color::hex("#e8452c")}});
    }
}

void emblem(const RecipeLine&, Canvas& c) {
    double s = std::min(c.width(), c.height()), cx = c.width() / 2.0, cy = c.height() / 2.0;
    c.circle(cx, cy, s * 0.34);
    c.fillRadial(cx, cy - s * 0.1, 0, s * 0.4, {{0, kIndigo}, {1, kNight}}, true);
    c.stroke(kAmber, 3);
    icon(c, "ghost", cx, cy, s * 0.44);
}

void searchCircle(const RecipeLine&, Canvas& c) {
    double s = std::min(c.width(), c.height()), cx = c.width() / 2.0, cy = c.height() / 2.0;
    cairo_t* cr = c.cr();
    for (int i = 0; i < 3; ++i) {
        cairo_new_path(cr);
        // Each arc spans 1.6 radians and the starts are a third of a turn, about 2.09, apart,
        // which leaves gaps of about 0.49 between them.
        cairo_arc(cr, cx, cy, s * 0.44, i * 2 * M_PI / 3 + 0.2, i * 2 * M_PI / 3 + 1.8);
        c.stroke(kGold, s * 0.05);
    }
    c.circle(cx, cy, s * 0.38);
    c.stroke(kGold.withAlpha(0.5), s * 0.015);
    for (int i = 0; i < 4; ++i) {
        double a = i * M_PI / 2 + M_PI / 4;
        c.star(cx + std::cos(a) * s * 0.44, cy + std::sin(a) * s * 0.44, s * 0.05, s * 0.02, 4);
        c.fill(Color{1, 1, 0.9, 1});
    }
}

void board(const RecipeLine& r, Canvas& c) {
    double w = c.width(), h = c.height();
    // The finished mark is a translucent overlay with a tick and a strike line, and returns before
    // the plate is drawn. Whatever lies beneath it stays visible.
    if (r.get("finish", "no") == "yes") {
        c.roundedRect(2, 2, w - 4, h - 4, h / 2 - 2);
        c.fill(Color::hex("#1f7a4d").withAlpha(0.55));
        cairo_t* cr = c.cr();
        cairo_new_path(cr);
        cairo_move_to(cr, w / 2 - h * 0.4, h * 0.5);
        cairo_line_to(cr, w / 2 - h * 0.1, h * 0.8);
        cairo_line_to(cr, w / 2 + h * 0.5, h * 0.2);
        c.stroke(Color::hex("#7dffb0"), h * 0.14);
        c.rect(12, h / 2 - 1.5, w - 24, 3);
        c.fill(Color{1, 1, 1, 0.7});
        return;
    }
    plate(c, 2, 2, w - 4, h - 6, (h - 6) / 2, Color::hex("#fff3d6"), Color::hex("#d9c08a"), Color::hex("#6b4a2a"), 2);
}

void levelCard(const RecipeLine& r, Canvas& c) {
    double w = c.width(), h = c.height();
    std::string type = r.get("type");
    // Types other than "fight" and "game" get amber. kindMark() repeats this mapping, so a new
    // type or tint has to be entered in both for card and mark to match.
    Color tint = type == "fight" ? kCrimson : type == "game" ? kTeal : kAmber;
    plate(c, 6, 6, w - 12, h - 14, 20, Color::hex("#fff6df"), Color::hex("#e4cfa2"), Color::hex("#5a3a22"), 7);
    c.rect(6, 26, w - 12, 8);
    c.fill(tint.withAlpha(0.85));
    // The thumbnail well, centred on (124, 220) from the card's lower left.
    double cx = 124, cy = h - 220;
    c.roundedRect(cx - 108, cy - 72, 216, 144, 10);
    c.fill(kInk, true);
    c.stroke(tint.shade(-0.3), 4);
    c.roundedRect(18, h - 96, w - 36, 44, 10);
    c.fill(Color{1, 1, 1, 0.5});
}

void kindMark(const RecipeLine& r, Canvas& c) {
    double w = c.width(), h = c.height();
    std::string type = r.get("type");
    Color tint = type == "fight" ? kCrimson : type == "game" ? kTeal : kAmber;
    std::string text = type == "fight" ? "战斗" : type == "game" ? "调查" : "剧情";
    std::string glyph = type == "fight" ? "ghost" : type == "game" ? "magnifier" : "album";
    // A corner ribbon in the thumbnail's top-left corner: the mark is as large as the thumbnail.
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, 96, 0);
    cairo_line_to(cr, 0, 96);
    cairo_close_path(cr);
    c.fill(tint.withAlpha(0.92));
    icon(c, glyph, 28, 28, 34);
    TextStyle t = captionText(22);
    // captionText() would blend the fill into gold towards the bottom; setting both ends to cream
    // makes it flat, which reads better on the coloured pill.
    t.fill = kCream;
    t.fillBottom = kCream;
    c.roundedRect(w - 78, h - 34, 74, 30, 12);
    c.fill(tint.withAlpha(0.92), true);
    c.stroke(kInk, 2);
    // This is the centre of the 74 by 30 pill above: w - 78 + 37 and h - 34 + 15. Move the two
    // together.
    c.text(text, w - 41, h - 19, t);
}

void starPlate(const RecipeLine&, Canvas& c) {
    double w = c.width(), h = c.height();
    c.roundedRect(2, 2, w - 4, h - 4, h / 2 - 2);
    c.fill(Color{0.1, 0.08, 0.15, 0.75}, true);
    c.stroke(Color::hex("#8a6a45"), 2);
    for (int j = 0; j < 6; ++j) {
        // Offsets run from -80 to 80 in steps of 32, so the six faint stars are centred. They are
        // in fixed pixels and take 184 in width, including the outer radius of 12 at both ends.
        c.star(w / 2 - 80 + 32 * j, h / 2, 12, 5.5);
        c.fill(Color{1, 1, 1, 0.15});
    }
}

void landmark(const RecipeLine& r, Canvas& c) {
    bool locked = r.get("locked", "no") == "yes";
    double w = c.width(), h = c.height();
    Color top = locked ? Color::hex("#6c79b0") : Color::hex("#ffe08a");
    Color bottom = locked ? Color::hex("#2b335e") : Color::hex("#c77a22");
    // A pin-shaped plaque: the point of the pin marks the map position below the plate.
    cairo_t* cr = c.cr();
    // The pin is painted first so that the plate and its shadow lie over it. Its tip is at (w / 2,
    // h - 2), while the plate itself ends at h - 16.
    cairo_new_path(cr);
    cairo_move_to(cr, w / 2 - 12, h - 14);
    cairo_line_to(cr, w / 2, h - 2);
    cairo_line_to(cr, w / 2 + 12, h - 14);
    cairo_close_path(cr);
    c.fill(bottom.shade(-0.3));
    plate(c, 4, 6, w - 8, h - 22, 20, top, bottom, kInk, 5);
    if (locked) {
        c.roundedRect(10, h * 0.52, w - 20, h * 0.28, 10);
        c.fill(Color{0, 0, 0, 0.35});
    }
}

void numberPlate(const RecipeLine&, Canvas& c) {
    double w = c.width(), h = c.height();
    plate(c, 2, 2, w - 4, h - 6, (h - 6) / 2, Color::hex("#2d3875"), Color::hex("#151a3d"), kAmber, 3);
    icon(c, "magnifier", 24, h / 2 - 2, h * 0.6);
}

void logo(const RecipeLine& r, Canvas& c) {
    double w = c.width(), h = c.height();
    std::string title = r.get("text", "夜巡侦探");
    TextStyle t = captionText(c.fitTextSize(title, h * 0.5, w * 0.9), Color::hex("#fff4c8"), Color::hex("#f2a93b"));
    t.outlineWidth = 5;
    c.text(title, w / 2, h * 0.4, t);
    std::string sub = r.get("subtitle", "RIVTAN  ·  NIGHT CASE FILES");
    TextStyle s;
    // The title is fitted to the width, but this size follows from the height alone, so a longer
    // subtitle= has to be checked against the picture's width.
    s.size = h * 0.12;
    s.fill = kCream;
    s.outline = kInk;
    s.outlineWidth = 2;
    c.rect(w * 0.12, h * 0.76, w * 0.76, 2);
    c.fill(kAmber.withAlpha(0.8));
    c.text(sub, w / 2, h * 0.86, s);
    icon(c, "magnifier", w * 0.1, h * 0.38, h * 0.34);
}

void logoLight(const RecipeLine&, Canvas& c) {
    double w = c.width(), h = c.height();
    c.ellipse(w / 2, h / 2, w / 2, h / 2);
    c.fillRadial(w / 2, h / 2, 0, w / 2, {{0, kGold.withAlpha(0.75)}, {0.4, kAmber.withAlpha(0.35)}, {1, kAmber.withAlpha(0)}});
    cairo_t* cr = c.cr();
    for (int i = 0; i < 16; ++i) {
        double a = i * M_PI / 8;
        cairo_new_path(cr);
        cairo_move_to(cr, w / 2, h / 2);
        // The cosine is scaled by half the width and the sine by half the height, so the ray tips
        // land on the same ellipse that was filled above.
        cairo_line_to(cr, w / 2 + std::cos(a - 0.05) * w / 2, h / 2 + std::sin(a - 0.05) * h / 2);
        cairo_line_to(cr, w / 2 + std::cos(a + 0.05) * w / 2, h / 2 + std::sin(a + 0.05) * h / 2);
        cairo_close_path(cr);
        c.fillRadial(w / 2, h / 2, 0, w / 2, {{0, kGold.withAlpha(0.35)}, {1, kGold.withAlpha(0)}});
    }
}

// A counter plate of the top bar: an icon and a caption at the left, and dark slots where the
// bitmap-font numbers stand (slot= and slot2= give their centres).
void hudPlate(const RecipeLine& r, Canvas& c) {
    double w = c.width(), h = c.height();
    plate(c, 2, 3, w - 4, h - 8, (h - 8) / 2, Color::hex("#2d3875"), Color::hex("#151a3d"), kAmber.withAlpha(0.8), 2);
    // x is the left end of the free space. For h = 50 the icon is centred at 8 + 18 = 26 and the
    // caption starts at 8 + 36 = 44.
    double x = 8;
    icon(c, r.get("icon"), x + h * 0.36, h / 2 - 2, h * 0.62);
    x += h * 0.72;
    if (r.has("text")) {
        TextStyle t = captionText(h * 0.4);
        c.text(r.get("text"), x, h / 2 - 2, t, Align::Left);
    }
    for (const char* key : {"slot", "slot2"}) {
        if (!r.has(key)) continue;
        // The slot value is a centre in picture pixels. The width is 40% of the plate but at most
        // 130: a plate of 260 gives 104, one of 400 gives 130. An absent key simply draws no slot.
        double cx = r.number(key, 0), sw = std::min(130.0, w * 0.4);
        c.roundedRect(cx - sw / 2, 8, sw, h - 20, (h - 20) / 2);
        c.fill(Color{0, 0, 0, 0.45}, true);
        c.stroke(kAmber.withAlpha(0.25), 1.5);
    }
}

void guide(const RecipeLine&, Canvas& c) {
    double w = c.width(), h = c.height();
    plate(c, 8, 8, w - 16, h - 20, 28, Color::hex("#2d3875"), Color::hex("#151a3d"), kAmber, 8);
    TextStyle title = captionText(40);
    c.text("找东西指南", w / 2, 60, title);
    // A picture with a hand tapping an object, and arrows for dragging.
    double px = 60, py = 100, pw = w * 0.46, ph = h - 170;
    c.roundedRect(px, py, pw, ph, 14);
    c.fill(Color::hex("#3a3050"), true);
    c.stroke(kCream, 3);
    c.rect(px + 20, py + ph * 0.55, pw - 40, 10);
    c.fill(Color::hex("#8a5a3a"));
    icon(c, "lamp", px + pw * 0.3, py + ph * 0.42, 70);
    c.circle(px + pw * 0.68, py + ph * 0.42, 44);
    c.stroke(kGold, 5);
    icon(c, "magnifier", px + pw * 0.68, py + ph * 0.42, 56);
    for (int dir : {-1, 1}) {
        cairo_t* cr = c.cr();
        cairo_new_path(cr);
        double y = py + ph * 0.82;
        cairo_move_to(cr, px + pw / 2, y);
        cairo_line_to(cr, px + pw / 2 + dir * pw * 0.35, y);
        c.stroke(kGold, 5);
        cairo_new_path(cr);
        // The head spans 0.30 to 0.38 of the box width from the middle and so hides the end of the
        // shaft at 0.35. The sign of dir mirrors the whole arrow.
        cairo_move_to(cr, px + pw / 2 + dir * pw * 0.38, y);
        cairo_line_to(cr, px + pw / 2 + dir * pw * 0.3, y - 10);
        cairo_line_to(cr, px + pw / 2 + dir * pw * 0.3, y + 10);
        cairo_close_path(cr);
        c.fill(kGold);
    }
    TextStyle t;
    t.size = 28;
    t.fill = kCream;
    double tx = px + pw + 40;
    const char* lines[] = {"1. 按底部名单寻找物品", "2. 点击画面中的物品", "3. 拖动、缩放查看全图", "4. 放大镜可以提示"};
    // Three gaps spread four lines from py + 40 to 20 above the box's lower edge. With h = 620, ph
    // is 450 and the step 130, giving y 140, 270, 400 and 530. A further line needs both the 4 and
    // the 3 changed.
    for (int i = 0; i < 4; ++i) c.text(lines[i], tx, py + 40 + i * (ph - 60) / 3.0, t, Align::Left);
}

void reveal(const RecipeLine& r, Canvas& c) {
    double w = c.width(), h = c.height();
    for (int i = 0; i < 24; ++i) {
        double a = i * M_PI / 12;
        cairo_t* cr = c.cr();
        cairo_new_path(cr);
        cairo_move_to(cr, w / 2, h / 2);
        // Rays reach a full width out, past the gradient's radius of 0.6 w, so they end by fading
        // and not at a visible edge. The plate drawn afterwards covers the point where they meet.
        cairo_line_to(cr, w / 2 + std::cos(a - 0.06) * w, h / 2 + std::sin(a - 0.06) * w);
        cairo_line_to(cr, w / 2 + std::cos(a + 0.06) * w, h / 2 + std::sin(a + 0.06) * w);
        cairo_close_path(cr);
        c.fillRadial(w / 2, h / 2, 0, w * 0.6, {{0, kGold.withAlpha(0.5)}, {1, kGold.withAlpha(0)}});
    }
    plate(c, w * 0.12, h * 0.2, w * 0.76, h * 0.6, 30, Color::hex("#fff6df"), Color::hex("#e4cfa2"), kBrown, 8);
    TextStyle t = captionText(h * 0.12, Color::hex("#ff8a6a"), kCrimson);
    c.text(r.get("text", "发现关键线索！"), w / 2, h * 0.36, t);
    icon(c, "magnifier", w / 2, h * 0.6, h * 0.26);
}

void lockThumb(const RecipeLine&, Canvas& c) {
    double w = c.width(), h = c.height();
    plate(c, 4, 4, w - 8, h - 12, 14, Color::hex("#3a4470"), Color::hex("#141a3a"), kAmber.withAlpha(0.7), 5);
    c.roundedRect(14, 14, w - 28, h - 40, 10);
    c.fill(Color{0, 0, 0, 0.35});
    icon(c, "lock", w / 2, h / 2 - 10, w * 0.42);
    TextStyle t;
    t.size = 20;
    t.fill = kCream.withAlpha(0.8);
    c.text("未解锁", w / 2, h - 34, t);
}

void frameBorder(const RecipeLine&, Canvas& c) {
    double w = c.width(), h = c.height();
    c.rect(0, 0, w, h);
    c.rect(6, 6, w - 12, h - 12);
    // With the even-odd rule the area inside both rectangles counts twice and stays empty, which
    // leaves a band 6 wide. This needs both rectangles to be in one path.
    cairo_set_fill_rule(c.cr(), CAIRO_FILL_RULE_EVEN_ODD);
    c.fill(Color{1, 1, 1, 0.35});
    // The fill rule stays set in the cairo context, so it is put back for whatever is filled on
    // this canvas next.
    cairo_set_fill_rule(c.cr(), CAIRO_FILL_RULE_WINDING);
    c.rect(1, 1, w - 2, h - 2);
    c.stroke(Color{0, 0, 0, 0.6}, 2);
}

void sweepTile(const RecipeLine&, Canvas& c) {
    double w = c.width(), h = c.height();
    c.rect(0, 0, w, h);
    // The radius of 0.7 w just about reaches the corners of a square tile, whose half diagonal is
    // 0.707 w, so the fade runs across the whole tile.
    c.fillRadial(w / 2, h / 2, 0, w * 0.7, {{0, Color{1, 0.95, 0.8, 0.65}}, {1, Color{1, 0.85, 0.5, 0.15}}});
    c.rect(2, 2, w - 4, h - 4);
    c.stroke(Color{1, 1, 1, 0.6}, 3);
}

// The path from chapter `from` to chapter `from + 1`: footprints along a gentle curve.
void mapLine(const RecipeLine& r, Canvas& c) {
    int from = r.integer("from");
    // Chapters count from 1 and the table from 0, so chapter `from` is at from - 1 and its
    // successor at from. With eleven landmarks, 10 is the last chapter that has a successor.
    if (from < 1 || from > 10) r.fail("from= must be a chapter from 1 to 10");
    double x1 = kLandmarks[from - 1][0], y1 = kLandmarks[from - 1][1];
    double x2 = kLandmarks[from][0], y2 = kLandmarks[from][1];
    // Centres the pair of landmarks in the picture. For chapter 1 the x values are 96 and 271 and
    // mapLineSize() gives a width of 215, so left is 76 and the ends fall at 20 and 195, a margin
    // of 20 on both sides.
    double left = (x1 + x2) / 2 - c.width() / 2.0;
    auto px = [&](double x) { return x - left; };
    // Turns the map's upward y into the canvas's downward one. The 512 is the map height and also
    // the picture height from mapLineSize(), so the two must stay equal.
    auto py = [&](double y) { return 512 - y; };
    // This point serves as both control points of the curve. Being 40 above the midpoint of the
    // straight line, it lifts the middle of the path by three quarters of that, 30 pixels.
    double mx = (px(x1) + px(x2)) / 2, my = (py(y1) + py(y2)) / 2 - 40;
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    cairo_move_to(cr, px(x1), py(y1));
    cairo_curve_to(cr, mx, my, mx, my, px(x2), py(y2));
    // Keeps the path for the gold stroke that follows. The dash pattern is set after this stroke
    // so that the dark underlay stays solid.
    c.stroke(Color{0, 0, 0, 0.45}, 12, true);
    double dashes[] = {14, 12};
    cairo_set_dash(cr, dashes, 2, 0);
    c.stroke(kGold, 6);
    // Dashes persist in the cairo context; clearing them keeps later strokes on this canvas solid.
    cairo_set_dash(cr, nullptr, 0, 0);
}

}  // namespace

// Gives the picture size that mapLine() lays its curve out for. `from` must be 1 to 10, as it
// indexes the table directly. The absolute value matters for chapter 10, whose successor lies to
// the left: 1935 to 1783 gives 152 + 40 = 192.
std::pair<int, int> mapLineSize(int from) {
    double x1 = kLandmarks[from - 1][0], x2 = kLandmarks[from][0];
    return {static_cast<int>(std::abs(x2 - x1)) + 40, 512};
}

// Looks up the drawer for a recipe kind and runs it. An unknown kind returns false with the canvas
// untouched, so the caller can tell it apart from a drawn picture; exceptions from a drawer, such
// as the one icon() throws, pass through.
bool drawUiArt(const std::string& kind, const RecipeLine& r, Canvas& c) {
    using Fn = void (*)(const RecipeLine&, Canvas&);
    // Built once, on the first call. A new picture kind needs a drawer with the Fn signature and
    // an entry here; the key is the name used in recipes.
    static const std::map<std::string, Fn> drawers = {
        {"button", button},       {"round-button", roundButton}, {"icon", iconPicture},   {"banner", banner},
        {"pop", pop},             {"page", page},                {"name-plate", namePlate}, {"choice", choice},
        {"solid", solid},         {"caption", caption},          {"shutter", shutter},    {"glow", glowPicture},
        {"spark", spark},         {"bar", bar},                  {"star-slot", starSlot}, {"star-row", starRow},
        {"ring", ring},           {"emblem", emblem},            {"search-circle", searchCircle},
        {"board", board},         {"level-card", levelCard},     {"kind-mark", kindMark}, {"star-plate", starPlate},
        {"landmark", landmark},   {"number-plate", numberPlate}, {"logo", logo},          {"logo-light", logoLight},
        {"guide", guide},         {"reveal", reveal},            {"lock-thumb", lockThumb},
        {"frame-border", frameBorder}, {"sweep-tile", sweepTile}, {"map-line", mapLine},
        {"hud-plate", hudPlate},
    };
    auto it = drawers.find(kind);
    if (it == drawers.end()) return false;
    it->second(r, c);
    return true;
}

}  // namespace rvc
