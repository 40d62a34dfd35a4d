/*
 * Reads bitmap fonts from the text form of .fnt files and answers lookups of glyphs, kerning and
 * page textures. BMFont::get resolves the name, consults a shared cache and otherwise hands the
 * text to a BMFontReader, which works line by line. Checks that span several lines wait until the
 * whole text is read, so common, page and char lines may come in any order. The page pictures are
 * loaded last, and a font is handed out only when every check has passed.
 */
#include "engine/BMFont.h"

#include <SDL_image.h>

#include <charconv>
#include <map>
#include <sstream>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace rv {

namespace {

// More pages than any real font has; the bound keeps a corrupt count from asking for a huge table.
constexpr int kMaxPages = 64;

// One line of a .fnt file: `tag key=value key="quoted value" ...`.
struct FntLine {
    std::string tag;
    std::map<std::string, std::string> values;
};

// For `page id=0 file="a b.png"` the tag is "page" and the values are id → 0 and file → a b.png. A
// key without "=" gets an empty value, and of a repeated key the last value stays.
FntLine splitLine(const std::string& line) {
    FntLine out;
    size_t i = 0, n = line.size();
    auto skipBlanks = [&] {
        while (i < n && (line[i] == ' ' || line[i] == '\t')) ++i;
    };
    skipBlanks();
    while (i < n && line[i] != ' ' && line[i] != '\t') out.tag.push_back(line[i++]);
    while (true) {
        skipBlanks();
        if (i >= n) break;
        std::string key;
        while (i < n && line[i] != '=' && line[i] != ' ' && line[i] != '\t') key.push_back(line[i++]);
        std::string value;
        if (i < n && line[i] == '=') {
            ++i;
            if (i < n && line[i] == '"') {
                size_t close = line.find('"', i + 1);
                // An unclosed quote takes the rest of the line. The index then ends up one past
                // the end, which the `i >= n` test above catches.
                if (close == std::string::npos) close = n;
                value = line.substr(i + 1, close - i - 1);
                i = close + 1;
            } else {
                while (i < n && line[i] != ' ' && line[i] != '\t') value.push_back(line[i++]);
            }
        }
        out.values[key] = value;
    }
    return out;
}

Ptr<Texture2D> loadPicture(const std::string& path) {
    std::string data;
    if (!FileUtils::getInstance()->getDataFromFile(path, data)) return nullptr;
    // The stream reads straight from `data`, which therefore has to stay alive during the call.
    // The final 1 makes the loader close the stream, on failure too.
    SDL_Surface* surface = IMG_Load_RW(SDL_RWFromConstMem(data.data(), static_cast<int>(data.size())), 1);
    if (!surface) {
        log("BMFont: cannot read the picture %s: %s", path.c_str(), IMG_GetError());
        return nullptr;
    }
    return Texture2D::createWithSurface(surface, path);
}

// Packs an ordered pair into one key: "A" (0x41) before "V" (0x56) gives 0x0000004100000056, and
// "V" before "A" gives a different key. The widening must come before the shift, or the first
// character would be lost.
uint64_t pairKey(char32_t first, char32_t second) { return (static_cast<uint64_t>(first) << 32) | second; }

struct Cache {
    std::map<std::string, Ptr<BMFont>> fonts;  // by full path (by name when not found); null: failed
};

// Never destroyed: at exit the page textures' renderer may be gone already, and releasing a
// texture of a destroyed renderer is not safe.
Cache& cache() {
    static Cache* instance = new Cache();
    return *instance;
}

}  // namespace

// Reads the text form of a .fnt file into a BMFont, rejecting the whole font on the first fault.
class BMFontReader {
public:
    // A reader serves one font: its line number, page table and counts start fresh and are never
    // reset, so each text needs a new reader.
    BMFontReader(const std::string& fileName, const std::string& directory)
        : fileName_(fileName), directory_(directory) {}

    // Returns null after logging the first fault. Lines with other tags are skipped; tags are
    // compared whole, so "chars" is not taken for "char".
    Ptr<BMFont> read(const std::string& text) {
        if (text.compare(0, 3, "BMF") == 0) return fail(0, "is a binary font; only the text form is read");
        Ptr<BMFont> font(new BMFont());
        font->fileName_ = fileName_;
        std::istringstream lines(text);
        std::string line;
        while (std::getline(lines, line)) {
            ++lineNumber_;
            // Files with Windows line ends leave a carriage return here; it would stick to the
            // last value and make number reject it.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            FntLine entry = splitLine(line);
            bool ok = true;
            if (entry.tag == "common")
                ok = readCommon(*font, entry);
            else if (entry.tag == "page")
                ok = readPage(entry);
            else if (entry.tag == "char")
                ok = readChar(*font, entry);
            else if (entry.tag == "kerning")
                ok = readKerning(*font, entry);
            if (!ok) return nullptr;
        }
        if (!sawCommon_) return fail(0, "has no \"common\" line");
        if (!loadPages(*font)) return nullptr;
        return font;
    }

private:
    Ptr<BMFont> fail(int line, const char* reason, const std::string& detail = "") {
        if (line > 0)
            log("BMFont: %s line %d: %s%s", fileName_.c_str(), line, reason, detail.c_str());
        else
            log("BMFont: %s %s%s", fileName_.c_str(), reason, detail.c_str());
        return nullptr;
    }

