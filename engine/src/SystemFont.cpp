/*
 * Finds, opens and measures system fonts, and draws lines of text with them. get() first resolves
 * a font name to a face: a font file is looked up through FileUtils, and any other name goes to
 * fontconfig with a preference for faces that cover the text language. The face and pixel size
 * then select an opened SDL_ttf font. Both results are cached, failures included, so each is
 * worked out and logged once. TrueType support must start before any of this, which get() sees to.
 */
#include "engine/SystemFont.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <tuple>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace rv {

namespace {

// The Chinese variant the game's texts are written in.
constexpr const char* kTextLanguage = "zh-cn";

// Everything but the size that is needed to open a font; file, index and style become part of the
// cache key.
struct Face {
    std::string file;
    int index = 0;      // face inside a .ttc collection
    int style = TTF_STYLE_NORMAL;  // styles to synthesise
};

struct RequestedStyle {
    std::string family;
    bool bold = false;
    bool italic = false;
};

struct Cache {
    std::map<std::string, std::optional<Face>> faces;  // by font name; nullopt: not found
    // Keyed by file, face index, style and pixel size, so two names that resolve to the same face
    // share one font.
    std::map<std::tuple<std::string, int, int, int>, Ptr<SystemFont>> fonts;  // null: cannot open
};

Cache& cache() {
    static Cache instance;
    return instance;
}

bool endsWithIgnoringCase(const std::string& text, const std::string& suffix) {
    // Needed before std::equal, which reads as many characters from `text` as `suffix` has.
    if (text.size() < suffix.size()) return false;
    // Compares from the end backwards. Only `text` is lowered, so the suffix must be given in
    // lower case.
    return std::equal(suffix.rbegin(), suffix.rend(), text.rbegin(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

bool isFontFileName(const std::string& name) {
    return endsWithIgnoringCase(name, ".ttf") || endsWithIgnoringCase(name, ".ttc") ||
           endsWithIgnoringCase(name, ".otf");
}

// "Helvetica-Bold" is the family "Helvetica" in bold; a name without a known style suffix is
// all family.
RequestedStyle splitStyle(const std::string& name) {
    RequestedStyle style{name};
    size_t dash = name.rfind('-');
    // A leading dash would leave an empty family, so such a name is kept whole.
    if (dash == std::string::npos || dash == 0) return style;
    std::string suffix = name.substr(dash + 1);
    std::transform(suffix.begin(), suffix.end(), suffix.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    bool bold = suffix == "bold" || suffix == "bolditalic" || suffix == "boldoblique";
    bool italic = suffix == "italic" || suffix == "oblique" || suffix == "bolditalic" || suffix == "boldoblique";
    if (!bold && !italic) return style;
    // Only the part after the last dash is a style: "Noto-Sans-BoldItalic" gives "Noto-Sans", bold
    // and italic, while "Noto-Light" stays whole as a family.
    return RequestedStyle{name.substr(0, dash), bold, italic};
}

// Asks fontconfig for the closest face in the text language, with or without the family. The
// caller destroys the returned pattern; null means no match.
FcPattern* matchFont(const RequestedStyle& style, bool withFamily) {
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return nullptr;
    if (withFamily)
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(style.family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, style.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, style.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcLangSet* languages = FcLangSetCreate();
    FcLangSetAdd(languages, reinterpret_cast<const FcChar8*>(kTextLanguage));
    FcPatternAddLangSet(pattern, FC_LANG, languages);
    // The pattern holds its own copy of the language set, so this one can go.
    FcLangSetDestroy(languages);
    // FcFontMatch() expects both substitutions to have been made: the user's configuration rules
    // first, then defaults for what is still unset.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    return match;
}

bool coversTextLanguage(FcPattern* match) {
    FcLangSet* languages = nullptr;
    // The set still belongs to the match and must not be destroyed here.
    if (FcPatternGetLangSet(match, FC_LANG, 0, &languages) != FcResultMatch) return false;
    // FcLangEqual demands the same territory too, so a face that only covers another variant such
    // as zh-tw does not count.
    return FcLangSetHasLang(languages, reinterpret_cast<const FcChar8*>(kTextLanguage)) == FcLangEqual;
}

// fontconfig says itself when the face lacks the style asked for: it marks the match for
// emboldening, or gives it a shear matrix for a slant.
std::optional<Face> faceFromMatch(FcPattern* match) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &file) != FcResultMatch || !file) return std::nullopt;
    // Copies the path, which belongs to the match and would go with it.
    Face face{reinterpret_cast<const char*>(file)};
    // A match without an index leaves the default of 0, the first face.
    FcPatternGetInteger(match, FC_INDEX, 0, &face.index);
    FcBool embolden = FcFalse;
    FcMatrix* shear = nullptr;
    if (FcPatternGetBool(match, FC_EMBOLDEN, 0, &embolden) == FcResultMatch && embolden)
        face.style |= TTF_STYLE_BOLD;
    if (FcPatternGetMatrix(match, FC_MATRIX, 0, &shear) == FcResultMatch && shear && shear->xy != 0)
        face.style |= TTF_STYLE_ITALIC;
    return face;
}

std::optional<Face> resolveFace(const std::string& name) {
    if (isFontFileName(name)) {
        std::string path = FileUtils::getInstance()->fullPathForFilename(name);
        if (path.empty()) return std::nullopt;
        // Named files get no synthesised style; the face is used as it is.
        return Face{path};
    }
    RequestedStyle style = splitStyle(name);
    FcPattern* match = matchFont(style, true);
    // The family binds more strongly than the language, so a Latin-only face named like the
    // family (an "Arial" metric clone) can win; the game's texts need Chinese more than the family.
    if (match && !coversTextLanguage(match)) {
        // The second search drops the family but keeps weight and slant. Its result replaces the
        // first only if it covers the language; otherwise the named family stays, and the pattern
        // not used is destroyed.
        FcPattern* chinese = matchFont(style, false);
        if (chinese && coversTextLanguage(chinese)) {
            FcPatternDestroy(match);
            match = chinese;
        } else if (chinese) {
            FcPatternDestroy(chinese);
        }
    }
    if (!match) return std::nullopt;
    // Has to be read before the match is destroyed, as its strings live inside it.
    std::optional<Face> face = faceFromMatch(match);
    FcPatternDestroy(match);
    return face;
}

bool initTrueType() {
    // Runs once, and a failure is remembered too, so later calls neither try again nor repeat the
    // log.
    static bool ready = [] {
        if (TTF_WasInit() || TTF_Init() == 0) return true;
        log("SystemFont: cannot start the font renderer: %s", TTF_GetError());
        return false;
    }();
    return ready;
}

}  // namespace

Ptr<SystemFont> SystemFont::get(const std::string& fontName, int pixelSize) {
    if (!initTrueType()) return nullptr;
    Cache& fonts = cache();
    auto known = fonts.faces.find(fontName);
    if (known == fonts.faces.end()) {
        // A name that cannot be resolved is stored as nullopt, which skips the search next time.
        known = fonts.faces.emplace(fontName, resolveFace(fontName)).first;
        if (!known->second) log("SystemFont: no font found for \"%s\"", fontName.c_str());
    }
    if (!known->second) return nullptr;
    const Face& face = *known->second;
    auto key = std::make_tuple(face.file, face.index, face.style, pixelSize);
    auto open = fonts.fonts.find(key);
    if (open != fonts.fonts.end()) return open->second;

    Ptr<SystemFont> font;
    // A size of 0 or less never reaches SDL_ttf; it takes the same path as a font that fails to
    // open.
    TTF_Font* ttf = pixelSize > 0 ? TTF_OpenFontIndex(face.file.c_str(), pixelSize, face.index) : nullptr;
    if (ttf) {
        TTF_SetFontStyle(ttf, face.style);
        font = Ptr<SystemFont>(new SystemFont(ttf, face.file, pixelSize));
    } else {
        log("SystemFont: cannot open %s at size %d for \"%s\": %s", face.file.c_str(), pixelSize, fontName.c_str(),
            pixelSize > 0 ? TTF_GetError() : "bad size");
    }
    // Stores null after a failure as well, so the same face and size are not opened again.
    fonts.fonts.emplace(key, font);
    return font;
}

// The object owns the opened font, which get() passes in only when opening succeeded.
SystemFont::~SystemFont() { TTF_CloseFont(font_); }

int SystemFont::getLineHeight() const { return TTF_FontLineSkip(font_); }

// The pen's movement for `c` in pixels, with kerning against the character before it; 0 for
// `previous` means there is none. An advance of 12 with a kerning of -1 gives 11. A glyph whose
// metrics cannot be read takes no room.
float SystemFont::getAdvance(char32_t previous, char32_t c) const {
    int advance = 0;
    if (TTF_GlyphMetrics32(font_, c, nullptr, nullptr, nullptr, nullptr, &advance) != 0) return 0;
    if (previous != 0) advance += TTF_GetFontKerningSizeGlyphs32(font_, previous, c);
    return static_cast<float>(advance);
}

bool SystemFont::hasGlyph(char32_t c) const { return TTF_GlyphIsProvided32(font_, c) != 0; }

// Returns a white line in RGBA32 that the caller must free or pass on; null for empty text or a
// failure. Texture2D::createWithSurface() accepts this format without converting again.
SDL_Surface* SystemFont::renderLine(const std::string& utf8) const {
    if (utf8.empty()) return nullptr;
    SDL_Surface* line = TTF_RenderUTF8_Blended(font_, utf8.c_str(), SDL_Color{255, 255, 255, 255});
    if (!line) {
        log("SystemFont: cannot draw \"%s\": %s", utf8.c_str(), TTF_GetError());
        return nullptr;
    }
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(line, SDL_PIXELFORMAT_RGBA32, 0);
    // The first surface is freed whether or not the conversion worked.
    SDL_FreeSurface(line);
    if (!converted) log("SystemFont: cannot convert a drawn line: %s", SDL_GetError());
    return converted;
}

}  // namespace rv
