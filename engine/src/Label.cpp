/*
 * Lays out a string with a system font or a bitmap font and draws it. The setters here run
 * updateContent() once a value really changes, and it rebuilds lines, box and content size from
 * nothing through LabelLayout. Bitmap text becomes a list of quads at that point, while system
 * text keeps only its placed lines and gets a texture at the next draw(). Line positions count
 * downward from the top of the box, whereas quads are in node space with y growing upward, so
 * placing and drawing both flip y.
 */
#include "engine/Label.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Renderer.h"

namespace rv {

namespace {

// Larger text pictures than this are cut; no label of the game comes near it.
constexpr int kMaxTextSide = 4096;

// Fonts are requested in whole sizes, but fontSize_ keeps the exact value, so that rounding
// happens once, after scaling: 17.4 at scale 2 asks for 35, not for twice 17.
int roundedSize(float size) { return static_cast<int>(std::lround(size)); }

}  // namespace

Ptr<Label> Label::createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                       const Size& dimensions, TextHAlignment hAlignment,
                                       TextVAlignment vAlignment) {
    Ptr<Label> label(new Label());
    if (!label->initWithSystemFont(text, fontName, fontSize, dimensions, hAlignment, vAlignment)) return nullptr;
    return label;
}

Ptr<Label> Label::createWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment hAlignment,
                                   float maxLineWidth, const Vec2& imageOffset) {
    Ptr<Label> label(new Label());
    if (!label->initWithBMFont(fntFile, text, hAlignment, maxLineWidth, imageOffset)) return nullptr;
    return label;
}

Label::Label() = default;

// A font that comes back null is no failure: the label still exists, with an empty layout in a box
// of the requested dimensions.
bool Label::initWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                               const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    kind_ = Kind::System;
    text_ = text;
    fontName_ = fontName;
    fontSize_ = fontSize;
    dimensions_ = dimensions;
    hAlignment_ = hAlignment;
    vAlignment_ = vAlignment;
    systemFont_ = SystemFont::get(fontName, roundedSize(fontSize));
    updateContent();
    return true;
}

// imageOffset shifts where glyphs are read from the page picture, not where they appear. Wrapping
// follows maxLineWidth until setDimensions() gives a width.
bool Label::initWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment hAlignment,
                           float maxLineWidth, const Vec2& imageOffset) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    kind_ = Kind::Bitmap;
    text_ = text;
    fntFile_ = fntFile;
    hAlignment_ = hAlignment;
    maxLineWidth_ = maxLineWidth;
    imageOffset_ = imageOffset;
    bmFont_ = BMFont::get(fntFile);
    updateContent();
    return true;
}

// The early return matters for labels set every frame: without it, an equal text would repeat the
// layout and throw away the rendered texture.
void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    updateContent();
}

void Label::setDimensions(float width, float height) {
    // Zero means "fit the text" on that axis. Clamping comes before the comparison, so (-5, 40) is
    // stored as (0, 40) and passing it again changes nothing.
    Size dimensions(std::max(width, 0.0f), std::max(height, 0.0f));
    if (dimensions == dimensions_) return;
    dimensions_ = dimensions;
    updateContent();
}

void Label::setHorizontalAlignment(TextHAlignment alignment) {
    if (alignment == hAlignment_) return;
    hAlignment_ = alignment;
    updateContent();
}

void Label::setVerticalAlignment(TextVAlignment alignment) {
    if (alignment == vAlignment_) return;
    vAlignment_ = alignment;
    updateContent();
}

void Label::setMaxLineWidth(float width) {
    width = std::max(width, 0.0f);
    if (width == maxLineWidth_) return;
    maxLineWidth_ = width;
    updateContent();
}

void Label::setLineBreakWithoutSpace(bool breakAnywhere) {
    if (breakAnywhere == breakAnywhere_) return;
    breakAnywhere_ = breakAnywhere;
    updateContent();
}

void Label::setSystemFontSize(float size) {
    // Sizes are compared unrounded: going from 17.6 to 18 asks for the same font now, but can give
    // another one in renderSystemText() after scaling.
    if (kind_ != Kind::System || size == fontSize_) return;
    fontSize_ = size;
    systemFont_ = SystemFont::get(fontName_, roundedSize(size));
    updateContent();
}

float Label::getLineHeight() const {
    if (kind_ == Kind::System) return systemFont_ ? static_cast<float>(systemFont_->getLineHeight()) : 0;
    return bmFont_ ? bmFont_->getLineHeight() : 0;
}

