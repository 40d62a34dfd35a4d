// An RGBA colour with components from 0 to 1, as cairo takes them.
#pragma once

#include <string>

namespace rvc {

struct Color {
    double r = 0, g = 0, b = 0, a = 1;

    // "#rrggbb" or "#rrggbbaa"; throws std::invalid_argument for anything else.
    static Color hex(const std::string& text);
    static Color rgb(int r, int g, int b, double a = 1.0) { return {r / 255.0, g / 255.0, b / 255.0, a}; }
    // Hue in degrees, saturation and value from 0 to 1.
    static Color hsv(double hue, double saturation, double value);

    Color withAlpha(double alpha) const { return {r, g, b, alpha}; }
    // Towards white (amount > 0) or black (amount < 0); amount in [-1, 1].
    Color shade(double amount) const;
    // The straight mix: t = 0 gives this colour, t = 1 gives `other`.
    Color mix(const Color& other, double t) const;
};

}  // namespace rvc
