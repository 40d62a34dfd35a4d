// The data tables (property lists from JSON), the chapters with their section lists and
// level thumbnails, the name table and the story scripts.
#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>

#include "Art.h"
#include "ContentError.h"
#include "CsvCipher.h"
#include "FileOut.h"
#include "Hash.h"
#include "ImageFile.h"
#include "Jobs.h"
#include "PlistValue.h"
#include "StoryCheck.h"

namespace rvc {

using Json = nlohmann::ordered_json;

// Finds the first occurrence only, so a name used twice is reported at its earlier line. Callers
// put quotes around names so that a part of a longer one doesn't match. The result is 0 when the
// text is absent, for instance when the JSON spells it with escapes.
int lineOf(const std::string& text, const std::string& needle) {
    size_t at = text.find(needle);
    if (at == std::string::npos) return 0;
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'));
}

namespace {

Json parseJson(const std::string& text, const std::string& shown) {
    try {
        return Json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        // When the text ends too early the parser's position can lie past the end; the minimum
        // keeps the count inside the text.
        int line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(std::min(e.byte, text.size())), '\n'));
        throw ContentError(shown, line, std::string("not valid JSON: ") + e.what());
    }
}

// The hash covers the output name and the full source text, so any edit to the source changes it
// for every list made from that file. The JSON is captured by copy because make can be called
// after the caller's value is gone.
Job plistJob(const std::string& output, const Json& json, const std::string& sourceText) {
    Job job;
    job.key = output;
    job.outputs = {output};
    job.inputs = Hash().field(output).field(sourceText).value();
    job.cost = 0.05;
    job.make = [output, json](const std::string& dir) {
        writeFileAtomically(dir + "/" + output, PlistValue::fromJson(json).toXml());
    };
    return job;
}