// The returned function holds a bare font pointer, so the font must be non-null and outlive it.
// updateContent() checks the font first and uses the function within one breakLines() call.
LabelLayout::Advance Label::advanceFunction() const {
    if (kind_ == Kind::System) {
        SystemFont* font = systemFont_.get();
        return [font](char32_t previous, char32_t c) { return font->getAdvance(previous, c); };
    }
    BMFont* font = bmFont_.get();
    return [font](char32_t previous, char32_t c) {
        const BMFont::Glyph* glyph = font->getGlyph(c);
        if (!glyph) return 0.0f;
        // No kerning at the start of a line, where previous is 0. This sum has to match the pen
        // steps in placeGlyphs(), or aligned lines would be off.
        return glyph->xAdvance + (previous ? font->getKerning(previous, c) : 0.0f);
    };
}

void Label::updateContent() {
    lines_.clear();
    glyphs_.clear();
    // Dropping the texture is what makes draw() render system text again.
    texture_.reset();
    lineCount_ = 0;
    bool usable = kind_ == Kind::System ? bool(systemFont_) : bool(bmFont_);
    if (!usable) {
        box_ = dimensions_;
        setContentSize(box_);
        return;
    }

    // A fixed width wins over maxLineWidth_. With both at zero, lines end only at newlines.
    float wrapWidth = dimensions_.width > 0 ? dimensions_.width : maxLineWidth_;
    std::vector<LabelLayout::Line> lines =
        LabelLayout::breakLines(LabelLayout::decodeUtf8(text_), wrapWidth, breakAnywhere_, advanceFunction());
    float lineHeight = getLineHeight();
    float textHeight = lineHeight * static_cast<float>(lines.size());
    float blockWidth = 0;
    for (const auto& line : lines) blockWidth = std::max(blockWidth, line.width);
    box_ = Size(dimensions_.width > 0 ? dimensions_.width : blockWidth,
                dimensions_.height > 0 ? dimensions_.height : textHeight);
    // Negative when the text is higher than the box and not aligned to the top. System text is
    // then cut at the picture's edge, while bitmap glyphs are placed outside the box.
    float top = LabelLayout::alignTop(vAlignment_, box_.height, textHeight);

    for (size_t i = 0; i < lines.size(); ++i) {
        float x = LabelLayout::alignX(hAlignment_, box_.width, lines[i].width);
        float lineTop = top + lineHeight * static_cast<float>(i);
        if (kind_ == Kind::System)
            lines_.push_back({LabelLayout::encodeUtf8(lines[i].text), Vec2(x, lineTop)});
        else
            placeGlyphs(lines[i], x, lineTop);
    }
    lineCount_ = static_cast<int>(lines.size());
    setContentSize(box_);
}

// Walks a pen along the line from x and stores a quad for each glyph that has a picture. Needs
// box_ to be final, since y is flipped against its height.
void Label::placeGlyphs(const LabelLayout::Line& line, float x, float topFromBoxTop) {
    float pen = x;
    char32_t previous = 0;
    for (char32_t c : line.text) {
        const BMFont::Glyph* glyph = bmFont_->getGlyph(c);
        char32_t before = std::exchange(previous, c);  // kerning pairs only neighbours, as in the line breaker
        // A missing glyph takes no width, just as it did when the line was measured.
        if (!glyph) {
            bmFont_->reportMissing(c);
            continue;
        }
        if (before) pen += bmFont_->getKerning(before, c);
        const Rect& rect = glyph->rect;
        Texture2D* page = bmFont_->getPage(glyph->page);
        // Glyphs without a picture, such as a space, add no quad but still move the pen below.
        if (page && rect.size.width > 0 && rect.size.height > 0) {
            // With a box 100 high, a line top of 30 and a yOffset of 4, the glyph's top is at 66;
            // if it is 12 high, its quad starts at 54.
            float glyphTop = box_.height - topFromBoxTop - glyph->yOffset;
            Rect quad(pen + glyph->xOffset, glyphTop - rect.size.height, rect.size.width, rect.size.height);
            Rect picture(rect.origin + imageOffset_, rect.size);
            glyphs_.push_back({page, quad, picture});
        }
        pen += glyph->xAdvance;
    }
}

// Pixels per point of the view the text will be shown on: a window wider than the design
// screen gets its text drawn at its own resolution instead of a stretched, blurred picture.
float Label::renderScale() {
    RenderView* view = Director::getInstance()->getRenderView();
    // Scales below 1 are raised to 1, so text is not rendered smaller than its own size; the cap
    // of 4 limits the size of the pictures.
    return view ? std::clamp(view->getScale(), 1.0f, 4.0f) : 1.0f;
}

