// The pack's one look: a night-time detective palette (ink blues, lamplight amber, a little
// crimson) and the small drawing idioms every picture shares.
#pragma once

#include <string>

#include "Canvas.h"

namespace rvc::style {

inline const Color kNight = Color::hex("#0b1026");
inline const Color kDeep = Color::hex("#141a3a");
inline const Color kIndigo = Color::hex("#232b5c");
inline const Color kSlate = Color::hex("#3a4470");
inline const Color kTeal = Color::hex("#2f7f93");
inline const Color kAmber = Color::hex("#f2b84b");
inline const Color kGold = Color::hex("#ffd36b");
inline const Color kCrimson = Color::hex("#c0394b");
inline const Color kCream = Color::hex("#f6ead0");
inline const Color kInk = Color::hex("#1a1424");
inline const Color kPaper = Color::hex("#e9dcc0");
inline const Color kBrown = Color::hex("#735038");
inline const Color kMoon = Color::hex("#f4f1d8");

// The fill colours of a button style: amber, teal, crimson, slate or cream.
struct ButtonColors {
    Color top, bottom, rim, text, textOutline;
};
ButtonColors buttonColors(const std::string& name);

// A rounded plate with a soft drop shadow, a gradient body, a thin rim and a top highlight.
void plate(Canvas& c, double x, double y, double w, double h, double radius, const Color& top, const Color& bottom,
           const Color& rim, double shadow = 4);
// The game's icons, drawn centred at (cx, cy) in a box of `size`; throws for an unknown name.
void icon(Canvas& c, const std::string& name, double cx, double cy, double size);
// True for a name icon() draws.
bool hasIcon(const std::string& name);
// Text for titles and captions: light fill, dark outline and a drop shadow.
TextStyle captionText(double size, const Color& fill = kCream, const Color& fillBottom = kGold);
// Scattered stars over the top part of a night sky.
void starField(Canvas& c, double x, double y, double w, double h, int count, uint64_t seed);
// A moon with a faint halo.
void moon(Canvas& c, double cx, double cy, double r);

}  // namespace rvc::style
