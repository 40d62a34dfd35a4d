/*
 * Plays a level as a chain driven by section ends instead of a loop. passSection takes the entry
 * that dealyCount points to, splits it and hands it to a play method, which adds a layer or closes
 * the level; the end of that section leads back to passSection. A section whose layer cannot be
 * made asks for the next one a frame later. The flag leaving stops the chain: playEnd, playOver
 * and leaveLevel set it, and from then on passSection only logs.
 */
#include "SectionListScene.h"

#include <cstdarg>
#include <cstdio>

#include "AnimationLayer.h"
#include "GameManager.h"
#include "LevelScene.h"
#include "MapScene.h"
#include "MovieStoryLayer.h"
#include "OstClass.h"
#include "PlayerInfo.h"
#include "StartScene.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/PlistReader.h"

namespace {

// Chapters after which finishing the last level opens another one; the story has 11.
constexpr int kLastChapterWithSuccessor = 10;

constexpr int kStoryZ = 10;
constexpr int kIntroZ = 2;
constexpr int kMovieZ = 100;
constexpr int kCardZ = 100;
// One above the card, so that the white layer does not cover the black text.
constexpr int kCardTextZ = 101;

void replaceScene(rv::Scene* scene) { rv::Director::getInstance()->replaceScene(scene); }

}  // namespace

rv::Ptr<rv::Scene> SectionListScene::createScene(int chapterID, int levelID) {
    rv::Ptr<SectionListScene> layer = create(chapterID, levelID);
    if (!layer) return nullptr;
    rv::Ptr<rv::Scene> scene = rv::Scene::create();
    scene->addChild(layer);
    return scene;
}

rv::Ptr<SectionListScene> SectionListScene::create(int chapterID, int levelID) {
    rv::Ptr<SectionListScene> layer(new SectionListScene());
    if (!layer->initLayer(chapterID, levelID)) return nullptr;
    return layer;
}

SectionListScene::~SectionListScene() {
    rv::log("~SectionListScene");
    // Only our own listener: a driver made for the next level may already be listening.
    rv::Director::getInstance()->getEventDispatcher()->removeEventListener(passSectionListener);
}

bool SectionListScene::initLayer(int chapterID, int levelID) {
    if (!ParentLayer::init()) return false;
    chapter = rv::Variant(chapterID);
    level = rv::Variant(levelID);
    // Registered before the first section starts, so that no section end is missed. The callback
    // holds a bare this, so the listener must not outlive the layer; the destructor removes it.
    passSectionListener = rv::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        "passSection", [this](rv::EventCustom*) { passSection(); });
    initData();
    // initData may already have called leaveLevel. The layer still counts as created then, and the
    // switch to the level list follows in the next frame.
    if (!leaving) passSection();
    return true;
}

void SectionListScene::initData() {
    const std::string file = sectionListFile();
    rv::VariantMap levels = rv::PlistReader::readMap(file);
    // The keys are text, so level 3 is looked up as "3".
    auto found = levels.find(level.asString());
    sectionList.clear();
    dealyCount = 0;
    // Tested before the lookup result, because an empty map also finds nothing and the log should
    // tell a missing file from a missing level.
    if (levels.empty()) {
        leaveLevel("the file is missing or holds no levels");
    } else if (found == levels.end()) {
        leaveLevel("the file has no such level");
    } else if (found->second.getType() != rv::Variant::Type::List) {
        leaveLevel("the level's value is not a list of entries");
    } else {
        sectionList = found->second.asValueVector();
    }
}