    // Reads the integer `key` into `out`; an absent optional key leaves `out` as it is.
    bool number(const FntLine& entry, const char* key, int& out, bool required, int lowest = INT32_MIN,
                int highest = INT32_MAX) {
        auto it = entry.values.find(key);
        if (it == entry.values.end()) {
            if (required) fail(lineNumber_, "missing ", key);
            return !required;
        }
        const std::string& text = it->second;
        int value = 0;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // The parse must use up the whole text, so "12px" is refused although it starts with a
        // number. An optional key may be absent, but if present it has to be valid and in range.
        if (error != std::errc() || end != text.data() + text.size() || text.empty() || value < lowest ||
            value > highest) {
            fail(lineNumber_, "bad value for ", std::string(key) + "=\"" + text + "\"");
            return false;
        }
        out = value;
        return true;
    }

    bool readCommon(BMFont& font, const FntLine& entry) {
        int lineHeight = 0, base = 0;
        if (!number(entry, "lineHeight", lineHeight, true, 1) || !number(entry, "base", base, true) ||
            !number(entry, "scaleW", scaleW_, false, 1) || !number(entry, "scaleH", scaleH_, false, 1) ||
            !number(entry, "pages", pageCount_, false, 1, kMaxPages))
            return false;
        // Written only once every key has passed. The scale sizes stay 0 and the page count stays
        // 1 when the line does not give them.
        font.lineHeight_ = static_cast<float>(lineHeight);
        font.base_ = static_cast<float>(base);
        sawCommon_ = true;
        return true;
    }

    bool readPage(const FntLine& entry) {
        int id = 0;
        // The page count may not be known yet, so the id is held only to the fixed bound.
        // loadPages later asks for ids 0 up to the count and ignores others.
        if (!number(entry, "id", id, true, 0, kMaxPages - 1)) return false;
        auto file = entry.values.find("file");
        if (file == entry.values.end() || file->second.empty()) {
            fail(lineNumber_, "missing file");
            return false;
        }
        pageFiles_[id] = file->second;
        return true;
    }

    bool readChar(BMFont& font, const FntLine& entry) {
        int id = 0, x = 0, y = 0, width = 0, height = 0, xOffset = 0, yOffset = 0, xAdvance = 0, page = 0;
        // 0x10FFFF is the last Unicode code point. Offsets may be negative, positions and sizes
        // may not; a width or height of 0 is accepted, as for a space.
        if (!number(entry, "id", id, true, 0, 0x10FFFF) || !number(entry, "x", x, true, 0) ||
            !number(entry, "y", y, true, 0) || !number(entry, "width", width, true, 0) ||
            !number(entry, "height", height, true, 0) || !number(entry, "xoffset", xOffset, false) ||
            !number(entry, "yoffset", yOffset, false) || !number(entry, "xadvance", xAdvance, true) ||
            !number(entry, "page", page, false, 0, kMaxPages - 1))
            return false;
        // Reached only with all values valid, so a faulty line adds no glyph. A repeated id
        // replaces the earlier glyph.
        BMFont::Glyph& glyph = font.glyphs_[static_cast<char32_t>(id)];
        glyph.rect = Rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                          static_cast<float>(height));
        glyph.xOffset = static_cast<float>(xOffset);
        glyph.yOffset = static_cast<float>(yOffset);
        glyph.xAdvance = static_cast<float>(xAdvance);
        glyph.page = page;
        // Remembered for loadPages, which can compare it with the page count once all lines are
        // read.
        highestGlyphPage_ = std::max(highestGlyphPage_, page);
        return true;
    }

    bool readKerning(BMFont& font, const FntLine& entry) {
        int first = 0, second = 0, amount = 0;
        if (!number(entry, "first", first, true, 0, 0x10FFFF) || !number(entry, "second", second, true, 0, 0x10FFFF) ||
            !number(entry, "amount", amount, true))
            return false;
        font.kernings_[pairKey(static_cast<char32_t>(first), static_cast<char32_t>(second))] =
            static_cast<float>(amount);
        return true;
    }

    bool loadPages(BMFont& font) {
        // Must come before the glyph loop below, which uses glyph.page as an index unchecked. With
        // pages=1 only page 0 exists, so a glyph on page 1 is refused.
        if (highestGlyphPage_ >= pageCount_) {
            fail(0, "uses page ", std::to_string(highestGlyphPage_) + " of " + std::to_string(pageCount_));
            return false;
        }
        // Going through the ids in order, with no gaps allowed, makes each page's id its index in
        // pages_.
        for (int id = 0; id < pageCount_; ++id) {
            auto file = pageFiles_.find(id);
            if (file == pageFiles_.end()) {
                fail(0, "has no file for page ", std::to_string(id));
                return false;
            }
            // Page names are taken relative to the directory of the .fnt file.
            std::string path = directory_ + file->second;
            if (!FileUtils::getInstance()->isFileExist(path)) {
                fail(0, "page picture not found: ", path);
                return false;
            }
            Ptr<Texture2D> picture = loadPicture(path);
            if (!picture) return false;
            // Texture coordinates come from the picture itself; a stale size in the file only
            // deserves a note.
            if ((scaleW_ > 0 && scaleW_ != picture->getPixelsWide()) ||
                (scaleH_ > 0 && scaleH_ != picture->getPixelsHigh()))
                log("BMFont: %s says its pages are %dx%d but %s is %dx%d", fileName_.c_str(), scaleW_, scaleH_,
                    path.c_str(), picture->getPixelsWide(), picture->getPixelsHigh());
            // From here the font shares ownership of the texture.
            font.pages_.push_back(picture);
        }
        for (const auto& [id, glyph] : font.glyphs_) {
            Texture2D* page = font.pages_[glyph.page].get();
            // The right and bottom edges may touch the border but not pass it: x=250 with width 10
            // ends at 260 and fails on a page 256 wide.
            if (glyph.rect.getMaxX() > page->getPixelsWide() || glyph.rect.getMaxY() > page->getPixelsHigh()) {
                fail(0, "char id=", std::to_string(static_cast<unsigned>(id)) + " lies outside its page");
                return false;
            }
        }
        return true;
    }

    std::string fileName_;
    std::string directory_;
    int lineNumber_ = 0;
    bool sawCommon_ = false;
    // 0 means the file gave no size, and the comparison with the pictures is skipped.
    int scaleW_ = 0, scaleH_ = 0;
    int pageCount_ = 1;
    int highestGlyphPage_ = 0;
    std::map<int, std::string> pageFiles_;
};

