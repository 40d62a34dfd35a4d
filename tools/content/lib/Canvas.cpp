/*
 * Draws shapes, gradients and text on a cairo image surface that each Canvas owns together with
 * its context. Shape methods such as rect and circle add to the current path; fill and stroke
 * methods paint that path and then drop it unless `keep` is set. line, glow, verticalGradient and
 * text combine both steps. The path belongs to the context and is not covered by cairo_save, so a
 * shape that was never painted stays part of the next fill.
 */
#include "Canvas.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>

#include <cmath>
#include <filesystem>
#include <mutex>

#include "ContentError.h"

namespace rvc {

namespace {

constexpr const char* kFontFile = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

void setSource(cairo_t* cr, const Color& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

void addStops(cairo_pattern_t* pattern, const std::vector<ColorStop>& stops) {
    for (const ColorStop& s : stops)
        cairo_pattern_add_color_stop_rgba(pattern, s.offset, s.color.r, s.color.g, s.color.b, s.color.a);
}

// Takes over the caller's reference to the pattern; the context holds its own while the pattern is
// its source.
void fillWith(cairo_t* cr, cairo_pattern_t* pattern, bool keep) {
    cairo_set_source(cr, pattern);
    keep ? cairo_fill_preserve(cr) : cairo_fill(cr);
    cairo_pattern_destroy(pattern);
}

}  // namespace

// cr_ is created from surface_, so surface_ has to be declared before it in the class.
Canvas::Canvas(int width, int height)
    : width_(width), height_(height), surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(surface_)) {
    // cairo reports a failure through the status of the surface, not by a null pointer, so a bad
    // size shows up only here.
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS)
        throw ContentError("cannot make a picture of " + std::to_string(width) + "x" + std::to_string(height));
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_GOOD);
}

Canvas::~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

void Canvas::rect(double x, double y, double w, double h) {
    cairo_new_sub_path(cr_);
    cairo_rectangle(cr_, x, y, w, h);
}

void Canvas::line(double x0, double y0, double x1, double y1, const Color& color, double lineWidth) {
    cairo_new_path(cr_);
    cairo_move_to(cr_, x0, y0);
    cairo_line_to(cr_, x1, y1);
    stroke(color, lineWidth);
}

void Canvas::roundedRect(double x, double y, double w, double h, double radius) {
    // Limits the radius to half the shorter side: 100x20 with radius 30 gets 10 and round ends.
    // cairo joins the four arcs below with straight lines, which form the sides.
    double r = std::min(radius, std::min(w, h) / 2);
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr_, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr_, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr_, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr_);
}

void Canvas::circle(double cx, double cy, double radius) {
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, cx, cy, radius, 0, 2 * M_PI);
    cairo_close_path(cr_);
}

void Canvas::ellipse(double cx, double cy, double rx, double ry) {
    // A unit circle under a scaled matrix. The matrix is restored before any painting, so a later
    // stroke has an even width; the path itself survives the restore. Both radii must be nonzero,
    // as cairo rejects a zero scale.
    cairo_save(cr_);
    cairo_translate(cr_, cx, cy);
    cairo_scale(cr_, rx, ry);
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(cr_);
    cairo_restore(cr_);
}

void Canvas::star(double cx, double cy, double outer, double inner, int points) {
    cairo_new_sub_path(cr_);
    for (int i = 0; i < points * 2; ++i) {
        double r = i % 2 == 0 ? outer : inner;
        // Starts straight up and alternates outer and inner corners: 5 points make 10 corners, 36
        // degrees apart.
        double angle = -M_PI / 2 + i * M_PI / points;
        double x = cx + r * std::cos(angle), y = cy + r * std::sin(angle);
        i == 0 ? cairo_move_to(cr_, x, y) : cairo_line_to(cr_, x, y);
    }
    cairo_close_path(cr_);
}

void Canvas::fill(const Color& color, bool keep) {
    setSource(cr_, color);
    keep ? cairo_fill_preserve(cr_) : cairo_fill(cr_);
}

void Canvas::fillLinear(double x0, double y0, double x1, double y1, const std::vector<ColorStop>& stops, bool keep) {
    cairo_pattern_t* pattern = cairo_pattern_create_linear(x0, y0, x1, y1);
    addStops(pattern, stops);
    fillWith(cr_, pattern, keep);
}

void Canvas::fillRadial(double cx, double cy, double r0, double r1, const std::vector<ColorStop>& stops, bool keep) {
    cairo_pattern_t* pattern = cairo_pattern_create_radial(cx, cy, r0, cx, cy, r1);
    addStops(pattern, stops);
    fillWith(cr_, pattern, keep);
}

// The stroke is centred on the path, so only half of `lineWidth` lies outside it. Width, join and
// cap stay set on the context afterwards.
void Canvas::stroke(const Color& color, double lineWidth, bool keep) {
    setSource(cr_, color);
    cairo_set_line_width(cr_, lineWidth);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
    keep ? cairo_stroke_preserve(cr_) : cairo_stroke(cr_);
}

