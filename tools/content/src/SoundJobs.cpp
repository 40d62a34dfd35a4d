// Music and effects from content/sounds.txt, bitmap fonts from content/fonts.txt.
#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>

#include "BitmapFontWriter.h"
#include "ContentError.h"
#include "FileOut.h"
#include "Hash.h"
#include "Jobs.h"
#include "Mp3Encoder.h"
#include "SoundSynth.h"

namespace rvc {

// Turns the numbered lines of the sound recipe into jobs for the plan, one MP3 per line. Each line
// is checked in full while the plan is being built, and the synthesis and encoding wait inside the
// job's make function. Music and effect lines differ in their settings and cost but share the same
// output naming, so a number identifies a sound across both kinds.
void addSoundJobs(PackPlan& plan) {
    for (const RecipeLine& line : readRecipe(plan.sourcePath("sounds.txt"), PackPlan::shownName("sounds.txt"))) {
        // atoi gives 0 for text that doesn't start with a number, so a missing or misspelt number
        // is refused together with zero and negatives.
        int number = std::atoi(line.word(0).c_str());
        if (number <= 0) line.fail("a sound number must follow \"" + line.command + "\"");
        std::string name = "music/bgm_" + std::to_string(number) + ".mp3";
        Job job;
        job.key = name;
        job.outputs = {name};
        // Every setting below comes from this line or from fixed defaults, so its text alone
        // stands for the job's input.
        job.inputs = Hash::of(line.text);
        if (line.command == "music") {
            line.allowOnly({"mood", "tempo", "root", "bars", "seed"});
            MusicRecipe recipe;
            recipe.mood = line.get("mood");
            const auto& moods = knownMoods();
            if (std::find(moods.begin(), moods.end(), recipe.mood) == moods.end()) line.fail("unknown mood=" + recipe.mood);
            recipe.tempo = line.number("tempo", 96);
            recipe.root = line.integer("root", 57);
            recipe.bars = line.integer("bars", 8);
            // Falling back to the sound's number gives lines with otherwise equal settings
            // different seeds.
            recipe.seed = static_cast<uint64_t>(line.integer("seed", number));
            if (recipe.tempo < 30 || recipe.tempo > 240 || recipe.bars < 1 || recipe.bars > 64)
                line.fail("tempo= must be 30 to 240 and bars= 1 to 64");
            // Playing time in seconds at four beats a bar, divided by 8: 8 bars at tempo 96 last
            // 20 seconds and cost 2.5. The range check above keeps the divisor from being zero.
            job.cost = recipe.bars * 4 * 60 / recipe.tempo / 8;
            // The recipe and name are captured by copy because the job outlives this pass of the
            // loop.
            job.make = [recipe, name](const std::string& dir) {
                writeFileAtomically(dir + "/" + name, encodeMp3(synthesizeMusic(recipe), kSoundRate));
            };
        } else if (line.command == "effect") {
            line.allowOnly({"kind", "pitch", "length", "seed"});
            EffectRecipe recipe;
            recipe.kind = line.get("kind");
            const auto& kinds = knownEffectKinds();
            if (std::find(kinds.begin(), kinds.end(), recipe.kind) == kinds.end()) line.fail("unknown kind=" + recipe.kind);
            recipe.pitch = line.number("pitch", 1.0);
            recipe.length = line.number("length", 1.0);
            recipe.seed = static_cast<uint64_t>(line.integer("seed", number));
            if (recipe.pitch <= 0 || recipe.length <= 0 || recipe.length > 10) line.fail("pitch= and length= must be positive");
            job.cost = 0.1;
            job.make = [recipe, name](const std::string& dir) {
                writeFileAtomically(dir + "/" + name, encodeMp3(synthesizeEffect(recipe), kSoundRate));
            };
        } else {
            line.fail("unknown command \"" + line.command + "\" (music, effect)");
        }
        plan.add(std::move(job));
    }
}

// Turns each font line into a job that writes a .fnt file and its .png page. The characters come
// from the line itself, from the strings of a JSON file, or from both, and are gathered and
// checked here, before the job is added.
void addFontJobs(PackPlan& plan) {
    for (const RecipeLine& line : readRecipe(plan.sourcePath("fonts.txt"), PackPlan::shownName("fonts.txt"))) {
        if (line.command != "font") line.fail("unknown command \"" + line.command + "\" (font)");
        line.allowOnly({"size", "top", "bottom", "outline", "width", "shadow", "chars", "chars-from", "spacing"});
        std::string name = line.word(0);
        // The length test comes first so that size() - 4 can't wrap around; it also demands a
        // character before the extension, so "a.fnt" passes and ".fnt" doesn't.
        if (name.size() < 5 || name.compare(name.size() - 4, 4, ".fnt") != 0) line.fail(name + " must end in .fnt");
        BitmapFontStyle style;
        style.size = line.number("size", 32);
        style.top = line.color("top", Color{1, 1, 1, 1});
        // With no bottom colour the gradient has equal ends, which makes a flat fill.
        style.bottom = line.color("bottom", style.top);
        style.outline = line.color("outline", Color{0, 0, 0, 0});
        // The default width is 2 only when the outline colour has some opacity.
        style.outlineWidth = line.number("width", style.outline.a > 0 ? 2 : 0);
        style.shadow = line.color("shadow", Color{0, 0, 0, 0});
        // The offset grows with the font but is at least 1: size 32 gives 1.92, size 10 gives 1
        // instead of 0.6.
        style.shadowOffset = style.shadow.a > 0 ? std::max(1.0, style.size * 0.06) : 0;
        style.spacing = line.integer("spacing", 0);
        std::string characters = line.get("chars", "");
        // Stays empty without chars-from; otherwise it keeps the raw file for the input hash
        // below.
        std::string source;
        if (line.has("chars-from")) {
            // Every text of a JSON table, e.g. the chapter captions the map shows in this font.
            std::string from = line.get("chars-from");
            source = readWholeFile(plan.sourcePath(from));
            try {
                auto json = nlohmann::json::parse(source);
                // A std::function, since the lambda has to call itself. Iterating an object visits
                // its values, so keys are left out, as are numbers, booleans and nulls:
                // {"a":"Hi","b":["Yo",3]} appends "HiYo". Repeated characters are kept.
                std::function<void(const nlohmann::json&)> collect = [&](const nlohmann::json& v) {
                    if (v.is_string()) characters += v.get<std::string>();
                    if (v.is_structured())
                        for (const auto& item : v) collect(item);
                };
                collect(json);
            } catch (const nlohmann::json::exception& e) {
                line.fail("chars-from=" + from + " is not JSON: " + e.what());
            }
        }
        try {
            // The result is dropped; decoding here only makes bad UTF-8 fail against its recipe
            // line instead of later inside the job.
            decodeUtf8(characters);
        } catch (const ContentError& e) {
            line.fail(e.what());
        }
        std::string page = name.substr(0, name.size() - 4) + ".png";
        Job job;
        job.key = name;
        job.outputs = {name, page};
        // The JSON text is hashed too, because editing that file can change the characters while
        // the recipe line stays the same.
        job.inputs = Hash().field(line.text).field(source).value();
        job.cost = 0.2;
        job.make = [name, characters, style](const std::string& dir) { writeBitmapFont(dir + "/" + name, characters, style); };
        plan.add(std::move(job));
    }
}

}  // namespace rvc
