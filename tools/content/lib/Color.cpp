/*
 * Converts hexadecimal text and HSV values to RGBA and blends colours; mix() does not clamp, so a
 * t outside 0 to 1 can push components out of range.
 */
#include "Color.h"

#include <cmath>
#include <stdexcept>

namespace rvc {

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

Color Color::hex(const std::string& text) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#')
        throw std::invalid_argument("a colour is written #rrggbb or #rrggbbaa, not \"" + text + "\"");
    int parts[4] = {0, 0, 0, 255};
    // Each pass reads one pair of digits after the '#': "#ff8000" gives 255, 128 and 0, and alpha
    // stays 255 because there is no fourth pair.
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        int high = hexDigit(text[i + 1]), low = hexDigit(text[i + 2]);
        if (high < 0 || low < 0) throw std::invalid_argument("\"" + text + "\" is not a hexadecimal colour");
        parts[i / 2] = high * 16 + low;
    }
    return {parts[0] / 255.0, parts[1] / 255.0, parts[2] / 255.0, parts[3] / 255.0};
}

Color Color::hsv(double hue, double saturation, double value) {
    // fmod keeps the sign of its argument, so 360 is added before the second one: a hue of -30
    // becomes 330, which is 5.5 on this scale of six sectors.
    double h = std::fmod(std::fmod(hue, 360.0) + 360.0, 360.0) / 60.0;
    double c = value * saturation, x = c * (1 - std::fabs(std::fmod(h, 2.0) - 1)), m = value - c;
    double r = 0, g = 0, b = 0;
    if (h < 1) r = c, g = x;
    else if (h < 2) r = x, g = c;
    else if (h < 3) g = c, b = x;
    else if (h < 4) g = x, b = c;
    else if (h < 5) r = x, b = c;
    else r = c, b = x;
    return {r + m, g + m, b + m, 1};
}

// Both targets carry this colour's own alpha, so only the three colour components move.
Color Color::shade(double amount) const {
    return amount >= 0 ? mix({1, 1, 1, a}, amount) : mix({0, 0, 0, a}, -amount);
}

Color Color::mix(const Color& other, double t) const {
    return {r + (other.r - r) * t, g + (other.g - g) * t, b + (other.b - b) * t, a + (other.a - a) * t};
}

}  // namespace rvc