void SectionListScene::passSection() {
    if (leaving) {
        rv::log("SectionListScene: level %d of chapter %d has ended; a late section end is ignored", level.asInt(),
                chapter.asInt());
        return;
    }
    // A copy, because dealyCount moves on below while the log messages still need the number of
    // this entry.
    const int index = dealyCount;
    // setdealyCount accepts any number, so a negative index is caught here as well as the end of
    // the list.
    if (index < 0 || index >= static_cast<int>(sectionList.size())) {
        leaveLevel("no item %d: the list ends without \"end\" or \"over\"", index);
        return;
    }
    const std::string entry = sectionList[index].asString();
    rv::log(">>>>%s", entry.c_str());
    // Moved on before the section starts, so that a section ending at once starts the entry
    // after it rather than itself again.
    dealyCount = index + 1;

    rv::VariantList fields = OstClass::splitToValueVector(entry, "|");
    // The closing entries need their second field too, although it is not used: "end|0" passes, a
    // bare "end" leaves the level.
    if (fields.size() < 2) {
        leaveLevel("item %d \"%s\" has only one field", index, entry.c_str());
        return;
    }
    const std::string kind = fields[0].asString();
    const int argument = fields[1].asInt();
    if (kind == "story") {
        playEvent(argument);
    } else if (kind == "stage") {
        playFight(argument);
    } else if (kind == "smallGamePlay") {
        // Both faults must end the level here. playSmallGame only logs an unknown type and reports
        // no section end, so the chain would stop with nothing on the screen to continue it.
        if (fields.size() < 3)
            leaveLevel("item %d \"%s\" has no game number", index, entry.c_str());
        else if (argument != 1 && argument != 2)
            leaveLevel("item %d \"%s\" has game type %d (1 or 2 expected)", index, entry.c_str(), argument);
        else
            playSmallGame(argument, fields[2].asInt());
    } else if (kind == "movie") {
        playMovie(argument);
    } else if (kind == "end") {
        playEnd();
    } else if (kind == "over") {
        playOver();
    } else {
        leaveLevel("item %d \"%s\" is of unknown kind \"%s\"", index, entry.c_str(), kind.c_str());
    }
}

void SectionListScene::onEventFin(rv::Layer* /*finished*/) { passSection(); }

void SectionListScene::playEvent(int eventID) { gameManager->addEvent(this, eventID, kStoryZ, true); }

void SectionListScene::playFight(int stageID) {
    rv::Ptr<AnimationLayer> intro =
        AnimationLayer::createAnimationLayer(FightGame, chapter.asInt(), level.asInt(), stageID);
    if (!intro) {
        rv::log("SectionListScene: the intro of stage %d cannot be made; going on without it", stageID);
        // The missing intro cannot report an end of its own, so the chain has to be continued from
        // here.
        passSectionNextFrame();
        return;
    }
    addChild(intro, kIntroZ);
}

void SectionListScene::playSmallGame(int type, int gameID) {
    // passSection has already turned other types away; this covers direct calls.
    if (type != 1 && type != 2) {
        rv::log("SectionListScene: there is no mini-game of type %d", type);
        return;
    }
    // The section lists number the games their own way: 1 hidden objects, 2 puzzle.
    const SmallGameType kind = type == 1 ? HideAndSeekGame : PuzzleGame;
    rv::Ptr<AnimationLayer> intro =
        AnimationLayer::createAnimationLayer(kind, chapter.asInt(), level.asInt(), gameID);
    if (!intro) {
        rv::log("SectionListScene: the intro of mini-game %d (type %d) cannot be made; going on without it",
                gameID, type);
        passSectionNextFrame();
        return;
    }
    addChild(intro, kIntroZ);
}

void SectionListScene::playMovie(int movieID) {
    auto movie = MovieStoryLayer::createLayer(movieID);
    if (!movie) {
        rv::log("SectionListScene: animation %d cannot be played; going on without it", movieID);
        passSectionNextFrame();
        return;
    }
    addChild(movie, kMovieZ);
}

// In the level records "locked" is 1 for a level still closed, 0 for an open one and -1 for a
// finished one. A first completion turns this level from 0 to -1 and then opens what follows,
// either the next level or the next chapter.
void SectionListScene::playEnd() {
    leaving = true;
    const bool last = isLastLevel();
    rv::VariantMap record = playerInfo->getLevelMessage(chapter, level);
    if (record["locked"].asInt() != 0) {
        // A replay of a finished level changes nothing.
        replaceScene(LevelScene::createScene(chapter.asInt()));
        return;
    }
    record["locked"] = rv::Variant(-1);
    playerInfo->changeChapter(chapter, level, record);
    if (last) {
        // Finishing chapter 10 opens chapter 11; finishing chapter 11 opens nothing and just shows
        // the map.
        if (chapter.asInt() <= kLastChapterWithSuccessor) {
            const rv::Variant next(chapter.asInt() + 1);
            auto details = gameManager->chapterDetailsMap.find(next.asString());
            // The new chapter gets as many levels as its details list; a chapter without details
            // is opened with 0.
            const int levelCount =
                details == gameManager->chapterDetailsMap.end() ? 0 : static_cast<int>(details->second.asValueMap().size());
            playerInfo->openNewChapter(next, levelCount);
            rv::log(">>>>>>openNewChapter");
            gameManager->newChapterOpened = true;
            playerInfo->saveProfile();
        }
        replaceScene(MapScene::createScene());
        return;
    }
    const rv::Variant nextLevel(level.asInt() + 1);
    rv::VariantMap next = playerInfo->getLevelMessage(chapter, nextLevel);
    // Only a closed level is opened. One that is already open or finished keeps its state, so a -1
    // is not turned back into 0.
    if (next["locked"].asInt() == 1) {
        next["locked"] = rv::Variant(0);
        playerInfo->changeChapter(chapter, nextLevel, next);
    }
    replaceScene(LevelScene::createScene(chapter.asInt()));
}

