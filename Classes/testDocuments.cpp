/*
 * Walks story scripts line by line against a model of the stage and logs what is missing or
 * inconsistent. testEvent resets the model, reads one script and starts actionEvent, which looks
 * up the keyword in column 1, runs its check and lets nextEvent choose the following line. The
 * checks share currentLine, positions and the two shown flags, so their results depend on the
 * lines walked before. They log through report, which also counts; the hidden-object check is
 * separate, walks the scene map and does its own counting.
 */
#include "testDocuments.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <utility>

#include "CsvParse.h"
#include "GameManager.h"
#include "NPCSprite.h"
#include "OstClass.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

namespace {

constexpr int kFirstEvent = 100;
constexpr int kLastEvent = 1199;
// "say" reads up to column 7.
constexpr size_t kSayColumns = 8;

using Check = void (testDocuments::*)();

struct CheckEntry {
    const char* keyword;
    Check check;
};

const CheckEntry kChecks[] = {
    {"scene", &testDocuments::actionScene},   {"music", &testDocuments::actionMusic},
    {"effect", &testDocuments::actionMusic},  {"wait", &testDocuments::actionWait},
    {"in", &testDocuments::actionIn},         {"say", &testDocuments::actionSay},
    {"emote", &testDocuments::actionEmote},   {"move", &testDocuments::actionMove},
    {"out", &testDocuments::actionOut},       {"cgin", &testDocuments::actionCGIn},
    {"cgmove", &testDocuments::actionCGMove}, {"cgscale", &testDocuments::actionCGScale},
    {"cgout", &testDocuments::actionCgout},   {"word", &testDocuments::actionWord},
    {"choose", &testDocuments::actionChoose}, {"delay", &testDocuments::actionDelay},
    {"shake", &testDocuments::actionShake},   {"flip", &testDocuments::actionFlip},
    {"fin", &testDocuments::actionFin},
};

testDocuments* instance = nullptr;

bool fileExists(const std::string& name) { return rv::FileUtils::getInstance()->isFileExist(name); }

bool frameExists(const std::string& name) {
    return rv::SpriteFrameCache::getInstance()->getSpriteFrameByName(name) != nullptr;
}

// The checker asks about the same characters the story gives faces to, so that it never reports
// an expression the game shows.
bool hasSheet(int character) { return OstClass::containsValueVector(NPCSprite::emoteCharacters, character); }

std::string sheetOf(int character) { return OstClass::format("npcEmote/npcEmote_%i.plist", character); }

// Keys in numeric order (then as text), so that a run logs the same lines in the same order.
std::vector<std::string> sortedKeys(const rv::VariantMap& map) {
    std::vector<std::string> keys;
    for (const auto& entry : map) keys.push_back(entry.first);
    std::sort(keys.begin(), keys.end(), [](const std::string& a, const std::string& b) {
        // Keys "10" and "9" sort as 9, 10, where plain text order would give 10, 9. Keys of equal
        // number, such as "01" and "1", fall back to text order so that their order is fixed too.
        const int na = rv::Variant(a).asInt(), nb = rv::Variant(b).asInt();
        return na != nb ? na < nb : a < b;
    });
    return keys;
}

}  // namespace

testDocuments* testDocuments::getInstance() {
    if (!instance) instance = new testDocuments();
    return instance;
}

void testDocuments::purge() {
    delete instance;
    instance = nullptr;
}

testDocuments::~testDocuments() = default;

int testDocuments::getActionEventID() const { return actionEventID; }
void testDocuments::setActionEventID(int eventID) { actionEventID = eventID; }
int testDocuments::getActionEventPoint() const { return actionEventPoint; }
void testDocuments::setActionEventPoint(int point) { actionEventPoint = point; }

void testDocuments::testEvent() {
    // Reset once per run, not per event, so the count adds up over the whole range.
    problemCount = 0;
    for (int eventID = kFirstEvent; eventID <= kLastEvent; ++eventID) {
        if (!fileExists(OstClass::format("csv/%d.csv", eventID))) continue;
        rv::log("**************当前事件id: %d****************", eventID);
        setActionEventID(eventID);
        initEventData();
        readScript(eventID);
        if (script.empty()) {
            rv::log("Event 不能为空");
            ++problemCount;
            continue;
        }
        currentLine = script[0].asValueVector();
        actionEventPoint = 1;
        actionEvent();
    }
}

// Clears what one script leaves behind: a character still standing at its end would otherwise make
// the next script's entry on that position look taken. The event ID and the problem count are
// kept.
void testDocuments::initEventData() {
    actionEventPoint = 0;
    std::fill(std::begin(positions), std::end(positions), 0);
    script.clear();
    currentLine.clear();
    pictureShown = false;
    backgroundShown = false;
    examined.clear();
}

