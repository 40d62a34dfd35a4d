// A bitmap font: a text .fnt file (the usual export of bitmap-font tools; keys in
// docs/formats.md) and its page pictures, which sit beside the .fnt file. Fonts are shared
// through a cache keyed by file; a font stays loaded until removeAllFromCache.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Ref.h"
#include "engine/Texture2D.h"

namespace rv {

class BMFont : public Ref {
public:
    struct Glyph {
        Rect rect;          // in the page picture: pixels, origin top left
        float xOffset = 0;  // from the pen position to the picture's left edge
        float yOffset = 0;  // from the line's top down to the picture's top edge
        float xAdvance = 0;
        int page = 0;
    };

    // The shared font of `fntFile` (a name in the search paths or a full path), loaded on first
    // use. Null when the file is missing or malformed or a page picture cannot be loaded; the
    // reason is logged once, and later calls return null quietly until removeAllFromCache.
    static Ptr<BMFont> get(const std::string& fntFile);
    // The font read from `text` as if it were the file `fntFile` (pages are looked for beside
    // it); null with a log line when malformed. Not cached.
    static Ptr<BMFont> createWithText(const std::string& text, const std::string& fntFile);
    // Forgets every cached font and failure; labels keep the fonts they hold.
    static void removeAllFromCache();

    const std::string& getFileName() const { return fileName_; }
    float getLineHeight() const { return lineHeight_; }
    // Distance from a line's top to its baseline.
    float getBase() const { return base_; }
    // Null when the font has no picture for `c`.
    const Glyph* getGlyph(char32_t c) const;
    // The pen adjustment between `first` and `second` (usually negative), 0 for most pairs.
    float getKerning(char32_t first, char32_t second) const;
    Texture2D* getPage(int page) const;
    int getPageCount() const { return static_cast<int>(pages_.size()); }
    // Logs that the font lacks `c`, once per font and character.
    void reportMissing(char32_t c);

private:
    BMFont() = default;
    friend class BMFontReader;

    std::string fileName_;
    float lineHeight_ = 0;
    float base_ = 0;
    std::unordered_map<char32_t, Glyph> glyphs_;
    std::unordered_map<uint64_t, float> kernings_;
    std::vector<Ptr<Texture2D>> pages_;
    std::unordered_set<char32_t> reportedMissing_;
};

}  // namespace rv