// Chapter sources: {"chapters": [{"levels": [{"name", "type", "coinType", "coinNum", "thumb",
// "sections": [...]}, ...]}, ...]}; chapter and level numbers count from 1 in order.
void addChapterJobs(PackPlan& plan, const Json& stages) {
    std::string shown = PackPlan::shownName("chapters.json");
    std::string text = readWholeFile(plan.sourcePath("chapters.json"));
    Json root = parseJson(text, shown);
    if (!root.contains("chapters") || !root["chapters"].is_array()) throw ContentError(shown, 1, "needs a \"chapters\" array");

    Json details = Json::object();
    int chapterNumber = 0;
    for (const Json& chapter : root["chapters"]) {
        ++chapterNumber;
        std::string c = std::to_string(chapterNumber);
        if (!chapter.contains("levels") || !chapter["levels"].is_array() || chapter["levels"].empty())
            throw ContentError(shown, 0, "chapter " + c + " needs a non-empty \"levels\" array");
        Json levels = Json::object();
        Json sections = Json::object();
        int levelNumber = 0;
        for (const Json& level : chapter["levels"]) {
            ++levelNumber;
            std::string l = std::to_string(levelNumber);
            std::string where = "chapter " + c + " level " + l;
            auto text_of = [&](const char* key) -> std::string {
                if (!level.contains(key) || !level[key].is_string())
                    throw ContentError(shown, 0, where + " needs a text \"" + key + "\"");
                return level[key].get<std::string>();
            };
            std::string name = text_of("name"), type = text_of("type"), coin = text_of("coinType");
            int line = lineOf(text, "\"" + name + "\"");
            if (type != "event" && type != "fight" && type != "game") throw ContentError(shown, line, where + ": type is event, fight or game");
            if (coin != "hp" && coin != "coin") throw ContentError(shown, line, where + ": coinType is hp or coin");
            if (!level.contains("coinNum") || !level["coinNum"].is_number_integer() || level["coinNum"].get<int>() < 0)
                throw ContentError(shown, line, where + " needs a whole \"coinNum\" of 0 or more");
            // Levels are keyed by their number as text. An ordered_json keeps the order of
            // insertion, so "10" stays behind "9" instead of sorting after "1".
            levels[l] = Json{{"levelName", name}, {"levelType", type}, {"coinType", coin}, {"coinNum", level["coinNum"]}};

            if (!level.contains("sections") || !level["sections"].is_array() || level["sections"].empty())
                throw ContentError(shown, line, where + " needs a non-empty \"sections\" array");
            Json list = Json::array();
            for (size_t i = 0; i < level["sections"].size(); ++i) {
                std::string entry = level["sections"][i].get<std::string>();
                int at = lineOf(text, "\"" + entry + "\"");
                // Always throws, so the code after a failed test is not reached. That is why f[1]
                // can be read once the size test has passed.
                auto bad = [&](const std::string& why) { throw ContentError(shown, at, where + ": \"" + entry + "\": " + why); };
                std::vector<std::string> f;
                size_t start = 0;
                while (true) {
                    size_t bar = entry.find('|', start);
                    f.push_back(entry.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
                    if (bar == std::string::npos) break;
                    start = bar + 1;
                }
                if (f.size() < 2) bad("an entry has a kind and at least one field after a |");
                bool last = i + 1 == level["sections"].size();
                const std::string& kind = f[0];
                // Rejects both mistakes with one comparison: a closing entry before the end, and a
                // last entry that isn't a closing one. In a list of three, only the third may be
                // "end" or "over", and it must be one of them.
                if ((kind == "end" || kind == "over") != last) bad("a level ends with end or over, and only there");
                if (kind == "story") {
                    // Only the existence of the script is tested here; addStoryJobs examines its
                    // contents later.
                    if (!std::filesystem::exists(plan.sourcePath("story/" + f[1] + ".csv"))) bad("content/story/" + f[1] + ".csv is missing");
                } else if (kind == "stage") {
                    if (!stages.contains(f[1])) bad("content/tables/stage.json has no fight " + f[1]);
                } else if (kind == "smallGamePlay") {
                    // The size test must come first because f[2] is read just below.
                    // "smallGamePlay|2|7" then asks for puzzle/pz_7.jpg.
                    if (f.size() < 3 || (f[1] != "1" && f[1] != "2")) bad("smallGamePlay|1|N (hidden objects) or smallGamePlay|2|N (puzzle)");
                    std::string needed = f[1] == "1" ? "hideAndSeek/bg_" + f[2] + ".png" : "puzzle/pz_" + f[2] + ".jpg";
                    if (!plan.makes(needed)) bad(needed + " is not made by any recipe");
                } else if (kind == "movie") {
                    if (!plan.makes("animate_" + f[1] + "_ipad.csb")) bad("animate_" + f[1] + "_ipad.csb is not made by any recipe");
                } else if (kind != "end" && kind != "over") {
                    bad("unknown kind (story, stage, smallGamePlay, movie, end, over)");
                }
                list.push_back(entry);
            }
            sections[l] = list;

            std::string thumbName = "level/cha_thumb_" + c + "_" + l + ".jpg";
            // A "thumb" given in the source wins; otherwise the level type picks the place, with
            // "event" taking the street.
            std::string show = level.contains("thumb") ? level["thumb"].get<std::string>()
                               : type == "fight"       ? "place:cemetery"
                               : type == "game"        ? "place:study"
                                                       : "place:street";
            RecipeLine recipe;
            recipe.file = shown;
            recipe.line = line;
            recipe.command = "picture";
            recipe.words = {thumbName};
            // The seed gives each level its own picture: chapter 3, level 12 uses 312. Seeds stay
            // distinct as long as a chapter has fewer than 100 levels.
            recipe.values = {{"draw", "thumb"}, {"show", show}, {"size", "216x144"}, {"seed", std::to_string(chapterNumber * 100 + levelNumber)}};
            recipe.text = thumbName + " " + show;
            Job thumb;
            thumb.key = thumbName;
            thumb.outputs = {thumbName};
            // Covers the file name and what is shown; the seed follows from the numbers in the
            // name. A further setting that can vary has to go into recipe.text to change this
            // hash.
            thumb.inputs = Hash::of(recipe.text);
            thumb.cost = 0.15;
            thumb.make = [recipe, thumbName](const std::string& dir) { writeJpg(*makeArt(recipe), dir + "/" + thumbName); };
            plan.add(std::move(thumb));
        }
        details[c] = levels;
        plan.add(plistJob("sectionList_" + c + ".plist", sections, text));
    }
    plan.add(plistJob("chapterDetails.plist", details, text));
}

void addStoryJobs(PackPlan& plan) {
    std::vector<std::filesystem::path> scripts;
    for (const auto& entry : std::filesystem::directory_iterator(plan.sourcePath("story")))
        if (entry.path().extension() == ".csv") scripts.push_back(entry.path());
    // A directory is listed in no particular order, so sorting keeps the order of jobs, and which
    // faulty script is reported first, the same everywhere.
    std::sort(scripts.begin(), scripts.end());
    for (const auto& path : scripts) {
        std::string name = path.filename().string();
        std::string shown = PackPlan::shownName("story/" + name);
        std::string text = readWholeFile(path.string());
        // Runs while the plan is being built, not inside the job, so a faulty script throws before
        // a job for it exists.
        checkStoryScript(text, shown, plan);
        std::string output = "csv/" + name;
        Job job;
        job.key = output;
        job.outputs = {output};
        job.inputs = Hash::of(text);
        job.cost = 0.02;
        // The captured text is the one that was just checked, so a later edit to the file can't
        // slip in unchecked.
        job.make = [text, output](const std::string& dir) { writeFileAtomically(dir + "/" + output, encipherCsv(text)); };
        plan.add(std::move(job));
    }
}

}  // namespace