void testDocuments::readScript(int eventID) {
    CsvParse reader(";");
    reader.openFile(OstClass::format("csv/%d.csv", eventID).c_str());
    for (const rv::Variant& line : reader.lineValues)
        script.emplace_back(OstClass::splitToValueVector(line.asString(), ","));
    examined.assign(script.size(), false);
}

// A loop rather than each line calling the next: a long script cannot run the stack out.
void testDocuments::actionEvent() {
    while (true) {
        if (actionEventPoint >= 1 && actionEventPoint <= static_cast<int>(examined.size()))
            examined[actionEventPoint - 1] = true;
        const std::string keyword = column(1).asString();
        const CheckEntry* entry = std::find_if(std::begin(kChecks), std::end(kChecks),
                                               [&](const CheckEntry& e) { return keyword == e.keyword; });
        if (entry == std::end(kChecks)) return;
        (this->*entry->check)();
        // fin is tested before nextEvent is called; otherwise a script that ends properly on its
        // last line would be reported as having no fin.
        if (entry->check == &testDocuments::actionFin || !nextEvent()) return;
    }
}

bool testDocuments::nextEvent() {
    const int jump = column(2).asInt();
    const int next = jump != 0 ? jump : actionEventPoint + 1;
    const int lines = static_cast<int>(script.size());
    if (next < 1 || next > lines) {
        if (jump != 0)
            report("跳转到第%d行，但脚本只有%d行", jump, lines);
        else
            report("脚本到此结束，没有fin");
        return false;
    }
    if (examined[next - 1]) {
        report("跳回已检查过的第%d行，脚本会一直循环，到不了fin", next);
        return false;
    }
    currentLine = script[next - 1].asValueVector();
    actionEventPoint = next;
    return true;
}

// The reference points into currentLine or at the shared null value; take what is needed from it
// before nextEvent replaces the line.
const rv::Variant& testDocuments::column(size_t index) const {
    return index < currentLine.size() ? currentLine[index] : rv::Variant::Null;
}

// The message is cut at 511 bytes. The number logged is actionEventPoint, so that must name the
// line being examined when a check calls this.
void testDocuments::report(const char* pattern, ...) {
    char what[512];
    va_list args;
    va_start(args, pattern);
    std::vsnprintf(what, sizeof what, pattern, args);
    va_end(args);
    rv::log("%d行：%s", actionEventPoint, what);
    ++problemCount;
}

// Stands before each use of a script's number as an index into positions, since the array has 6
// entries. 0 passes without a report.
bool testDocuments::hasSlot(int position) {
    if (position >= 0 && position <= 5) return true;
    report("没有%d号位（只有1到5号位）", position);
    return false;
}

// Looks in the frame cache, not on disk, so the character's sheet has to be loaded by then.
// Character 12 with expression 3 needs "emote_12_3.png".
void testDocuments::checkExpression(int character, int expression) {
    if (!frameExists(OstClass::format("emote_%i_%i.png", character, expression)))
        report("%d人物%d表情不存在", character, expression);
}

void testDocuments::actionScene() {
    const std::string file = OstClass::format("bg/scene_%d.jpg", column(4).asInt());
    if (!fileExists(file)) report("%s 不存在", file.c_str());
    // Set even when the file is missing, so one missing background does not cause further reports
    // at later shakes.
    backgroundShown = true;
}

void testDocuments::actionMusic() {}

void testDocuments::actionWait() {}

void testDocuments::actionIn() {
    const int character = column(5).asInt();
    const int position = column(7).asInt();
    if (hasSlot(position)) {
        if (positions[position] != 0) report("%d号位上有npc存在", position);
        positions[position] = character;
    }
    // Has to come before the expression check below, which finds a frame only once it is in the
    // cache.
    if (hasSheet(character)) rv::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheetOf(character));
    if (!fileExists(OstClass::format("npcEmote/npc_%i.png", character))) report("%d人物立绘不存在", character);
    const int expression = column(8).asInt();
    // Expressions 0 and 1 are passed without a frame lookup here; actionSay and actionEmote pass
    // only 1.
    if (expression != 0 && expression != 1) checkExpression(character, expression);
}

void testDocuments::actionSay() {
    // Columns are counted from 0, so reading column 7 takes 8 of them. A shorter line gets this
    // one report and no further checks.
    if (currentLine.size() < kSayColumns) {
        report("分号数目不对");
        return;
    }
    const std::string speakerText = column(4).asString();
    const int speaker = column(4).asInt();
    if (!speakerText.empty() && speakerText != "0" && !fileExists(OstClass::format("name_%d.png", speaker)))
        report("%d人物名字不存在", speaker);
    // An expression may follow a bar in column 7: "2|5" by speaker 12 looks for "emote_12_5.png",
    // while a plain "2" asks for no expression.
    const rv::VariantList positionAndExpression = OstClass::splitToValueVector(column(7).asString(), "|");
    if (positionAndExpression.size() > 1) {
        const int expression = positionAndExpression[1].asInt();
        if (expression != 1) checkExpression(speaker, expression);
    }
}