void Canvas::clear(const Color& color) {
    cairo_save(cr_);
    // SOURCE replaces the pixels, so a transparent colour really erases; normal blending would
    // leave them as they were.
    cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
    setSource(cr_, color);
    cairo_paint(cr_);
    cairo_restore(cr_);
}

void Canvas::verticalGradient(const std::vector<ColorStop>& stops) {
    rect(0, 0, width_, height_);
    fillLinear(0, 0, 0, height_, stops);
}

void Canvas::glow(double cx, double cy, double radius, const Color& color) {
    // Alpha falls quickly and then fades out: 0.8 in the centre is 0.36 at 35% of the radius and 0
    // at the edge.
    circle(cx, cy, radius);
    fillRadial(cx, cy, 0, radius,
               {{0, color}, {0.35, color.withAlpha(color.a * 0.45)}, {1, color.withAlpha(0)}});
}

cairo_font_face_t* Canvas::gameFont() {
    static std::once_flag once;
    static cairo_font_face_t* face = nullptr;
    // Loaded once and kept for the whole run. If the file is missing, `face` stays null and every
    // call throws; the file is not looked for again.
    std::call_once(once, [] {
        if (!std::filesystem::exists(kFontFile)) return;
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FILE, reinterpret_cast<const FcChar8*>(kFontFile));
        // The font file is a collection; index 0 picks its first face.
        FcPatternAddInteger(pattern, FC_INDEX, 0);
        face = cairo_ft_font_face_create_for_pattern(pattern);
        FcPatternDestroy(pattern);
    });
    if (!face)
        throw ContentError(std::string("the game font ") + kFontFile +
                           " is missing (Debian package fonts-wqy-microhei)");
    return face;
}

void Canvas::useGameFont(cairo_t* cr, double size) {
    cairo_set_font_face(cr, gameFont());
    cairo_set_font_size(cr, size);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    // Without hinting and rounded metrics, text widths grow in proportion to the size, which
    // fitTextSize relies on.
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
}

double Canvas::textWidth(const std::string& utf8, double size) {
    useGameFont(cr_, size);
    cairo_text_extents_t extents;
    cairo_text_extents(cr_, utf8.c_str(), &extents);
    // The advance, not the width of the ink, so the space around the letters counts. The font
    // stays set on the context.
    return extents.x_advance;
}

double Canvas::fitTextSize(const std::string& utf8, double size, double maxWidth) {
    double width = textWidth(utf8, size);
    // A width of 200 at size 40 with room for 150 gives 40 * 150 / 200 = 30. Text without width
    // keeps its size, which avoids a division by zero.
    return width <= maxWidth || width <= 0 ? size : size * maxWidth / width;
}

void Canvas::text(const std::string& utf8, double x, double y, const TextStyle& style, Align align) {
    cairo_save(cr_);
    useGameFont(cr_, style.size);
    cairo_font_extents_t font;
    cairo_font_extents(cr_, &font);
    cairo_text_extents_t extents;
    cairo_text_extents(cr_, utf8.c_str(), &extents);
    double left = x;
    if (align == Align::Center) left = x - extents.x_advance / 2;
    if (align == Align::Right) left = x - extents.x_advance;
    // `y` is the middle of the line: with ascent 30 and descent 10 the baseline is y + 10, and the
    // line runs from y - 20 to y + 20.
    double baseline = y + (font.ascent - font.descent) / 2;

    auto path = [&](double dx, double dy) {
        cairo_new_path(cr_);
        cairo_move_to(cr_, left + dx, baseline + dy);
        cairo_text_path(cr_, utf8.c_str());
    };
    if (style.shadowOffset != 0 && style.shadow.a > 0) {
        // Shadow, outline and fill are painted in this order because each covers part of the one
        // before. The path is rebuilt for the unshifted text.
        path(style.shadowOffset * 0.6, style.shadowOffset);
        if (style.outlineWidth > 0) stroke(style.shadow, style.outlineWidth * 2, true);
        fill(style.shadow);
    }
    path(0, 0);
    if (style.outlineWidth > 0) stroke(style.outline, style.outlineWidth * 2, true);
    // A negative red in fillBottom means one plain colour instead of a gradient.
    if (style.fillBottom.r >= 0) {
        fillLinear(0, baseline - font.ascent, 0, baseline + font.descent * 0.5,
                   {{0, style.fill}, {1, style.fillBottom}});
    } else {
        fill(style.fill);
    }
    cairo_restore(cr_);
}

void Canvas::paste(Canvas& other, double x, double y, double scale, double alpha) {
    cairo_save(cr_);
    cairo_translate(cr_, x, y);
    cairo_scale(cr_, scale, scale);
    // Set after the translation and scaling, since a source is tied to the matrix in force at that
    // moment. The filter belongs to this new source and has to follow it.
    cairo_set_source_surface(cr_, other.surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_GOOD);
    cairo_paint_with_alpha(cr_, alpha);
    cairo_restore(cr_);
}

}  // namespace rvc