// The plan must already know its recipes, because the checks ask whether files are made by them.
// Tables come before chapters, which need the fight table, and the story scripts follow.
void addTableJobs(PackPlan& plan) {
    Json stages;
    for (const char* table : {"stage", "sectionID", "totalPhotoID"}) {
        std::string relative = std::string("tables/") + table + ".json";
        std::string shown = PackPlan::shownName(relative);
        std::string text = readWholeFile(plan.sourcePath(relative));
        Json json = parseJson(text, shown);
        if (std::string(table) == "stage") {
            for (const auto& [id, stage] : json.items()) {
                int line = lineOf(text, "\"" + id + "\"");
                if (!stage.contains("scene") || !stage.contains("monster")) throw ContentError(shown, line, "fight " + id + " needs \"scene\" and \"monster\"");
                // Scene 4 becomes bg/scene_4.jpg. Every fight needs both its background and its
                // ghost picture among the outputs of the plan.
                std::string bg = "bg/scene_" + std::to_string(stage["scene"].get<int>()) + ".jpg";
                std::string ghost = "attack/ghost_" + std::to_string(stage["monster"].get<int>()) + ".png";
                if (!plan.makes(bg)) throw ContentError(shown, line, bg + " is not made by any recipe");
                if (!plan.makes(ghost)) throw ContentError(shown, line, ghost + " is not made by any recipe");
            }
            stages = json;
        } else if (std::string(table) == "totalPhotoID") {
            for (const auto& n : json) {
                std::string id = std::to_string(n.get<int>());
                // Each id needs the full picture and its button. The line is searched by bare
                // digits, since numbers have no quotes in JSON, so it is the first place where
                // those digits occur.
                for (std::string needed : {"cg/cg_" + id + ".jpg", "cg/btn_cg_" + id + ".png"})
                    if (!plan.makes(needed)) throw ContentError(shown, lineOf(text, id), needed + " is not made by any recipe");
            }
        } else if (!json.is_array() || json.size() != 11) {
            // Only "sectionID" gets this far; the two other tables are handled by the branches
            // above.
            throw ContentError(shown, 1, "needs one caption for each of the 11 chapters");
        }
        plan.add(plistJob(std::string(table) + ".plist", json, text));
    }
    addChapterJobs(plan, stages);
    addStoryJobs(plan);

    std::string csv = "id,name\n";
    for (const auto& [id, name] : plan.names()) {
        // Fields are written without quoting, so a comma in a name would shift the columns.
        if (name.find(',') != std::string::npos) throw ContentError("the name of " + std::to_string(id) + " holds a comma");
        csv += std::to_string(id) + "," + name + "\n";
    }
    Job names;
    names.key = "csv/name.csv";
    names.outputs = {"csv/name.csv"};
    // The hash is taken from the assembled table rather than from a file, so it changes exactly
    // when an id, a name or their order does.
    names.inputs = Hash::of(csv);
    names.make = [csv](const std::string& dir) { writeFileAtomically(dir + "/csv/name.csv", encipherCsv(csv)); };
    plan.add(std::move(names));
}

}  // namespace rvc
