/*
 * Gathers drawn pictures by name, lays them out in rows on one sheet and writes the picture with a
 * property list of the rectangles. add() takes ownership of each picture; write() calls pack(),
 * which fills placements_ from frames_, then copies every picture to its place and records it
 * under the same name. placements_ is therefore empty until write() has run, and each further
 * write() lays out all frames again.
 */
#include "AtlasPacker.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "ContentError.h"
#include "FileOut.h"
#include "ImageFile.h"
#include "PlistValue.h"

namespace rvc {

namespace {

// Transparent pixels between frames keep filtering from bleeding one frame into the next.
constexpr int kPadding = 2;

std::string size(int w, int h) { return "{" + std::to_string(w) + "," + std::to_string(h) + "}"; }

}  // namespace

void AtlasPacker::add(const std::string& frameName, std::unique_ptr<Canvas> picture) {
    if (frames_.count(frameName)) throw ContentError("the frame " + frameName + " is drawn twice");
    frames_.emplace(frameName, std::move(picture));
}

void AtlasPacker::pack(int& sheetWidth, int& sheetHeight) {
    std::vector<const std::string*> order;
    int widest = 0;
    // Padded area of all frames. The sheet width doubles from 64 until its square holds 5/4 of
    // this: 10000 asks for 12500, so 128 (16384) is taken.
    long area = 0;
    for (const auto& [name, picture] : frames_) {
        order.push_back(&name);
        // Padding on both sides is counted so that the widest frame fits a row of its own; the
        // placing loop relies on this.
        widest = std::max(widest, picture->width() + kPadding * 2);
        area += static_cast<long>(picture->width() + kPadding) * (picture->height() + kPadding);
    }
    // Tall frames first, so that a row wastes little height. Equal heights keep the name order of
    // the map, which makes the layout independent of the order of add() calls.
    std::stable_sort(order.begin(), order.end(), [&](const std::string* a, const std::string* b) {
        return frames_.at(*a)->height() > frames_.at(*b)->height();
    });
    // Shelves across a sheet about as wide as it is tall.
    sheetWidth = 64;
    while (sheetWidth < widest || static_cast<long>(sheetWidth) * sheetWidth < area * 5 / 4) sheetWidth *= 2;
    int x = kPadding, y = kPadding, shelf = 0;
    placements_.clear();
    for (const std::string* name : order) {
        const Canvas& picture = *frames_.at(*name);
        // With a width of 64, a 30x20 frame goes to 2,2. A 30x10 frame next to it would need 34 +
        // 30 + 2 = 66, so it starts a row at y = 2 + 20 + 2 = 24, and the sheet becomes 36 high.
        if (x + picture.width() + kPadding > sheetWidth) {
            x = kPadding;
            y += shelf + kPadding;
            shelf = 0;
        }
        placements_[*name] = {x, y, picture.width(), picture.height()};
        x += picture.width() + kPadding;
        shelf = std::max(shelf, picture.height());
    }
    sheetHeight = y + shelf + kPadding;
}

void AtlasPacker::write(const std::string& plistPath) {
    if (frames_.empty()) throw ContentError("the atlas " + plistPath + " has no frames");
    int sheetWidth = 0, sheetHeight = 0;
    pack(sheetWidth, sheetHeight);

    Canvas sheet(sheetWidth, sheetHeight);
    PlistValue frames = PlistValue::dictionary();
    for (const auto& [name, place] : placements_) {
        Canvas& picture = *frames_.at(name);
        cairo_t* cr = sheet.cr();
        cairo_save(cr);
        // SOURCE copies the pixels with their alpha instead of blending them.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr, picture.surface(), place.x, place.y);
        cairo_rectangle(cr, place.x, place.y, place.width, place.height);
        cairo_fill(cr);
        cairo_restore(cr);

        PlistValue frame = PlistValue::dictionary();
        // Gives the form "{{2,2},{30,20}}": position, then size.
        frame.set("frame", PlistValue::string("{{" + std::to_string(place.x) + "," + std::to_string(place.y) + "}," +
                                              size(place.width, place.height) + "}"));
        frame.set("offset", PlistValue::string("{0,0}"));
        frame.set("rotated", PlistValue::boolean(false));
        frame.set("sourceColorRect", PlistValue::string("{{0,0}," + size(place.width, place.height) + "}"));
        frame.set("sourceSize", PlistValue::string(size(place.width, place.height)));
        frames.set(name, std::move(frame));
    }

    std::filesystem::path plist(plistPath);
    std::filesystem::path png = plist;
    png.replace_extension(".png");
    PlistValue metadata = PlistValue::dictionary();
    metadata.set("format", PlistValue::integer(2));
    metadata.set("realTextureFileName", PlistValue::string(png.filename().string()));
    metadata.set("size", PlistValue::string(size(sheetWidth, sheetHeight)));
    metadata.set("textureFileName", PlistValue::string(png.filename().string()));
    PlistValue root = PlistValue::dictionary();
    root.set("frames", std::move(frames));
    root.set("metadata", std::move(metadata));

    // The picture goes first, so that a failure here leaves the property list untouched.
    writePng(sheet, png.string());
    writeFileAtomically(plistPath, root.toXml());
}

}  // namespace rvc
