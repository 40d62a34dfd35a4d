// A text on screen, in a system font (any TrueType face fontconfig finds; Chinese and Latin) or in
// a bitmap font (.fnt). The text is broken into lines at "\n" and, when the label has a width
// (dimensions or maximum line width), wrapped: Chinese at any character, Latin at spaces where
// it can. The content size is the laid-out block, or the dimensions on the axes where they are
// set; the anchor starts at the centre. Text colour, node colour and opacity multiply.
//
// A font that cannot be found or read leaves an empty label (nothing drawn, content size the
// dimensions or zero) with one log line; the text is still kept and returned by getString.
#pragma once

#include <string>
#include <vector>

#include "engine/BMFont.h"
#include "engine/LabelLayout.h"
#include "engine/Node.h"
#include "engine/SystemFont.h"
#include "engine/Texture2D.h"

namespace rv {

class Label : public Node {
public:
    // `fontName` a family ("Arial", "Helvetica-Bold") or a font file; `fontSize` in points.
    static Ptr<Label> createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                           const Size& dimensions = Size::ZERO,
                                           TextHAlignment hAlignment = TextHAlignment::LEFT,
                                           TextVAlignment vAlignment = TextVAlignment::TOP);
    // `imageOffset` shifts every glyph's picture rectangle, for fonts whose pages were packed
    // into a larger atlas. `maxLineWidth` 0 means no wrapping.
    static Ptr<Label> createWithBMFont(const std::string& fntFile, const std::string& text,
                                       TextHAlignment hAlignment = TextHAlignment::LEFT, float maxLineWidth = 0,
                                       const Vec2& imageOffset = Vec2::ZERO);

    Label();
    // Two-phase set-up for subclasses; both succeed even when the font is unusable (see above).
    bool initWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment);
    bool initWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment hAlignment,
                        float maxLineWidth, const Vec2& imageOffset);

    // UTF-8 text; "\n" breaks the line.
    virtual void setString(const std::string& text);
    const std::string& getString() const { return text_; }

    // The box the text is laid out in; 0 on an axis leaves that axis to the text. A width wraps
    // the text; text taller than a set height is cut at the box's edges (system fonts).
    void setDimensions(float width, float height);
    const Size& getDimensions() const { return dimensions_; }
    void setHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getHorizontalAlignment() const { return hAlignment_; }
    void setVerticalAlignment(TextVAlignment alignment);
    TextVAlignment getVerticalAlignment() const { return vAlignment_; }
    // Wraps lines wider than `width` points when no dimension width is set; 0 for no wrapping.
    void setMaxLineWidth(float width);
    float getMaxLineWidth() const { return maxLineWidth_; }
    // When true, Latin text may wrap at any character too, not only at spaces.
    void setLineBreakWithoutSpace(bool breakAnywhere);
    bool isLineBreakWithoutSpace() const { return breakAnywhere_; }

    // System-font labels only (ignored for bitmap fonts).
    void setSystemFontSize(float size);
    float getSystemFontSize() const { return fontSize_; }
    const std::string& getSystemFontName() const { return fontName_; }
    const std::string& getBMFontFilePath() const { return fntFile_; }

    // Multiplies the glyphs' colour; changing it does not lay the text out again.
    void setTextColor(const Color4B& color) { textColor_ = color; }
    const Color4B& getTextColor() const { return textColor_; }

    // Lines after breaking and wrapping (0 for an empty text or an unusable font).
    int getLineCount() const { return lineCount_; }
    // Points between the tops of two lines (0 when the font is unusable).
    float getLineHeight() const;

    void draw(Renderer& renderer, const AffineTransform& transform) override;
    std::string getClassName() const override { return "Label"; }
    std::string getDescriptionDetail() const override { return text_; }

private:
    enum class Kind { System, Bitmap };
    struct PlacedLine {
        std::string text;  // UTF-8
        Vec2 position;     // from the box's top-left corner, y down
    };
    struct PlacedGlyph {
        Texture2D* page;   // owned by the font
        Rect quad;         // node space
        Rect picture;      // in the page: pixels, origin top left
    };

    void updateContent();
    LabelLayout::Advance advanceFunction() const;
    void placeGlyphs(const LabelLayout::Line& line, float x, float topFromBoxTop);
    static float renderScale();
    void renderSystemText();
    Color4B vertexColor() const;

    Kind kind_ = Kind::System;
    std::string text_;
    std::string fontName_;
    float fontSize_ = 0;
    std::string fntFile_;
    Vec2 imageOffset_;
    Size dimensions_;
    TextHAlignment hAlignment_ = TextHAlignment::LEFT;
    TextVAlignment vAlignment_ = TextVAlignment::TOP;
    float maxLineWidth_ = 0;
    bool breakAnywhere_ = false;
    Color4B textColor_ = Color4B::WHITE;

    Ptr<SystemFont> systemFont_;
    Ptr<BMFont> bmFont_;
    Size box_;  // the laid-out box (the content size unless someone set another)
    int lineCount_ = 0;
    std::vector<PlacedLine> lines_;
    std::vector<PlacedGlyph> glyphs_;
    Ptr<Texture2D> texture_;  // system-font text, drawn on first use after each layout
    float textureScale_ = 1;  // texture pixels per point
};

}  // namespace rv
