// Animation files from content/animations/animate_N.json and the particle effects from
// content/particle/*.json.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>

#include "ContentError.h"
#include "FileOut.h"
#include "Hash.h"
#include "Jobs.h"
#include "PlistValue.h"
#include "engine/AnimationFile.h"

namespace rvc {

namespace {

// The json files directly inside `dir`, or none when it does not exist. They are sorted because a
// directory is listed in no particular order, and the jobs and the first error reported should not
// vary between runs.
std::vector<std::filesystem::path> sourcesIn(const std::string& dir) {
    std::vector<std::filesystem::path> out;
    if (!std::filesystem::exists(dir)) return out;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().extension() == ".json") out.push_back(entry.path());
    std::sort(out.begin(), out.end());
    return out;
}

// Every picture an animation shows must be in the pack (the loader would draw an empty sprite).
void checkPictures(const rv::AnimationFile::NodeDesc& node, const PackPlan& plan, const std::string& shown,
                   const std::string& text) {
    // The answer is needed at once, so the recipes that make the pictures must be in the plan
    // before the animations are added.
    if (!node.image.empty() && !plan.makes(node.image))
        throw ContentError(shown, lineOf(text, node.image), node.image + " is not made by any recipe");
    if (!node.atlas.empty() && !plan.makes(node.atlas))
        throw ContentError(shown, lineOf(text, node.atlas), node.atlas + " is not made by any recipe");
    for (const auto& child : node.children) checkPictures(child, plan, shown, text);
}

}  // namespace

// Reads and checks the sources while planning, so a bad source throws here, before its job is
// added. The jobs themselves only write their output.
void addAnimationJobs(PackPlan& plan) {
    for (const auto& path : sourcesIn(plan.sourcePath("animations"))) {
        std::string stem = path.stem().string();  // animate_N
        std::string shown = PackPlan::shownName("animations/" + path.filename().string());
        // Searching backwards from position 0 can match only at the start, so this tests for the
        // prefix.
        if (stem.rfind("animate_", 0) != 0) throw ContentError(shown, 0, "an animation source is named animate_N.json");
        std::string text = readWholeFile(path.string());
        std::string error;
        auto file = rv::AnimationFile::fromJsonText(text, error);
        if (!file) throw ContentError(shown, 0, error);
        checkPictures(file->root, plan, shown, text);
        // For example animate_3.json becomes animate_3_ipad.csb.
        std::string output = stem + "_ipad.csb";
        std::string bytes = file->toMsgpack();
        Job job;
        job.key = output;
        job.outputs = {output};
        // Only the source text counts as input here; the pictures it names are checked but not
        // hashed.
        job.inputs = Hash::of(text);
        job.cost = 0.05;
        // The name and bytes are captured by copy, because the job outlives this pass of the loop.
        job.make = [output, bytes](const std::string& dir) { writeFileAtomically(dir + "/" + output, bytes); };
        plan.add(std::move(job));
    }

    for (const auto& path : sourcesIn(plan.sourcePath("particle"))) {
        std::string shown = PackPlan::shownName("particle/" + path.filename().string());
        std::string text = readWholeFile(path.string());
        // The ordered variant keeps the keys in the order of the source.
        nlohmann::ordered_json json;
        try {
            json = nlohmann::ordered_json::parse(text);
        } catch (const nlohmann::json::parse_error& e) {
            throw ContentError(shown, 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(std::min(e.byte, text.size())), '\n')),
                               std::string("not valid JSON: ") + e.what());
        }
        if (!json.is_object() || !json.contains("maxParticles")) throw ContentError(shown, 1, "a particle list needs maxParticles");
        // The key is tested first, because looking up a missing key with brackets would insert a
        // null into the json.
        if (!json.contains("textureFileName") || !plan.makes("particle/" + json["textureFileName"].get<std::string>()))
            throw ContentError(shown, lineOf(text, "textureFileName"), "textureFileName must name a picture made in particle/");
        std::string output = "particle/" + path.stem().string() + ".plist";
        Job job;
        job.key = output;
        job.outputs = {output};
        job.inputs = Hash::of(text);
        job.cost = 0.02;
        // The json is captured by copy and turned into XML only when the job runs.
        job.make = [output, json](const std::string& dir) {
            writeFileAtomically(dir + "/" + output, PlistValue::fromJson(json).toXml());
        };
        plan.add(std::move(job));
    }
}

}  // namespace rvc