// Draws all placed lines into one picture at the view's scale. With nothing to draw, or no canvas,
// texture_ stays null and draw() shows nothing.
void Label::renderSystemText() {
    float scale = renderScale();
    Ptr<SystemFont> font = systemFont_;
    if (scale != 1.0f) {
        // Size 20 at scale 1.5 asks for a real size 30 font. If there is none, the base font is
        // used at scale 1, which looks softer but still shows the text.
        font = SystemFont::get(fontName_, roundedSize(fontSize_ * scale));
        if (!font) {
            font = systemFont_;
            scale = 1.0f;
        }
    }
    // Rounded up so that a fraction of a pixel is not lost: 100.4 at scale 1.5 gives 151.
    int width = std::min(static_cast<int>(std::ceil(box_.width * scale)), kMaxTextSide);
    int height = std::min(static_cast<int>(std::ceil(box_.height * scale)), kMaxTextSide);
    if (width <= 0 || height <= 0 || lines_.empty()) return;
    SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!canvas) {
        log("Label: cannot make a %dx%d text picture: %s", width, height, SDL_GetError());
        return;
    }
    // Transparent white rather than transparent black, so that smooth scaling does not darken
    // the glyphs' edges.
    SDL_FillRect(canvas, nullptr, SDL_MapRGBA(canvas->format, 255, 255, 255, 0));
    // RGBA32 keeps the bytes in the order R, G, B, A on every platform, so alpha is at offset 3.
    // Only alpha is written; the white stays, and the colour comes from the vertices.
    auto* pixels = static_cast<uint8_t*>(canvas->pixels);
    for (const PlacedLine& line : lines_) {
        SDL_Surface* drawn = font->renderLine(line.text);
        if (!drawn) continue;
        // Lines may overlap by a few pixels (descenders into the next line's ascent): the glyphs
        // are all white, so overlapping coverage combines as alpha over alpha.
        int left = static_cast<int>(std::lround(line.position.x * scale));
        int top = static_cast<int>(std::lround(line.position.y * scale));
        const auto* source = static_cast<const uint8_t*>(drawn->pixels);
        // Both loops start inside the canvas: with top at -3, the first three rows of the line are
        // skipped.
        for (int y = std::max(0, -top); y < drawn->h && top + y < height; ++y)
            for (int x = std::max(0, -left); x < drawn->w && left + x < width; ++x) {
                unsigned alpha = source[y * drawn->pitch + x * 4 + 3];
                uint8_t& target = pixels[(top + y) * canvas->pitch + (left + x) * 4 + 3];
                // 128 over 128 gives 128 + 128 * 127 / 255 = 191. The sum cannot pass 255, so the
                // cast loses nothing.
                target = static_cast<uint8_t>(alpha + target * (255 - alpha) / 255);
            }
        SDL_FreeSurface(drawn);
    }
    texture_ = Texture2D::createWithSurface(canvas, "label \"" + text_ + "\"");
    // Must be the scale the picture was really made with, fallback included, as draw() divides by
    // it.
    textureScale_ = scale;
}

// Multiplies the text colour by the node's tint, with 255 as "unchanged": 200 under a tint of 128
// becomes 100.
Color4B Label::vertexColor() const {
    const Color3B& tint = getDisplayedColor();
    return Color4B(static_cast<uint8_t>(textColor_.r * tint.r / 255), static_cast<uint8_t>(textColor_.g * tint.g / 255),
                   static_cast<uint8_t>(textColor_.b * tint.b / 255),
                   static_cast<uint8_t>(textColor_.a * getDisplayedOpacity() / 255));
}

void Label::draw(Renderer& renderer, const AffineTransform& transform) {
    Color4B color = vertexColor();
    // A fully transparent label also puts off rendering its texture.
    if (color.a == 0) return;
    // The picture rectangle is in texture pixels with y down and the quad in node space with y up,
    // so the quad's lower edge takes v1.
    auto drawPicture = [&](Texture2D* texture, const Rect& quad, const Rect& picture) {
        float w = static_cast<float>(texture->getPixelsWide()), h = static_cast<float>(texture->getPixelsHigh());
        float u0 = picture.getMinX() / w, u1 = picture.getMaxX() / w;
        float v0 = picture.getMinY() / h, v1 = picture.getMaxY() / h;
        Vertex corners[4] = {
            {transform.apply({quad.getMinX(), quad.getMinY()}), color, {u0, v1}},
            {transform.apply({quad.getMaxX(), quad.getMinY()}), color, {u1, v1}},
            {transform.apply({quad.getMinX(), quad.getMaxY()}), color, {u0, v0}},
            {transform.apply({quad.getMaxX(), quad.getMaxY()}), color, {u1, v0}},
        };
        renderer.drawQuad(texture, corners);
    };
    if (kind_ == Kind::Bitmap) {
        for (const PlacedGlyph& glyph : glyphs_) drawPicture(glyph.page, glyph.quad, glyph.picture);
        return;
    }
    if (!texture_) renderSystemText();
    if (!texture_) return;
    Size size = texture_->getContentSize();
    // Back from pixels to points. The result may differ slightly from the box through rounding up,
    // or be smaller if the picture was cut, so it is hung from the box's top left corner.
    Size shown(size.width / textureScale_, size.height / textureScale_);
    drawPicture(texture_.get(), Rect(0, box_.height - shown.height, shown.width, shown.height),
                Rect(0, 0, size.width, size.height));
}

}  // namespace rv
