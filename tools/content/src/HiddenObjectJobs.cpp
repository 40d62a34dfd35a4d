// The hidden-object scenes from content/items.txt and content/hideAndSeek.txt: the scrolling
// background, the atlas of every object at every place it can stand, and the two tables.
#include <algorithm>
#include <cmath>
#include <future>
#include <map>

#include "AtlasPacker.h"
#include "ContentError.h"
#include "FileOut.h"
#include "Hash.h"
#include "ImageFile.h"
#include "ItemPainter.h"
#include "Jobs.h"
#include "PlistValue.h"
#include "Random.h"
#include "ScenePainter.h"

namespace rvc {

namespace {

// What drawing needs to know about an object. Its display name is not held here; it goes into the
// plan's shared table of names.
struct Item {
    int id;
    std::string kind;
    Color color;
};

// An object fixed to one spot. The position is a Spot id, counted from 1.
struct Special {
    int position;
    int item;
};

// One checked "scene" line with the "special" lines that belong to it. The pool may also list
// objects that are specials; chooseItems takes them out.
struct Scene {
    int id;
    std::string place;
    int width, height, spots, seed;
    std::vector<int> pool;
    std::vector<Special> specials;
    // Kept so that checks made long after parsing, even while the job runs, can still name the
    // recipe line.
    RecipeLine line;
};

// One place where an object can stand. The size is the side of its square picture, and items holds
// the numbers of the objects that may appear there.
struct Spot {
    int id;
    double x, y;  // lower-left corner, origin at the picture's lower left
    int size;
    int zorder;
    std::vector<int> items;
};

// Spreads the spots over the surfaces in proportion to their length, each object standing on
// its surface; what a short surface cannot hold goes to the ones with room to spare.
std::vector<Spot> placeSpots(const Scene& scene, const std::vector<Surface>& surfaces) {
    // Surface heights are measured from the top, so a surface in the lowest 15 percent of the
    // picture counts as floor and takes the larger objects.
    auto sizeOn = [&](const Surface& s) { return s.y > scene.height * 0.85 ? 116 : 96; };
    double total = 0;
    for (const Surface& s : surfaces) total += s.x1 - s.x0;
    std::vector<int> capacity, share;
    int assigned = 0;
    for (const Surface& s : surfaces) {
        // Allows 5 percent of air per object: a shelf 600 long holds 600 / 100.8, so 5 objects of
        // 96.
        capacity.push_back(static_cast<int>((s.x1 - s.x0) / (sizeOn(s) * 1.05)));
        // Rounds down and stops at the capacity, so the first pass never hands out more than
        // spots=. With 20 spots, a shelf 600 long out of 2000 is due 6 and gets its limit of 5.
        share.push_back(std::min(capacity.back(), static_cast<int>(scene.spots * (s.x1 - s.x0) / total)));
        assigned += share.back();
    }
    while (assigned < scene.spots) {
        size_t best = surfaces.size();
        double roomiest = 0;
        for (size_t k = 0; k < surfaces.size(); ++k) {
            if (share[k] >= capacity[k]) continue;
            // Gives the remaining spots out one by one, each to the surface that would still have
            // the most length per object after taking it.
            double room = (surfaces[k].x1 - surfaces[k].x0) / (share[k] + 1);
            if (room > roomiest) roomiest = room, best = k;
        }
        // Every surface is full. The result is then shorter than asked for, and makeScene reports
        // it.
        if (best == surfaces.size()) break;
        ++share[best];
        ++assigned;
    }
    // Seeded from the recipe, not from the clock, so the layout belongs to the scene. chooseItems
    // uses another multiplier and offset, which gives it a different seed from the same number.
    Random random(static_cast<uint64_t>(scene.seed) * 7919 + 17);
    std::vector<Spot> spots;
    // Numbers run on from surface to surface in the order paintPlace returned them. The pos= of a
    // special refers to these numbers, so a change in that order moves the specials.
    int id = 1;
    for (size_t k = 0; k < surfaces.size(); ++k) {
        const Surface& s = surfaces[k];
        int size = sizeOn(s);
        // The max avoids a division by zero for a surface that received no spot.
        double room = (s.x1 - s.x0) / std::max(1, share[k]);
        for (int i = 0; i < share[k]; ++i) {
            Spot spot;
            spot.id = id++;
            spot.size = size;
            // Each object has a slot of its own and is shifted only within it, so neighbours on
            // one surface do not overlap. Five objects of 96 on a length of 600 have slots of 120
            // and up to 24 of play.
            double left = s.x0 + room * i + std::max(0.0, room - size) * random.unit();
            spot.x = std::round(left);
            // Turns the height from the top into one from the bottom: a shelf at 700 in a picture
            // 900 high gives 202.
            spot.y = std::round(scene.height - s.y + 2);
            spot.zorder = 2;
            // Only floor objects are 116 in size, so this test picks them out. They get depth 4 or
            // 3, both above the 2 used for the shelves.
            if (size > 100) {
                // Objects on the floor stand at two depths; the nearer ones are drawn on top.
                bool near = i % 2 == 0;
                spot.y += near ? -random.range(10, 40) : random.range(20, 60);
                spot.zorder = near ? 4 : 3;
            }
            spots.push_back(spot);
        }
    }
    return spots;
}

// Every object stands at one spot only, so no two listed spots can ever show the same object
// (the scene tells its objects and their name boards apart by the object's number). Each spot
// gets one object of its own, and the objects left over become second choices.
void chooseItems(const Scene& scene, std::vector<Spot>& spots) {
    // Works in three steps: specials take their spots, each spot still empty takes the next object
    // of the shuffled pool, and the rest are scattered at random.
    Random random(static_cast<uint64_t>(scene.seed) * 104729 + 3);
    std::vector<int> pool;
    for (int item : scene.pool) {
        bool special = false;
        // A special already has its place, so leaving it in the pool would let the same object
        // turn up at a second spot.
        for (const Special& s : scene.specials) special = special || s.item == item;
        if (!special) pool.push_back(item);
    }
    // A Fisher-Yates shuffle: from the end backwards, each entry is swapped with a random one at
    // or before it.
    for (size_t i = pool.size(); i > 1; --i) std::swap(pool[i - 1], pool[static_cast<size_t>(random.below(static_cast<int>(i)))]);
    size_t next = 0;
    for (Spot& spot : spots) {
        for (const Special& special : scene.specials)
            if (special.position == spot.id) spot.items.push_back(special.item);
        if (spot.items.empty()) spot.items.push_back(pool[next++]);
    }
    while (next < pool.size()) spots[static_cast<size_t>(random.below(static_cast<int>(spots.size())))].items.push_back(pool[next++]);
}

// The name carries the spot as well as the object, as in bg_3_12_45.png. The picture of the object
// by itself leaves the spot out, as in bg_3_45.png, so the two kinds differ in form within one
// atlas.
std::string frameName(int scene, int spot, int item) {
    return "bg_" + std::to_string(scene) + "_" + std::to_string(spot) + "_" + std::to_string(item) + ".png";
}

// Makes one scene's pictures and returns its positions table.
PlistValue makeScene(const Scene& scene, const std::map<int, Item>& items, const std::string& dir) {
    Canvas background(scene.width, scene.height);
    // Painting the place also yields the surfaces, which is why the room for spots is checked here
    // and not when the recipe is read.
    auto surfaces = paintPlace(background, scene.place, static_cast<uint64_t>(scene.seed), 1.0, true);
    std::vector<Spot> spots = placeSpots(scene, surfaces);
    if (static_cast<int>(spots.size()) < scene.spots)
        scene.line.fail("the place has room for only " + std::to_string(spots.size()) + " of spots=" +
                        std::to_string(scene.spots));
    chooseItems(scene, spots);
    writePng(background, dir + "/hideAndSeek/bg_" + std::to_string(scene.id) + ".png");

    AtlasPacker packer;
    PlistValue table = PlistValue::dictionary();
    // Remembers which objects already have their picture without a spot, so that frame name is
    // added once per scene.
    std::map<int, bool> drawnAlone;
    for (const Spot& spot : spots) {
        PlistValue entry = PlistValue::dictionary();
        PlistValue available = PlistValue::array();
        for (int itemId : spot.items) {
            const Item& item = items.at(itemId);
            available.push(PlistValue::integer(itemId));
            auto picture = std::make_unique<Canvas>(spot.size, spot.size);
            // A soft contact shadow so the object sits on its surface rather than floating.
            picture->ellipse(spot.size / 2.0, spot.size - 4, spot.size * 0.4, 4);
            picture->fill(Color{0, 0, 0, 0.3});
            // The object is 4 smaller than its picture and stands on the shadow's middle. For a
            // size of 96 it covers x from 2 to 94 and ends at y = 92, with the shadow reaching
            // from 88 to 96.
            paintItem(*picture, item.kind, item.color, 2, 0, spot.size - 4);
            packer.add(frameName(scene.id, spot.id, itemId), std::move(picture));
            if (!drawnAlone[itemId]) {
                auto alone = std::make_unique<Canvas>(120, 120);
                paintItem(*alone, item.kind, item.color, 4, 4, 112);
                packer.add("bg_" + std::to_string(scene.id) + "_" + std::to_string(itemId) + ".png", std::move(alone));
                drawnAlone[itemId] = true;
            }
        }
        entry.set("availableItem", std::move(available));
        char point[48];
        // %g drops needless decimals, so whole coordinates come out as {412,203}.
        std::snprintf(point, sizeof point, "{%g,%g}", spot.x, spot.y);
        entry.set("position", PlistValue::string(point));
        entry.set("zorder", PlistValue::integer(spot.zorder));
        table.set(std::to_string(spot.id), std::move(entry));
    }
    packer.write(dir + "/hideAndSeek/HideAndSeek_pic" + std::to_string(scene.id) + ".plist");
    return table;
}

}  // namespace

// Reads and checks both recipes at once, then adds a single job. Mistakes in the text therefore
// stop the build before drawing starts; only a lack of room on the surfaces shows up later.
void addHiddenObjectJobs(PackPlan& plan) {
    std::string itemsText = readWholeFile(plan.sourcePath("items.txt"));
    std::string scenesText = readWholeFile(plan.sourcePath("hideAndSeek.txt"));
    std::map<int, Item> items;
    for (const RecipeLine& line : parseRecipe(itemsText, PackPlan::shownName("items.txt"))) {
        if (line.command != "item") line.fail("unknown command \"" + line.command + "\" (item)");
        line.allowOnly({"kind", "name", "color"});
        // atoi gives 0 for a missing word or one that does not start with a number, and the next
        // check refuses it.
        int id = std::atoi(line.word(0).c_str());
        if (id <= 0) line.fail("an item number must follow \"item\"");
        const auto& kinds = knownItemKinds();
        if (std::find(kinds.begin(), kinds.end(), line.get("kind")) == kinds.end())
            line.fail("unknown object kind=" + line.get("kind"));
        // Object numbers share the plan's name table with whatever else has been entered there, so
        // a clash with those is refused too.
        if (items.count(id) || plan.names().count(id)) line.fail("the number " + std::to_string(id) + " is already used");
        items[id] = {id, line.get("kind"), line.color("color", Color::hex("#d9a84a"))};
        plan.names()[id] = line.get("name");
    }

    std::vector<Scene> scenes;
    for (const RecipeLine& line : parseRecipe(scenesText, PackPlan::shownName("hideAndSeek.txt"))) {
        if (line.command == "scene") {
            line.allowOnly({"place", "size", "spots", "seed", "items"});
            Scene scene;
            scene.id = std::atoi(line.word(0).c_str());
            if (scene.id <= 0) line.fail("a scene number must follow \"scene\"");
            scene.place = line.get("place");
            std::tie(scene.width, scene.height) = line.size("size");
            // Both sides must be larger: a picture exactly 1136 wide or 852 high is refused.
            if (scene.width <= 1136 || scene.height <= 852) line.fail("a hidden-object picture must be larger than the screen");
            scene.spots = line.integer("spots");
            // Falling back to the scene's number gives scenes without seed= different layouts.
            scene.seed = line.integer("seed", scene.id);
            if (line.get("items") == "all") {
                // The map hands the numbers out in rising order, so the pool does not depend on
                // the order of lines in items.txt.
                for (const auto& [id, item] : items) scene.pool.push_back(id);
            } else {
                scene.pool = line.integers("items");
            }
            for (int id : scene.pool)
                if (!items.count(id)) line.fail("item " + std::to_string(id) + " is not in content/items.txt");
            scene.line = line;
            scenes.push_back(scene);
        } else if (line.command == "special") {
            line.allowOnly({"pos", "item"});
            int id = std::atoi(line.word(0).c_str());
            // Searches only the scenes read so far, which is why a special must come after its
            // scene.
            auto scene = std::find_if(scenes.begin(), scenes.end(), [&](const Scene& s) { return s.id == id; });
            if (scene == scenes.end()) line.fail("special objects follow the \"scene\" line of their scene");
            int item = line.integer("item"), pos = line.integer("pos");
            if (!items.count(item)) line.fail("item " + std::to_string(item) + " is not in content/items.txt");
            if (pos < 1 || pos > scene->spots) line.fail("pos= must be a spot from 1 to spots=");
            scene->specials.push_back({pos, item});
        } else {
            line.fail("unknown command \"" + line.command + "\" (scene, special)");
        }
    }
    if (scenes.empty()) throw ContentError(PackPlan::shownName("hideAndSeek.txt"), 0, "has no scene");
    for (const Scene& scene : scenes) {
        // Objects that are also specials are left out of this count and added back through the
        // specials. A pool of 20 with 3 specials among them gives 17 + 3 = 20.
        size_t ordinary = 0;
        for (int item : scene.pool) {
            bool special = false;
            for (const Special& s : scene.specials) special = special || s.item == item;
            ordinary += special ? 0 : 1;
        }
        if (ordinary + scene.specials.size() < static_cast<size_t>(scene.spots))
            scene.line.fail("items= has fewer objects than spots=: every spot needs an object of its own");
    }

    // One job makes every scene because the two tables cover them all.
    Job job;
    job.key = "hideAndSeek.plist";
    job.outputs = {"hideAndSeek.plist", "SpecialFindItem.plist"};
    for (const Scene& scene : scenes) {
        std::string base = "hideAndSeek/";
        job.outputs.push_back(base + "bg_" + std::to_string(scene.id) + ".png");
        job.outputs.push_back(base + "HideAndSeek_pic" + std::to_string(scene.id) + ".plist");
        job.outputs.push_back(base + "HideAndSeek_pic" + std::to_string(scene.id) + ".png");
        job.cost += 2.5;
    }
    // Both texts go into the hash, so an edit to either recipe changes the job's inputs.
    job.inputs = Hash().field(itemsText).field(scenesText).value();
    // Scenes and items are captured by value because the job runs after this function has
    // returned. The threads inside may hold references to those copies: a future from std::async
    // waits for its thread when destroyed, even if an exception ends the job early.
    job.make = [scenes, items](const std::string& dir) {
        // The scenes are independent; drawing them side by side keeps this long job short.
        std::vector<std::future<PlistValue>> tables;
        for (const Scene& scene : scenes)
            tables.push_back(std::async(std::launch::async, [&scene, &items, &dir] { return makeScene(scene, items, dir); }));
        PlistValue all = PlistValue::dictionary();
        PlistValue special = PlistValue::dictionary();
        for (size_t i = 0; i < scenes.size(); ++i) {
            // get() waits for the scene and passes on an exception from its thread. Collecting in
            // list order keeps the table independent of which thread finishes first.
            all.set(std::to_string(scenes[i].id), tables[i].get());
            // A scene without specials gets no entry in the second table, rather than an empty
            // list.
            if (scenes[i].specials.empty()) continue;
            PlistValue list = PlistValue::array();
            for (const Special& s : scenes[i].specials) {
                PlistValue entry = PlistValue::dictionary();
                entry.set("itemID", PlistValue::integer(s.item));
                // The spot is written as text, like the keys of the positions table, while the
                // object's number stays an integer.
                entry.set("posID", PlistValue::string(std::to_string(s.position)));
                list.push(std::move(entry));
            }
            special.set(std::to_string(scenes[i].id), std::move(list));
        }
        // Both tables are written only after every scene has succeeded, so a failed scene leaves
        // neither of them behind.
        writeFileAtomically(dir + "/hideAndSeek.plist", all.toXml());
        writeFileAtomically(dir + "/SpecialFindItem.plist", special.toXml());
    };
    plan.add(std::move(job));
}

}  // namespace rvc
