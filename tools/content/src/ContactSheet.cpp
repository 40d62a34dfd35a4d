// The contact sheet: every picture of the pack, small, with its name under it, on one page
// for a person to look the art over.
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <thread>

#include "ArtStyle.h"
#include "ImageFile.h"
#include "Jobs.h"

namespace rvc {

namespace {

// The grid's column step is kCell and its row step is kCell + kLabel, 226 units. A picture box of
// 176 leaves 10 units free at each side of its cell, which is the 10 added to x when drawing. 176
// is also 11 squares of 16, so the checkerboard fills the box exactly; keep both facts when
// changing a size.
constexpr int kCell = 196;
constexpr int kPicture = 176;
constexpr int kLabel = 30;
constexpr int kColumns = 14;

}  // namespace

// Collects the picture names, loads them on several threads, then draws on the calling thread
// alone.
void writeContactSheet(const std::string& packDir, int threads) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(packDir)) {
        if (!entry.is_regular_file()) continue;
        std::string ext = entry.path().extension().string();
        std::string name = std::filesystem::relative(entry.path(), packDir).generic_string();
        // The sheet is written into the same folder, so one left by an earlier run must not appear
        // as a picture of itself.
        if ((ext == ".png" || ext == ".jpg") && name != "contact-sheet.png") names.push_back(name);
    }
    // Directory order is unspecified; sorting keeps the layout the same from run to run.
    std::sort(names.begin(), names.end());

    std::vector<std::unique_ptr<Canvas>> thumbs(names.size());
    std::atomic<size_t> next{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < std::max(1, threads); ++t)
        workers.emplace_back([&] {
            // The shared counter hands each index to one worker, and thumbs already has its final
            // length, so the threads write to separate slots without a lock.
            for (size_t i = next++; i < names.size(); i = next++) thumbs[i] = readPicture(packDir + "/" + names[i], kPicture);
        });
    for (auto& w : workers) w.join();

    // Rounds up, so 15 pictures give (15 + 13) / 14 = 2 rows.
    int rows = static_cast<int>((names.size() + kColumns - 1) / kColumns);
    Canvas sheet(kColumns * kCell + 16, rows * (kCell + kLabel) + 80);
    sheet.clear(style::kNight);
    TextStyle title = style::captionText(32);
    sheet.text("rivTan demo content pack · " + std::to_string(names.size()) + " pictures", 16, 36, title, Align::Left);
    for (size_t i = 0; i < names.size(); ++i) {
        // Picture 15 lands in column 1, row 1, at x = 204 and y = 298.
        double x = 8 + static_cast<double>(i % kColumns) * kCell, y = 72 + static_cast<double>(i / kColumns) * (kCell + kLabel);
        // A checkerboard shows what is transparent.
        for (int cy = 0; cy < kPicture; cy += 16)
            for (int cx = 0; cx < kPicture; cx += 16) {
                sheet.rect(x + 10 + cx, y + cy, 16, 16);
                sheet.fill(((cx + cy) / 16) % 2 ? Color::hex("#3a3f5a") : Color::hex("#2a2e44"));
            }
        Canvas& t = *thumbs[i];
        sheet.paste(t, x + 10 + (kPicture - t.width()) / 2.0, y + (kPicture - t.height()) / 2.0);
        TextStyle label;
        label.size = sheet.fitTextSize(names[i], 12, kCell - 8);
        label.fill = style::kCream;
        sheet.text(names[i], x + kCell / 2.0, y + kPicture + 12, label);
    }
    writePng(sheet, packDir + "/contact-sheet.png");
}

}  // namespace rvc
