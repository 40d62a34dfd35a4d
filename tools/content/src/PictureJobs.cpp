// Pictures and atlases from content/pictures.txt and content/atlases.txt.
#include <memory>

#include "Art.h"
#include "AtlasPacker.h"
#include "ContentError.h"
#include "FileOut.h"
#include "Hash.h"
#include "ImageFile.h"
#include "Jobs.h"

namespace rvc {

namespace {

// The size test runs first, so the subtraction cannot wrap around, and it refuses a bare ".jpg";
// the match is case-sensitive, so "A.JPG" is no JPEG here.
bool isJpeg(const std::string& name) { return name.size() > 4 && name.compare(name.size() - 4, 4, ".jpg") == 0; }

bool isPng(const std::string& name) { return name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0; }

// A picture drawn with a character depends on that character's look too.
uint64_t lineInputs(const RecipeLine& line, const std::string& characters) {
    Hash hash;
    hash.field(line.text);
    // The whole characters file goes into the hash, so an edit to one character changes the value
    // for each line that has character=.
    if (line.has("character")) hash.field(characters);
    return hash.value();
}

// A guess from the area: 0.1 plus the megapixels, so 1000 by 500 costs 0.6. A line without size=
// counts as 0.2.
double pictureCost(const RecipeLine& line) {
    if (!line.has("size")) return 0.2;
    auto [w, h] = line.size("size");
    return 0.1 + static_cast<double>(w) * h / 1e6;
}

}  // namespace

void addPictureJobs(PackPlan& plan) {
    std::string characters = readWholeFile(plan.sourcePath("characters.txt"));

    for (const RecipeLine& line : readRecipe(plan.sourcePath("pictures.txt"), PackPlan::shownName("pictures.txt"))) {
        if (line.command != "picture") line.fail("unknown command \"" + line.command + "\" (picture)");
        std::string name = line.word(0);
        if (!isJpeg(name) && !isPng(name)) line.fail(name + " must end in .png or .jpg");
        // The value is dropped: the call is here so that a line without draw= is caught while
        // planning, not when the job runs.
        line.get("draw");
        Job job;
        job.key = name;
        job.outputs = {name};
        job.inputs = lineInputs(line, characters);
        job.cost = pictureCost(line);
        // Line and name are captured by copy, because the job runs after this loop has moved on.
        job.make = [line, name](const std::string& dir) {
            auto canvas = makeArt(line);
            if (isJpeg(name))
                writeJpg(*canvas, dir + "/" + name);
            else
                writePng(*canvas, dir + "/" + name);
        };
        plan.add(std::move(job));
    }

    struct Atlas {
        RecipeLine head;
        std::vector<RecipeLine> frames;
    };
    std::vector<Atlas> atlases;
    for (const RecipeLine& line : readRecipe(plan.sourcePath("atlases.txt"), PackPlan::shownName("atlases.txt"))) {
        if (line.command == "atlas") {
            const std::string& name = line.word(0);
            // Seven characters are the least that leave a name before ".plist".
            if (name.size() < 7 || name.compare(name.size() - 6, 6, ".plist") != 0) line.fail(name + " must end in .plist");
            atlases.push_back({line, {}});
        } else if (line.command == "frame") {
            if (atlases.empty()) line.fail("a frame needs an \"atlas\" line before it");
            if (!isPng(line.word(0))) line.fail(line.word(0) + " must end in .png");
            line.get("draw");
            atlases.back().frames.push_back(line);
        } else {
            line.fail("unknown command \"" + line.command + "\" (atlas, frame)");
        }
    }
    for (const Atlas& atlas : atlases) {
        // Checked only now, when all frame lines have been read, and reported at the atlas's own
        // line.
        if (atlas.frames.empty()) atlas.head.fail("the atlas has no frames");
        std::string plist = atlas.head.word(0);
        std::string png = plist.substr(0, plist.size() - 6) + ".png";
        Job job;
        job.key = plist;
        job.outputs = {plist, png};
        Hash hash;
        hash.field(atlas.head.text);
        for (const RecipeLine& frame : atlas.frames) {
            hash.number(lineInputs(frame, characters));
            // Added to the default cost of 1: two frames without size= make 1.4.
            job.cost += pictureCost(frame);
        }
        job.inputs = hash.value();
        job.make = [atlas, plist](const std::string& dir) {
            AtlasPacker packer;
            for (const RecipeLine& frame : atlas.frames) {
                try {
                    packer.add(frame.word(0), makeArt(frame));
                } catch (const ContentError& e) {
                    // An error that already names a file passes through unchanged; one without is
                    // reported again with the frame's line.
                    if (!e.file().empty()) throw;
                    frame.fail(e.what());
                }
            }
            packer.write(dir + "/" + plist);
        };
        plan.add(std::move(job));
    }
}

}  // namespace rvc