namespace {

// Keeps the slash, so a file name can be appended directly: "fonts/a.fnt" gives "fonts/". A bare
// name gives an empty string.
std::string directoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

}  // namespace

// Failures are cached as null, so a bad font is read and logged once. A name that could not be
// found is stored under the name itself; once it resolves, the lookup uses the full path and the
// old null no longer matters.
Ptr<BMFont> BMFont::get(const std::string& fntFile) {
    std::string path = FileUtils::getInstance()->fullPathForFilename(fntFile);
    Cache& fonts = cache();
    auto known = fonts.fonts.find(path.empty() ? fntFile : path);
    if (known != fonts.fonts.end()) return known->second;

    Ptr<BMFont> font;
    std::string text;
    if (path.empty())
        log("BMFont: cannot find %s", fntFile.c_str());
    else if (FileUtils::getInstance()->getDataFromFile(path, text))
        font = BMFontReader(fntFile, directoryOf(path)).read(text);
    fonts.fonts.emplace(path.empty() ? fntFile : path, font);
    return font;
}

// Bypasses the cache, so each call parses the text and loads the pages again. `fntFile` is not
// opened; it names the font in messages and gives the directory of its pages.
Ptr<BMFont> BMFont::createWithText(const std::string& text, const std::string& fntFile) {
    return BMFontReader(fntFile, directoryOf(fntFile)).read(text);
}

// Forgets remembered failures as well, so the next get reads the file again. Call it while the
// renderer still exists, as page textures may be released here.
void BMFont::removeAllFromCache() { cache().fonts.clear(); }

// The result points into this font's own table, so it must not be used after the font is gone.
// Null means the font lacks the character.
const BMFont::Glyph* BMFont::getGlyph(char32_t c) const {
    auto it = glyphs_.find(c);
    return it == glyphs_.end() ? nullptr : &it->second;
}

// The order of the pair counts. A pair that the file does not list needs no adjustment and gives
// 0.
float BMFont::getKerning(char32_t first, char32_t second) const {
    auto it = kernings_.find(pairKey(first, second));
    return it == kernings_.end() ? 0 : it->second;
}

Texture2D* BMFont::getPage(int page) const {
    return page >= 0 && page < static_cast<int>(pages_.size()) ? pages_[page].get() : nullptr;
}

void BMFont::reportMissing(char32_t c) {
    // The set lets each character be logged once per font, however often it is drawn.
    if (reportedMissing_.insert(c).second)
        log("BMFont: %s has no character U+%04X", fileName_.c_str(), static_cast<unsigned>(c));
}

}  // namespace rv