void SectionListScene::playOver() {
    leaving = true;
    rv::VariantMap record = playerInfo->getLevelMessage(chapter, level);
    // A level finished earlier keeps its -1, and the card is shown either way.
    if (record["locked"].asInt() == 0) {
        record["locked"] = rv::Variant(-1);
        playerInfo->changeChapter(chapter, level, record);
    }
    const rv::Size size = rv::Director::getInstance()->getVisibleSize();
    addChild(rv::LayerColor::create(rv::Color4B(255, 255, 255, 255)), kCardZ);
    rv::Ptr<rv::Label> text = rv::Label::createWithSystemFont("未完待续", "Arial", 40);
    text->setTextColor(rv::Color4B(0, 0, 0, 255));
    text->setPosition(rv::Vec2(size.width / 2, size.height / 2));
    addChild(text, kCardTextZ);
    // White at once, the text fading in from 2.1 s, the title at 5.1 s.
    text->runAction(rv::Sequence::create(rv::FadeOut::create(0.1f), rv::DelayTime::create(2.0f),
                                         rv::FadeIn::create(2.0f), rv::DelayTime::create(1.0f),
                                         rv::CallFunc::create([] { replaceScene(StartScene::createScene()); })));
}

int SectionListScene::getdealyCount() const { return dealyCount; }
// Takes effect at the next section end, not at once: 0 makes that end start the first entry again,
// and a number outside the list makes it leave the level.
void SectionListScene::setdealyCount(int count) { dealyCount = count; }

std::string SectionListScene::sectionListFile() const { return "sectionList_" + chapter.asString() + ".plist"; }

// Compares the level number with the number of keys, so the levels must be numbered from 1 without
// gaps: with 8 keys, level 8 is the last.
bool SectionListScene::isLastLevel() const {
    const rv::VariantMap levels = rv::PlistReader::readMap(sectionListFile());
    if (levels.empty()) {
        rv::log("SectionListScene: %s cannot be read at the end of level %d; taking it as not the chapter's last",
                sectionListFile().c_str(), level.asInt());
        // playEnd then treats the level like one in the middle of the chapter and opens no new
        // chapter.
        return false;
    }
    return level.asInt() == static_cast<int>(levels.size());
}

// Waiting a frame lets the passSection call that started the section return first. Several
// sections in a row that cannot be made are then passed one per frame instead of in nested calls.
void SectionListScene::passSectionNextFrame() {
    scheduleOnce([this](float) { passSection(); }, 0.0f, "passSectionNextFrame");
}

// Takes a printf format and its arguments. It returns to its caller, so callers have to stop by
// themselves afterwards.
void SectionListScene::leaveLevel(const char* format, ...) {
    // vsnprintf cuts a longer reason to 511 characters and still terminates it, so a very long
    // entry from the list cannot overrun the buffer.
    char reason[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(reason, sizeof reason, format, arguments);
    va_end(arguments);
    rv::log("SectionListScene: %s, level %d: %s; back to the level list", sectionListFile().c_str(), level.asInt(),
            reason);
    // Set now and not with the switch, so that a section end arriving before the next frame starts
    // nothing more.
    leaving = true;
    // The level list may be about to make this scene the running one; switching in the next
    // frame keeps its replaceScene from undoing ours.
    scheduleOnce([this](float) { replaceScene(LevelScene::createScene(chapter.asInt())); }, 0.0f, "leaveLevel");
}
