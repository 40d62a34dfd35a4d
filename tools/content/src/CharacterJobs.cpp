// Characters from content/characters.txt: figure, name plate, expression sheet and the
// expression positions.
#include <cmath>

#include "Art.h"
#include "ArtStyle.h"
#include "AtlasPacker.h"
#include "CharacterPainter.h"
#include "ContentError.h"
#include "FileOut.h"
#include "Hash.h"
#include "ImageFile.h"
#include "Jobs.h"
#include "PlistValue.h"

namespace rvc {

namespace {

// The painted figure, the size of its faces and the positions file are all worked out from this
// one size, so the head they assume is the head that was drawn.
constexpr int kFigureWidth = 440;
constexpr int kFigureHeight = 808;
// Expressions are numbered from 1; the figure itself is painted with expression 0.
constexpr int kExpressions = 6;

}  // namespace

void addCharacterJobs(PackPlan& plan) {
    std::string shown = PackPlan::shownName("characters.txt");
    auto lines = readRecipe(plan.sourcePath("characters.txt"), shown);
    Hash all;
    for (const RecipeLine& line : lines) {
        if (line.command != "character") line.fail("unknown command \"" + line.command + "\" (character)");
        int id = 0;
        try {
            id = std::stoi(line.word(0));
        } catch (const std::exception&) {
            line.fail("a character number must follow \"character\"");
        }
        CharacterLook look = CharacterLook::fromRecipe(line);
        // A second line with the same number fails here, before it could replace the first look in
        // the shared map.
        if (characterLooks().count(id)) line.fail("character " + std::to_string(id) + " is defined twice");
        characterLooks()[id] = look;
        plan.names()[id] = look.name;
        if (look.expressive)
            for (int e = 1; e <= kExpressions; ++e) plan.expressions()[id].insert(e);
        // The positions file covers the whole cast, so its inputs hash takes in the text of each
        // line, while a character's own jobs hash just their line.
        all.field(line.text);

        uint64_t inputs = Hash::of(line.text);
        std::string body = "npcEmote/npc_" + std::to_string(id) + ".png";
        std::string plate = "name_" + std::to_string(id) + ".png";
        Job job;
        job.key = body;
        job.outputs = {body, plate};
        job.inputs = inputs;
        job.cost = 0.5;
        // The closure is handed over to the plan, so it captures copies and not references to this
        // loop's locals.
        job.make = [look, line, body, plate](const std::string& dir) {
            Canvas figure(kFigureWidth, kFigureHeight);
            paintCharacter(figure, look);
            writePng(figure, dir + "/" + body);
            RecipeLine nameLine = line;
            // Replaces the whole set of values in a copy of the line, so that keys such as coat or
            // hair do not reach makeArt. The name colour is carried over under the key makeArt is
            // given for it.
            nameLine.values = {{"draw", "name-plate"}, {"size", "176x48"}, {"text", look.name}};
            if (line.has("namecolor")) nameLine.values["color"] = line.get("namecolor");
            writePng(*makeArt(nameLine), dir + "/" + plate);
        };
        plan.add(std::move(job));

        if (!look.expressive) continue;
        std::string sheet = "npcEmote/npcEmote_" + std::to_string(id) + ".plist";
        Job faces;
        faces.key = sheet;
        faces.outputs = {sheet, "npcEmote/npcEmote_" + std::to_string(id) + ".png"};
        faces.inputs = inputs;
        faces.cost = 0.3;
        faces.make = [look, id, sheet](const std::string& dir) {
            HeadPlace head = headPlace(look, kFigureWidth, kFigureHeight);
            // For an average build the head radius is 808 * 0.95 * 0.084 = 64.48, which gives
            // faces of 142 by 100 pixels.
            auto [w, h] = faceSize(head.radius);
            AtlasPacker packer;
            for (int e = 1; e <= kExpressions; ++e) {
                auto face = std::make_unique<Canvas>(w, h);
                paintExpression(*face, look, e, head.radius);
                packer.add("emote_" + std::to_string(id) + "_" + std::to_string(e) + ".png", std::move(face));
            }
            packer.write(dir + "/" + sheet);
        };
        plan.add(std::move(faces));
    }

    Job positions;
    positions.key = "emotePosition.plist";
    positions.outputs = {"emotePosition.plist"};
    positions.inputs = all.value();
    positions.make = [](const std::string& dir) {
        PlistValue root = PlistValue::dictionary();
        // Reads the shared map when the job runs, not a copy taken now. Being a std::map, it is
        // walked in ascending order of number.
        for (const auto& [id, look] : characterLooks()) {
            if (!look.expressive) continue;
            HeadPlace head = headPlace(look, kFigureWidth, kFigureHeight);
            // The face picture's centre in the figure's own coordinates, origin lower left.
            double x = head.x, y = kFigureHeight - (head.y + faceDrop(head.radius));
            char text[64];
            // Rounds to the nearest half pixel, and %g drops a trailing ".0". An average build has
            // its head centre at y 145.24 and a drop of 12.90, so 808 - 158.13 = 649.87 is written
            // as "{220,650}".
            std::snprintf(text, sizeof text, "{%g,%g}", std::round(x * 2) / 2, std::round(y * 2) / 2);
            root.set(std::to_string(id), PlistValue::string(text));
        }
        writeFileAtomically(dir + "/emotePosition.plist", root.toXml());
    };
    plan.add(std::move(positions));
}

}  // namespace rvc