void testDocuments::actionEmote() {
    const int expression = column(5).asInt();
    if (expression != 1) checkExpression(column(4).asInt(), expression);
}

void testDocuments::actionMove() {
    const int from = column(4).asInt();
    const int to = column(5).asInt();
    const bool fromOnStage = hasSlot(from);
    const bool toOnStage = hasSlot(to);
    if (fromOnStage && positions[from] == 0) report("%d位上没有立绘", from);
    if (toOnStage && positions[to] != 0) report("%d位上有立绘", to);
    // As on stage, only someone standing there moves; freed first, so that a move onto its own
    // position keeps the character there.
    if (fromOnStage && toOnStage && positions[from] != 0) {
        const int character = std::exchange(positions[from], 0);
        positions[to] = character;
    }
}

void testDocuments::actionOut() {
    const int position = column(4).asInt();
    if (!hasSlot(position)) return;
    const int character = positions[position];
    if (character == 0) report("%d位上没有立绘", position);
    if (hasSheet(character)) {
        // From here the character's sheet is gone from the cache for later expression checks,
        // until another entry loads it again.
        rv::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(sheetOf(character));
        rv::TextureCache::getInstance()->removeTextureForKey(OstClass::format("npcEmote/npcEmote_%i.png", character));
    }
    positions[position] = 0;
}

void testDocuments::actionCGIn() {
    const int number = column(4).asInt();
    if (!fileExists(OstClass::format("cg/cg_%d.jpg", number))) report("%d cg不存在", number);
    pictureShown = true;
}

void testDocuments::actionCGMove() {
    if (!pictureShown) report("当前没有cg");
}

void testDocuments::actionCGScale() {
    if (!pictureShown) report("当前没有cg");
}

void testDocuments::actionCgout() {
    if (!pictureShown) report("当前没有cg");
    pictureShown = false;
}

void testDocuments::actionWord() {}

void testDocuments::actionChoose() {}

void testDocuments::actionDelay() {}

void testDocuments::actionShake() {
    // Targets up to 5 are stage positions. hasSlot runs before positions is read, so -1 is
    // reported as no slot and not used as an index; with nobody at position 3, target 3 is
    // reported as empty.
    const int target = column(4).asInt();
    if (target == 6) {
        if (!backgroundShown) report("当前没有bg");
    } else if (target == 7) {
        if (!pictureShown) report("当前没有cg");
    } else if (target <= 5 && hasSlot(target) && positions[target] == 0) {
        report("%d位子上没有NPC", target);
    }
}

void testDocuments::actionFlip() {
    const int position = column(4).asInt();
    if (hasSlot(position) && positions[position] == 0) report("%d位子上没有NPC", position);
}

void testDocuments::actionFin() {}

// Goes scene by scene, then position by position, and looks for the frame of each available item.
// Scene "2", position "3", item 5 needs "bg_2_3_5.png". Misses are logged directly and not through
// report, which would put a script line number in front.
void testDocuments::testHideAndSeekPlist() {
    problemCount = 0;
    rv::log("************find start*************");
    rv::SpriteFrameCache* frames = rv::SpriteFrameCache::getInstance();
    const rv::VariantMap& scenes = gameManager->hideAndSeekMap;
    for (const std::string& sceneKey : sortedKeys(scenes)) {
        const std::string atlas = OstClass::format("hideAndSeek/HideAndSeek_pic%s.plist", sceneKey.c_str());
        frames->addSpriteFramesWithFile(atlas);
        const rv::VariantMap scene = scenes.at(sceneKey).asValueMap();
        for (const std::string& positionKey : sortedKeys(scene)) {
            const rv::VariantMap position = scene.at(positionKey).asValueMap();
            const auto items = position.find("availableItem");
            if (items == position.end()) continue;
            for (const rv::Variant& item : items->second.asValueVector()) {
                const std::string frame = OstClass::format("bg_%s_%d_%d.png", sceneKey.c_str(),
                                                 rv::Variant(positionKey).asInt(), item.asInt());
                if (frameExists(frame)) continue;
                rv::log(">>>>>>>>>>>>>%s", frame.c_str());
                ++problemCount;
            }
        }
        // Unloaded at the end of each scene, so the atlases do not pile up over the run.
        frames->removeSpriteFramesFromFile(atlas);
        rv::TextureCache::getInstance()->removeTextureForKey(
            OstClass::format("hideAndSeek/HideAndSeek_pic%s.png", sceneKey.c_str()));
    }
    rv::log("************find end*************");
}
