// A TrueType face at one pixel size for system-font labels. Font names are family names as the
// game writes them ("Arial", "Helvetica-Bold") and are looked up through fontconfig with the
// Chinese language, so that whichever face is picked covers the game's Chinese texts; a name
// ending in .ttf, .ttc or .otf is a font file found through the search paths instead. A style
// the chosen face lacks (bold, italic) is synthesised.
#pragma once

#include <SDL.h>

#include <string>

#include "engine/Ref.h"

typedef struct _TTF_Font TTF_Font;

namespace rv {

class SystemFont : public Ref {
public:
    // The shared face for `fontName` at `pixelSize`; null when no font can be found or opened,
    // logged once per name (and once per file and size).
    static Ptr<SystemFont> get(const std::string& fontName, int pixelSize);
    ~SystemFont() override;

    // The font file the name resolved to.
    const std::string& getFileName() const { return fileName_; }
    int getPixelSize() const { return pixelSize_; }
    // Distance between the tops of two lines, in pixels.
    int getLineHeight() const;
    // The pen advance of `c` after `previous` (0 at the start of a line), kerning included.
    float getAdvance(char32_t previous, char32_t c) const;
    bool hasGlyph(char32_t c) const;
    // `utf8` drawn white on transparent, RGBA32; the caller frees it. Null for an empty text or
    // when rendering fails (logged).
    SDL_Surface* renderLine(const std::string& utf8) const;

private:
    SystemFont(TTF_Font* font, const std::string& fileName, int pixelSize)
        : font_(font), fileName_(fileName), pixelSize_(pixelSize) {}

    TTF_Font* font_;
    std::string fileName_;
    int pixelSize_;
};

}  // namespace rv
