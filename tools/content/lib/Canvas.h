// A picture being drawn: a cairo ARGB surface with the helpers the art keeps reaching for
// (rounded boxes, gradients, soft glows, stars, text in the game's Chinese font). Coordinates
// are cairo's: pixels, origin at the top-left corner, y downwards. Use cr() for anything else.
#pragma once

#include <cairo.h>

#include <string>
#include <utility>
#include <vector>

#include "Color.h"

namespace rvc {

struct ColorStop {
    double offset;
    Color color;
};

enum class Align { Left, Center, Right };

struct TextStyle {
    double size = 24;
    Color fill{1, 1, 1, 1};
    Color fillBottom{-1, 0, 0, 0};  // a second colour makes the fill a top-to-bottom gradient
    Color outline{0, 0, 0, 0};
    double outlineWidth = 0;
    Color shadow{0, 0, 0, 0};
    double shadowOffset = 0;
};

class Canvas {
public:
    // A transparent picture of `width` x `height` pixels.
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    cairo_t* cr() { return cr_; }
    cairo_surface_t* surface() { return surface_; }

    // Path builders: each starts a new sub-path and leaves it for a fill or stroke.
    void rect(double x, double y, double w, double h);
    // A straight line stroked at once (the current path is replaced).
    void line(double x0, double y0, double x1, double y1, const Color& color, double lineWidth);
    void roundedRect(double x, double y, double w, double h, double radius);
    void circle(double cx, double cy, double radius);
    void ellipse(double cx, double cy, double rx, double ry);
    void star(double cx, double cy, double outer, double inner, int points = 5);

    // Fills (or strokes) the current path; `keep` leaves the path for another pass.
    void fill(const Color& color, bool keep = false);
    void fillLinear(double x0, double y0, double x1, double y1, const std::vector<ColorStop>& stops,
                    bool keep = false);
    void fillRadial(double cx, double cy, double r0, double r1, const std::vector<ColorStop>& stops,
                    bool keep = false);
    void stroke(const Color& color, double lineWidth, bool keep = false);

    // Paints the whole picture.
    void clear(const Color& color);
    void verticalGradient(const std::vector<ColorStop>& stops);
    // A soft round light that fades to nothing at `radius`.
    void glow(double cx, double cy, double radius, const Color& color);

    // Text in the game font. (x, y): the anchor point given by `align` on the text's vertical
    // middle (the middle of ascent and descent, so mixed Latin and Chinese sit alike).
    void text(const std::string& utf8, double x, double y, const TextStyle& style, Align align = Align::Center);
    // Width of the text at `size` in pixels.
    double textWidth(const std::string& utf8, double size);
    // The largest size not above `size` at which the text fits in `maxWidth`.
    double fitTextSize(const std::string& utf8, double size, double maxWidth);

    // Draws `other` with its top-left corner at (x, y), scaled by `scale`.
    void paste(Canvas& other, double x, double y, double scale = 1.0, double alpha = 1.0);

    // The shared face of the game font (WenQuanYi Micro Hei), with hinting off so that every
    // machine draws the same pixels. Throws ContentError when the font file is missing.
    static cairo_font_face_t* gameFont();
    // Selects the game font at `size` with the fixed rendering options on `cr`.
    static void useGameFont(cairo_t* cr, double size);

private:
    int width_;
    int height_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

}  // namespace rvc
