/*
 * Plays one story event: the script is read into lines of comma-separated columns, and the lines
 * are acted out one at a time. Column 1 of the current line picks the action, column 2 may name
 * the line to go to, and later columns are arguments. Each action arranges its own follow-up, by a
 * direct call, a timer, an animation's last step or a tap. That follow-up is nextEvent, which
 * enters and plays the next line; "fin" ends the event instead. The current line stays in place
 * until the next one is entered.
 */
#include "EventLayer.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <iterator>

#include "CsvParse.h"
#include "GameAudio.h"
#include "NPCSprite.h"
#include "OstClass.h"
#include "PlayerInfo.h"
#include "QNMenuItemScale.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListener.h"
#include "engine/Log.h"
#include "engine/Menu.h"

namespace {

using Action = void (EventLayer::*)();

// Ties a script keyword to the member function that plays it. A line shorter than `columns` is
// logged but still played; "in" reads up to column(8), so it asks for 9.
struct ActionEntry {
    const char* keyword;
    Action action;
    size_t columns;  // the line must have this many columns for the action to read
};

// The first matching keyword wins.
const ActionEntry kActions[] = {
    {"scene", &EventLayer::actionScene, 5},   {"music", &EventLayer::actionMusic, 4},
    {"effect", &EventLayer::actionEffect, 4}, {"wait", &EventLayer::actionWait, 5},
    {"in", &EventLayer::actionIn, 9},         {"say", &EventLayer::actionSay, 8},
    {"emote", &EventLayer::actionEmote, 6},   {"move", &EventLayer::actionMove, 7},
    {"out", &EventLayer::actionOut, 6},       {"cgin", &EventLayer::actionCGIn, 5},
    {"cgmove", &EventLayer::actionCGMove, 5}, {"cgscale", &EventLayer::actionCGScale, 6},
    {"cgout", &EventLayer::actionCgout, 2},   {"word", &EventLayer::actionWord, 5},
    {"choose", &EventLayer::actionChoose, 7}, {"delay", &EventLayer::actionDelay, 5},
    {"shake", &EventLayer::actionShake, 5},   {"flip", &EventLayer::actionFlip, 5},
    {"fin", &EventLayer::actionFin, 2},
};

constexpr int kChoicePanelTag = 4;
constexpr int kWordBackdropTag = 5;
// Added to the position to form a character's child tag, 101 to 105 for positions 1 to 5. The tag
// is the record of who stands where, so it must stay clear of the two tags above.
constexpr int kCharacterTag = 100;
constexpr int kWordLineCharacters = 15;
// Counted in wordsRoll ticks. A line rises one unit a tick, so lines released 60 ticks apart stay
// 60 units apart.
constexpr int kWordTicksPerLine = 60;
const rv::Color3B kDimmed(100, 100, 100);
const char* const kWordsRollKey = "wordsRoll";
const char* const kCGMoveKey = "updateCGMoveTime";

rv::Size visibleSize() { return rv::Director::getInstance()->getVisibleSize(); }

// Where every character's feet stand: tall views show the whole body, shorter ones cut the legs.
float baseLineY() {
    // A view 960 high gives 0; one 720 high gives -88, so the lowest 88 units of the body fall
    // below the screen. The two cases meet at 808.
    const float height = visibleSize().height;
    return height > 808 ? 0 : height - 808;
}

rv::Ptr<rv::CallFunc> call(std::function<void()> function) {
    return rv::CallFunc::create(std::move(function));
}

// The picture, or when it is missing an empty node of its size and anchor, so that what the
// story hangs on it (labels, buttons, taps) keeps working without it.
rv::Ptr<rv::Node> pictureOrStandIn(rv::Ptr<rv::Sprite> sprite, const std::string& file,
                                   const rv::Size& size) {
    if (sprite) return sprite;
    rv::log("EventLayer: picture %s is missing; an empty stand-in takes its place", file.c_str());
    rv::Ptr<rv::Node> standIn = rv::Node::create();
    standIn->setContentSize(size);
    standIn->setAnchorPoint(rv::Vec2(0.5f, 0.5f));
    return standIn;
}

// The text as whole UTF-8 characters; a stray byte counts as a character of its own.
std::vector<std::string> utf8Characters(const std::string& text) {
    std::vector<std::string> characters;
    size_t at = 0;
    while (at < text.size()) {
        // The lead byte announces the length, and the bytes after it must look like 10xxxxxx. E4
        // BD A0 41 gives two entries, of three bytes and one. In E4 BD 41 the sequence breaks off,
        // so `taken` falls back to 1 and three single bytes come out.
        const auto lead = static_cast<unsigned char>(text[at]);
        size_t length = lead >= 0xF0 && lead < 0xF8 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        size_t taken = 1;
        while (taken < length && at + taken < text.size() &&
               (static_cast<unsigned char>(text[at + taken]) & 0xC0) == 0x80)
            ++taken;
        if (taken < length) taken = 1;
        characters.push_back(text.substr(at, taken));
        at += taken;
    }
    return characters;
}

std::string joinCharacters(const std::vector<std::string>& characters, size_t from, size_t count) {
    std::string text;
    for (size_t i = from; i < from + count && i < characters.size(); ++i) text += characters[i];
    return text;
}

// Six times: out, back through and out the other way, back; ends where it began.
rv::Ptr<rv::FiniteTimeAction> jiggle() {
    // 15 - 30 + 15 = 0, so nothing drifts. Six rounds of 0.08 seconds last 0.48, inside the second
    // that actionShake waits.
    return rv::Repeat::create(rv::Sequence::create(rv::MoveBy::create(0.02f, rv::Vec2(15, 0)),
                                                   rv::MoveBy::create(0.04f, rv::Vec2(-30, 0)),
                                                   rv::MoveBy::create(0.02f, rv::Vec2(15, 0))),
                              6);
}

rv::Ptr<rv::FiniteTimeAction> quake() {
    // The closing ScaleTo is absolute: the node ends at scale 1 whatever scale it had before.
    return rv::Sequence::create(rv::ScaleTo::create(0, 1.1f),
                                rv::Repeat::create(rv::Sequence::create(rv::RotateBy::create(0.02f, 10),
                                                                        rv::RotateBy::create(0.04f, -20),
                                                                        rv::RotateBy::create(0.02f, 10)),
                                                   6),
                                rv::ScaleTo::create(0, 1.0f));
}

}  // namespace

// Returns null only when the base layer fails to initialise. An event without script lines still
// yields a layer, which then ends itself.
rv::Ptr<EventLayer> EventLayer::createEventLayer(int eventID) {
    rv::Ptr<EventLayer> layer(new EventLayer());
    if (!layer->initLayer(eventID)) return nullptr;
    return layer;
}

bool EventLayer::initLayer(int eventID) {
    if (!ParentLayer::init()) return false;
    initData();

    rv::Ptr<rv::EventListenerTouchOneByOne> listener = rv::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [](rv::Touch*, rv::Event*) { return true; };
    rv::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);

    if (eventID == 0) {
        rv::log("EventID有误！！！！！");
        // The end is put off and the layer still handed out: finishEvent reports to getParent(),
        // and the caller has had no chance yet to add the layer to a parent.
        fault("there is no event 0; the event ends");
        endEventSoon();
        return true;
    }
    rv::log("EventID:%i", eventID);
    actionEventID = eventID;
    readScript(eventID);
    if (script.empty()) {
        rv::log("Event 不能为空");
        fault("csv/%d.csv has no lines; the event ends", eventID);
        endEventSoon();
        return true;
    }
    enterLine(0);
    actionEvent();
    if (OstClass::containsValueVector(playerInfo->totalEventVec, eventID)) addSkipButton();
    return true;
}

void EventLayer::initData() {
    // The x of each standing place, indexed directly by script positions 1 to 5; entry 0 is
    // filler, so no offset is needed. Position 3 stands at x 568.
    const float table[6] = {0, 196, 348, 568, 788, 940};
    std::copy(std::begin(table), std::end(table), positions);
    background = nullptr;
    speakerPicture = nullptr;
    flash = nullptr;
    picture = nullptr;
    script.clear();
    currentLine.clear();
    actionEventPoint = 0;
    CGMoveTime = 0;

    const rv::Size visible = visibleSize();
    // Without its picture the box keeps a page's size, so taps still turn the pages.
    rv::Ptr<rv::Node> page = pictureOrStandIn(rv::Sprite::create("page_dialogue.png"), "page_dialogue.png",
                                              rv::Size(visible.width, 180));
    dialoguePage =
        rv::MenuItemSprite::create(page, nullptr, [this](rv::Ref* sender) { onClickTextField(sender); });
    dialoguePage->setAnchorPoint(rv::Vec2(0.5f, 0));
    dialoguePage->setPosition(visible.width * 0.5f, 0);
    dialoguePage->setVisible(false);
    rv::Ptr<rv::Menu> menu = rv::Menu::createWithItem(dialoguePage);
    menu->setPosition(0, 0);
    // Drawing order of the layer's children: background 1, characters 2 (the speaker 3), picture,
    // flash and narration 3, dialogue box and choices 4, skip button 100.
    addChild(menu, 4);

    textLabel = rv::Label::createWithSystemFont("", "Helvetica-Bold", 26, rv::Size(840, 96),
                                                rv::TextHAlignment::LEFT, rv::TextVAlignment::TOP);
    textLabel->setColor(rv::Color3B::WHITE);
    textLabel->setPosition(651, 64);
    dialoguePage->addChild(textLabel, 4);
}

// Appends each line the reader delivers as a list of its columns. Index 0 is the first of them,
// while jumps and log messages count the same lines from 1.
void EventLayer::readScript(int eventID) {
    CsvParse reader(";");
    reader.openFile(OstClass::format("csv/%d.csv", eventID).c_str());
    for (const rv::Variant& line : reader.lineValues)
        script.emplace_back(OstClass::splitToValueVector(line.asString(), ","));
}

bool EventLayer::enterLine(int index) {
    if (index < 0 || index >= static_cast<int>(script.size())) return false;
    currentLine = script[index].asValueVector();
    lineNumber = index + 1;
    actionEventPoint = index + 1;
    return true;
}

// The reference may point into currentLine and is good only until enterLine replaces it. Copy what
// a delayed callback needs, as actionScene does with the file name.
const rv::Variant& EventLayer::column(size_t index) const {
    return index < currentLine.size() ? currentLine[index] : rv::Variant::Null;
}

void EventLayer::actionEvent() {
    if (ended) return;
    // A copy, because an action may enter the next line before it returns, as "cgmove" does, and
    // the log below still needs this keyword.
    const std::string keyword = column(1).asString();
    for (const ActionEntry& entry : kActions) {
        if (keyword != entry.keyword) continue;
        if (currentLine.size() < entry.columns)
            fault("\"%s\" reads %zu columns but the line has %zu; the missing ones read as empty",
                  entry.keyword, entry.columns, currentLine.size());
        (this->*entry.action)();
        rv::log(">>>>>>>>>action %s", keyword.c_str());
        return;
    }
    fault("unknown action \"%s\"; the event ends", keyword.c_str());
    endEventSoon();
}

// Animation callbacks on child nodes may still arrive after the event has ended; the `ended` check
// drops them.
void EventLayer::nextEvent() {
    if (ended) return;
    // Line numbers in the script count from 1, and 0 means no jump: 12 selects index 11. This runs
    // after dialogChoose has set its target, so a "choose" line needs 0 here for the answers to
    // count.
    const int jump = column(2).asInt();
    if (jump != 0) actionEventPoint = jump - 1;
    if (!enterLine(actionEventPoint)) {
        fault("the next line would be line %d, but the script ends at line %zu; the event ends",
              actionEventPoint + 1, script.size());
        endEventSoon();
        return;
    }
    actionEvent();
}

// CGMoveTime holds the whole seconds still being counted down for a pan, and the end is put off by
// that long. Without a pan it is 0 and adds no delay.
void EventLayer::actionFin() {
    runAction(rv::Sequence::create(rv::DelayTime::create(static_cast<float>(CGMoveTime)),
                                   call([this] { finishEvent(true); })));
}

// Ends the event once, however many callbacks ask for it. `played` is false when a fault ended it;
// then no record is added, and the record is what brings the skip button on a later run.
void EventLayer::finishEvent(bool played) {
    if (ended) return;
    ended = true;
    if (played && !OstClass::containsValueVector(playerInfo->totalEventVec, actionEventID))
        playerInfo->totalEventVec.emplace_back(actionEventID);
    stopAllActions();
    unscheduleAllCallbacks();
    // The parent may let go of this layer; it has to outlive its own end step.
    rv::Ptr<EventLayer> self(this);
    if (auto* parent = dynamic_cast<ParentLayer*>(getParent())) parent->onEventFin(this);
    if (getParent()) removeFromParent();
    rv::log("event layer delete");
}

// Only writes to the log; whether the story goes on or ends is the caller's choice. Text beyond
// 511 characters is cut off. lineNumber 0 stands for no line entered yet.
void EventLayer::fault(const char* pattern, ...) {
    char what[512];
    va_list args;
    va_start(args, pattern);
    std::vsnprintf(what, sizeof what, pattern, args);
    va_end(args);
    if (lineNumber == 0)
        rv::log("EventLayer: event %d: %s", actionEventID, what);
    else
        rv::log("EventLayer: event %d line %d: %s", actionEventID, lineNumber, what);
}

// Waiting for the next tick instead of calling nextEvent keeps the call stack flat: a faulty line
// that jumps to itself would otherwise recurse without end.
void EventLayer::continueSoon() {
    scheduleOnce([this](float) { nextEvent(); }, 0, "continueEvent");
}

void EventLayer::endEventSoon() {
    scheduleOnce([this](float) { finishEvent(false); }, 0, "endEvent");
}

void EventLayer::waitThenNext(float seconds) {
    runAction(rv::Sequence::create(rv::DelayTime::create(seconds), call([this] { nextEvent(); })));
}

void EventLayer::addSkipButton() {
    const rv::Size visible = visibleSize();
    rv::Ptr<QNMenuItemScale> skip = QNMenuItemScale::createWithSpriteFrameName(
        "btn_skip.png", "", "", [this](rv::Ref* sender) { onSkip(sender); });
    if (!skip || !skip->getNormalImage()) {
        rv::log("EventLayer: no skip button (frame btn_skip.png is missing)");
        return;
    }
    skip->setPosition(visible.width - 110, visible.height - 80);
    rv::Ptr<rv::Menu> menu = rv::Menu::createWithItem(skip);
    menu->setPosition(0, 0);
    addChild(menu, 100);
}

// Clearing the countdown lets actionFin finish without a delay. It still goes through an action,
// so the layer is not torn down inside the button's own callback.
void EventLayer::onSkip(rv::Ref* /*sender*/) {
    CGMoveTime = 0;
    actionFin();
}

int EventLayer::getActionEventID() const { return actionEventID; }
void EventLayer::setActionEventID(int eventID) { actionEventID = eventID; }
int EventLayer::getActionEventPoint() const { return actionEventPoint; }
void EventLayer::setActionEventPoint(int point) { actionEventPoint = point; }
int EventLayer::getWordRollWaitTime() const { return wordRollWaitTime; }
void EventLayer::setWordRollWaitTime(int ticks) { wordRollWaitTime = ticks; }
int EventLayer::getsentencePointer() const { return sentencePointer; }
void EventLayer::setsentencePointer(int page) { sentencePointer = page; }
int EventLayer::getcharPointer() const { return charPointer; }
void EventLayer::setcharPointer(int pointer) { charPointer = pointer; }
int EventLayer::getCGMoveTime() const { return CGMoveTime; }
void EventLayer::setCGMoveTime(int seconds) { CGMoveTime = seconds; }

// Position 3 looks for tag 103. Null when nobody stands there; the cast also turns away a child of
// another type whose tag happens to match.
NPCSprite* EventLayer::getNPCSpriteByPosID(int position) const {
    return dynamic_cast<NPCSprite*>(getChildByTag(position + kCharacterTag));
}

NPCSprite* EventLayer::getNPCSpriteByNPCID(int id) const {
    for (int position = 1; position <= 5; ++position) {
        NPCSprite* character = getNPCSpriteByPosID(position);
        if (character && character->getNPCID() == id) return character;
    }
    return nullptr;
}

// --- Backgrounds, pictures, screen and sound

void EventLayer::actionScene() {
    const std::string file = OstClass::format("bg/scene_%d.jpg", column(4).asInt());
    // Once there is a background, its sprite is kept and the image swapped when it is fully
    // transparent, half a second in. Both ways take one second.
    if (background) {
        background->runAction(rv::Sequence::create(
            rv::FadeOut::create(0.5f), call([this, file] { OstClass::setDisplayFrame(background, file); }),
            rv::FadeIn::create(0.5f), call([this] { nextEvent(); })));
        return;
    }
    background = rv::Sprite::create(file);
    if (!background) {
        fault("background %s is missing", file.c_str());
        waitThenNext(1);
        return;
    }
    const rv::Size visible = visibleSize();
    background->setPosition(visible.width / 2, visible.height / 2);
    background->setOpacity(0);
    addChild(background, 1);
    background->runAction(rv::Sequence::create(rv::FadeIn::create(1), call([this] { nextEvent(); })));
}

void EventLayer::actionMusic() {
    const std::string number = column(3).asString();
    if (!number.empty() && number != "0") gameAudio->playMusic(column(3).asInt());
    waitThenNext(0.3f);
}

void EventLayer::actionEffect() {
    const std::string number = column(3).asString();
    if (!number.empty() && number != "0") gameAudio->playEffect(column(3).asInt());
    waitThenNext(0.3f);
}

void EventLayer::actionWait() { waitThenNext(column(4).asFloat()); }

void EventLayer::actionDelay() { waitThenNext(column(4).asFloat()); }

void EventLayer::actionCGIn() {
    const std::string number = column(4).asString();
    rv::log("Debug: image:%s", number.c_str());
    if (!OstClass::containsValueVector(playerInfo->photoEventVec, column(4)))
        playerInfo->photoEventVec.push_back(column(4));

    if (flash) flash->removeFromParent();
    flash = rv::LayerColor::create(rv::Color4B(255, 255, 255, 255));
    const std::string file = OstClass::format("cg/cg_%d.jpg", column(4).asInt());
    rv::Ptr<rv::Sequence> flashing;
    if (!picture) {
        // First picture: the flash starts fully white, hides the picture's arrival, holds half a
        // second and fades. With a missing file the flash still plays and the story goes on after
        // the same second.
        const rv::Size visible = visibleSize();
        picture = rv::Sprite::create(file);
        if (picture) {
            picture->setPosition(visible.width / 2, visible.height / 2);
            addChild(picture, 3);
        }
        flashing =
            rv::Sequence::create(rv::DelayTime::create(0.5f), rv::FadeOut::create(0.5f),
                                 call([this] { flash->setOpacity(0); }), call([this] { nextEvent(); }));
    } else {
        // The change happens under the white, so the old picture never visibly jumps.
        flash->setOpacity(0);
        flashing = rv::Sequence::create(
            rv::DelayTime::create(0.5f), rv::FadeIn::create(0.5f), call([this] { flash->setOpacity(255); }),
            call([this, file] { OstClass::setDisplayFrame(picture, file); }), rv::DelayTime::create(0.5f),
            rv::FadeOut::create(0.5f), call([this] { flash->setOpacity(0); }), call([this] { nextEvent(); }));
    }
    // Added after the picture at the same order 3, so that it is drawn over it.
    addChild(flash, 3);
    flash->runAction(flashing);
}

void EventLayer::actionCGMove() {
    if (!picture) {
        fault("\"cgmove\" has no picture to pan");
        continueSoon();
        return;
    }
    const float seconds = column(4).asFloat();
    // Whole seconds only: 4.5 counts as 4. actionFin reads what is left of this, and the
    // one-second timer below counts it down.
    CGMoveTime = static_cast<int>(seconds);
    schedule([this](float dt) { updateCGMoveTime(dt); }, 1.0f, kCGMoveKey);
    const float excess = visibleSize().width - picture->getBoundingBox().size.width;
    picture->runAction(
        rv::Sequence::create(rv::DelayTime::create(1), rv::MoveBy::create(seconds, rv::Vec2(excess, 0))));
    // Does not wait for the pan: the following lines play while the picture moves.
    nextEvent();
}

void EventLayer::updateCGMoveTime(float /*dt*/) {
    if (CGMoveTime > 0) --CGMoveTime;
    if (CGMoveTime <= 0) unschedule(kCGMoveKey);
}

void EventLayer::actionCGScale() {
    if (!picture) {
        fault("\"cgscale\" has no picture to zoom");
        continueSoon();
        return;
    }
    picture->runAction(rv::Sequence::create(rv::ScaleTo::create(column(5).asFloat(), column(4).asFloat()),
                                            call([this] { nextEvent(); })));
}

void EventLayer::actionCgout() {
    if (!picture) {
        fault("\"cgout\" has no picture to take away");
        continueSoon();
        return;
    }
    picture->runAction(rv::Sequence::create(rv::FadeOut::create(0.5f), call([this] {
                                                picture->removeFromParent();
                                                // Cleared before nextEvent, since the next line may
                                                // be a "cgin", which takes null to mean that a new
                                                // sprite is needed.
                                                picture = nullptr;
                                                nextEvent();
                                            })));
}

void EventLayer::actionShake() {
    const int target = column(4).asInt();
    // 1 to 5 are characters by position, 6 is the background, 7 the picture; a larger number just
    // waits. An empty position is passed over without a fault.
    if (target <= 5) {
        if (NPCSprite* character = getNPCSpriteByPosID(target)) character->runAction(jiggle());
    } else if (target == 6 || target == 7) {
        rv::Sprite* node = target == 6 ? background.get() : picture.get();
        if (node)
            node->runAction(quake());
        else
            fault("\"shake\" %d has no %s to shake", target, target == 6 ? "background" : "picture");
    }
    waitThenNext(1);
}

// --- Characters

void EventLayer::actionIn() {
    const int position = column(7).asInt();
    const int id = column(5).asInt();
    if (position < 1 || position > 5) {
        fault("character %d cannot enter at position %d (positions are 1 to 5)", id, position);
        continueSoon();
        return;
    }
    rv::Ptr<NPCSprite> character = NPCSprite::newWithIDAgeEmoteNictation(id, column(8).asInt(), false);
    if (!character) {
        fault("character %d has no picture and does not enter", id);
        continueSoon();
        return;
    }
    character->setAnchorPoint(rv::Vec2(0.5f, 0));
    addChild(character, 2);

    const rv::Vec2 target(positions[position], baseLineY());
    // "left|0.5" gives mode "left" and 0.5 seconds; without the second field the entrance takes 0
    // seconds.
    const rv::VariantList entrance = OstClass::splitToValueVector(column(6).asString(), "|");
    const std::string mode = entrance[0].asString();
    const float seconds = entrance.size() > 1 ? entrance[1].asFloat() : 0;
    const float width = visibleSize().width;
    rv::Sprite* face = character->getFaceSprite();
    // Starting places lie half a view beyond the edge: with a width of 640 that is x -320 or 960.
    // For "fadein" the face is a sprite of its own, so it is made transparent and faded in beside
    // the body.
    if (mode == "left") {
        character->setPosition(-0.5f * width, target.y);
    } else if (mode == "right") {
        character->setPosition(1.5f * width, target.y);
    } else if (mode == "fadein") {
        character->setOpacity(0);
        if (face) face->setOpacity(0);
    }

    // Clear the place before the newcomer gets the tag; with two children under one tag the lookup
    // could return the one that was to go.
    if (NPCSprite* previous = getNPCSpriteByPosID(position)) previous->removeFromParent();
    character->setTag(position + kCharacterTag);

    if (mode == "fadein") {
        character->setPosition(target);
        if (face) face->runAction(rv::FadeIn::create(seconds));
        character->runAction(
            rv::Sequence::create(rv::FadeIn::create(seconds), call([this] { nextEvent(); })));
    } else {
        character->runAction(
            rv::Sequence::create(rv::MoveTo::create(seconds, target), call([this] { nextEvent(); })));
    }
}

void EventLayer::actionOut() {
    const int position = column(4).asInt();
    NPCSprite* character = getNPCSpriteByPosID(position);
    if (!character) {
        fault("nobody stands at position %d to go out", position);
        continueSoon();
        return;
    }
    const rv::VariantList exit = OstClass::splitToValueVector(column(5).asString(), "|");
    const std::string mode = exit[0].asString();
    const float seconds = exit.size() > 1 ? exit[1].asFloat() : 0;
    const float width = visibleSize().width;
    const rv::Vec2 target(mode == "left" ? -0.5f * width : 1.5f * width, character->getPositionY());

    character->setEmoteAnimation(0);
    rv::Ptr<rv::FiniteTimeAction> leave;
    if (mode == "fadeout")
        leave = rv::FadeOut::create(seconds);
    else
        leave = rv::MoveTo::create(seconds, target);
    // The character keeps its tag until it is gone. It is removed before nextEvent, so an "in" on
    // the next line finds the place empty.
    character->runAction(rv::Sequence::create(leave, rv::CallFuncN::create([this](rv::Node* gone) {
                                                  gone->removeFromParent();
                                                  nextEvent();
                                              })));
}

void EventLayer::actionMove() {
    const int from = column(4).asInt();
    const int to = column(5).asInt();
    const float seconds = column(6).asFloat();
    NPCSprite* character = getNPCSpriteByPosID(from);
    if (character && (to < 1 || to > 5)) {
        fault("cannot move to position %d (positions are 1 to 5)", to);
    } else if (character) {
        character->runAction(rv::MoveTo::create(seconds, rv::Vec2(positions[to], baseLineY())));
        // The tag changes at once although the walk takes `seconds`, so lookups already find the
        // character at its new place.
        character->setTag(to + kCharacterTag);
    }
    waitThenNext(seconds);
}

void EventLayer::actionEmote() {
    // Column 4 is a character's ID here, not a position as in "move", "out" and "flip".
    if (NPCSprite* character = getNPCSpriteByNPCID(column(4).asInt()))
        character->setEmoteAnimation(column(5).asInt());
    waitThenNext(0.5f);
}

void EventLayer::actionFlip() {
    if (NPCSprite* character = getNPCSpriteByPosID(column(4).asInt())) character->setFlippedX(true);
    waitThenNext(1);
}

// --- Dialogue and narration

void EventLayer::actionSay() {
    // No follow-up is scheduled here: the story rests until taps on the box have gone through the
    // pages and nextSentence moves on.
    dialoguePage->setVisible(true);
    if (speakerPicture) {
        speakerPicture->removeFromParent();
        speakerPicture = nullptr;
    }
    // "Hello|there||Bye" makes two pages; sayNew later turns the single bar into a line break, so
    // the first page shows two lines.
    pages = OstClass::splitToValueVector(column(5).asString(), "||");

    const std::string speaker = column(4).asString();
    const int speakerID = column(4).asInt();
    // Empty or 0 means that no name is shown; speakerID is then 0, and characters with another ID
    // are dimmed below.
    if (!speaker.empty() && speaker != "0") {
        speakerPicture = rv::Sprite::create(OstClass::format("name_%d.png", speakerID));
        if (speakerPicture) {
            speakerPicture->setAnchorPoint(rv::Vec2(1, 0.5f));
            speakerPicture->setPosition(190, 141);
            dialoguePage->addChild(speakerPicture);
        }
    }

    // "3|2" gives the character at position 3 emote 2; with fewer than two fields the faces stay
    // as they are.
    const rv::VariantList expression = OstClass::splitToValueVector(column(7).asString(), "|");
    if (expression.size() > 1)
        if (NPCSprite* character = getNPCSpriteByPosID(expression[0].asInt()))
            character->setEmoteAnimation(expression[1].asInt());

    // The speaker grows slightly and comes forward, the others darken. sayOverFunc undoes size and
    // tint but not the drawing order, which the next "say" sets again.
    for (int position = 1; position <= 5; ++position) {
        NPCSprite* character = getNPCSpriteByPosID(position);
        if (!character) continue;
        if (character->getNPCID() == speakerID) {
            character->runAction(rv::ScaleTo::create(0.1f, 1.02f));
            character->setLocalZOrder(3);
        } else {
            character->runAction(rv::TintTo::create(0.1f, kDimmed));
            character->setLocalZOrder(2);
        }
    }
    sentencePointer = 0;
    charPointer = 0;
    sayNew();
}

void EventLayer::sayNew() {
    if (sentencePointer < 0 || sentencePointer >= static_cast<int>(pages.size())) return;
    std::string text = pages[sentencePointer].asString();
    textLabel->setString(OstClass::replace(text, "|", "\n"));
}

void EventLayer::onClickTextField(rv::Ref* /*sender*/) { nextSentence(); }

// With two pages the first tap moves the index from 0 to 1 and shows page two; the second finds 2
// < 2 false, closes the box and goes on.
void EventLayer::nextSentence() {
    if (sentencePointer + 1 < static_cast<int>(pages.size())) {
        textLabel->setString("");
        charPointer = 0;
        ++sentencePointer;
        sayNew();
        return;
    }
    dialoguePage->setVisible(false);
    charPointer = 0;
    sentencePointer = 0;
    sayOverFunc();
    nextEvent();
}

void EventLayer::sayOverFunc() {
    for (int position = 1; position <= 5; ++position) {
        NPCSprite* character = getNPCSpriteByPosID(position);
        if (!character) continue;
        character->runAction(rv::ScaleTo::create(0.1f, 1.0f));
        character->runAction(rv::TintTo::create(0.1f, rv::Color3B::WHITE));
    }
}

void EventLayer::actionWord() {
    const rv::Size visible = visibleSize();
    rv::Ptr<rv::Node> backdrop = pictureOrStandIn(
        rv::Sprite::create("blank.png", rv::Rect(0, 0, visible.width, visible.height)), "blank.png", visible);
    backdrop->setPosition(visible.width / 2, visible.height / 2);
    addChild(backdrop, 3, kWordBackdropTag);
    rv::Ptr<rv::LayerColor> shade = rv::LayerColor::create(rv::Color4B(0, 0, 0, 0));
    backdrop->addChild(shade);
    shade->runAction(rv::FadeTo::create(0.6f, 100));

    wordRollWaitTime = 0;
    pendingWords.clear();
    risingWords.clear();
    for (const std::string& paragraph : OstClass::splitToVector(column(4).asString(), "||"))
        addWordLines(paragraph, backdrop);

    // Starts 0.1 seconds after the shade has finished darkening. From then on wordsRoll drives the
    // narration and moves the story on; taps have no part in it.
    runAction(rv::Sequence::create(rv::DelayTime::create(0.7f), call([this] {
                                       unschedule(kWordsRollKey);
                                       schedule([this](float dt) { wordsRoll(dt); }, 0.01f, kWordsRollKey);
                                   })));
}

void EventLayer::addWordLines(const std::string& paragraph, rv::Node* backdrop) {
    // Cut at whole characters: a line of Latin letters or of four-byte characters is never cut
    // inside a character (for Chinese text this is the 15-character line of three bytes each).
    const std::vector<std::string> characters = utf8Characters(paragraph);
    if (characters.size() <= static_cast<size_t>(kWordLineCharacters)) {
        addWordLine(paragraph, 540, backdrop);
        return;
    }
    size_t at = 0;
    // 32 characters become lines of 15, 15 and 2. The strict comparison leaves 1 to 15 characters
    // for the last line, so 30 make two full lines and no empty third.
    for (; characters.size() - at > static_cast<size_t>(kWordLineCharacters); at += kWordLineCharacters)
        addWordLine(joinCharacters(characters, at, kWordLineCharacters), 576, backdrop);
    addWordLine(joinCharacters(characters, at, characters.size() - at), 540, backdrop);
}

void EventLayer::addWordLine(const std::string& text, float width, rv::Node* backdrop) {
    rv::Ptr<rv::Label> label =
        rv::Label::createWithSystemFont(text, "Helvetica-Bold", 36, rv::Size::ZERO, rv::TextHAlignment::LEFT);
    label->setAnchorPoint(rv::Vec2(0, 0.5f));
    label->setContentSize(rv::Size(width, visibleSize().height * 42 / 960));
    label->setOpacity(0);
    label->setPosition(0, 0);
    backdrop->addChild(label, 3);
    pendingWords.push_back(label);
}

void EventLayer::wordsRoll(float dt) {
    const rv::Size visible = visibleSize();
    // A line is let go whenever the counter is at 0: the first on tick 1, the second on tick 61,
    // when the first has risen 60 units.
    if (wordRollWaitTime == 0 && !pendingWords.empty()) {
        rv::Ptr<rv::Label> label = pendingWords.front();
        pendingWords.erase(pendingWords.begin());
        label->setPosition(visible.height / 960 * 50, label->getPositionY());
        label->runAction(rv::FadeIn::create(0.2f));
        risingWords.push_back(label);
    }
    const float top = OstClass::shared()->getOriginPoint().y + 860;
    for (auto it = risingWords.begin(); it != risingWords.end();) {
        rv::Label* label = it->get();
        label->setPositionY(label->getPositionY() + 1);
        if (label->getPositionY() < top) {
            ++it;
            continue;
        }
        // Past the top the label fades while keeping its pace: one unit per `dt` makes 0.2 / dt
        // units in 0.2 seconds, 20 at a dt of 0.01. It then removes itself.
        label->runAction(rv::Sequence::create(
            rv::Spawn::create(rv::FadeOut::create(0.2f), rv::MoveBy::create(0.2f, rv::Vec2(0, 0.2f / dt))),
            rv::RemoveSelf::create()));
        it = risingWords.erase(it);
    }
    if (++wordRollWaitTime == kWordTicksPerLine) wordRollWaitTime = 0;

    // With an origin of 0 a line needs 860 ticks to reach the top and a new one comes every 60, so
    // this list runs empty only after the last line, or on the first tick when there are no lines.
    if (!risingWords.empty()) return;
    unschedule(kWordsRollKey);
    removeChildByTag(kWordBackdropTag);
    pendingWords.clear();
    risingWords.clear();
    waitThenNext(1);
}

// --- Choices

void EventLayer::actionChoose() {
    // Columns 4 to 6 hold the answers, each as three fields parted by "||": the second is the
    // text, the third the line to go to, or 0. Any other number of fields is no answer.
    rv::VariantList options[3];
    bool anyAnswer = false;
    for (int i = 0; i < 3; ++i) {
        options[i] = OstClass::splitToValueVector(column(4 + i).asString(), "||");
        anyAnswer = anyAnswer || options[i].size() == 3;
    }
    if (!anyAnswer) {
        // A panel without a single answer could never be closed.
        fault("\"choose\" has no answer of three fields; the story goes on with the next line");
        continueSoon();
        return;
    }

    rv::Ptr<rv::Node> panel = pictureOrStandIn(rv::Sprite::create("blank.png", rv::Rect(0, 0, 456, 560)),
                                               "blank.png", rv::Size(456, 560));
    panel->setAnchorPoint(rv::Vec2(0.5f, 0.5f));
    panel->setPosition(OstClass::shared()->getOriginPoint() + rv::Vec2(370, 410));
    addChild(panel, 4, kChoicePanelTag);

    std::vector<rv::Ptr<rv::MenuItem>> items;
    for (int i = 0; i < 3; ++i) {
        rv::Ptr<rv::MenuItem> item;
        if (options[i].size() == 3) {
            const std::string answer = options[i][1].asString();
            auto labelled = [&answer](rv::Ptr<rv::Node> button) {
                rv::Ptr<rv::Label> label =
                    rv::Label::createWithSystemFont(answer, "Helvetica-Bold", 32, rv::Size(390, 51),
                                                    rv::TextHAlignment::LEFT, rv::TextVAlignment::CENTER);
                label->setAnchorPoint(rv::Vec2(0, 0.5f));
                label->setPosition(22, 38);
                label->setColor(rv::Color3B(115, 67, 56));
                button->addChild(label);
                return button;
            };
            rv::Ptr<rv::Node> normal = labelled(pictureOrStandIn(rv::Sprite::create("button_dialog.png"),
                                                                 "button_dialog.png", rv::Size(440, 76)));
            rv::Ptr<rv::Sprite> pressed = rv::Sprite::create("button_dialog2.png");
            if (pressed) labelled(pressed);
            item = rv::MenuItemSprite::create(normal, pressed,
                                              [this](rv::Ref* sender) { dialogChoose(sender); });
            // Slots sit at heights 374, 278 and 182 by index, so a missing answer leaves its gap.
            item->setPosition(290, 374 - 96.0f * i);
        } else {
            item = rv::MenuItem::create();
            item->setVisible(false);
        }
        item->setTag(i);
        items.push_back(item);
    }
    rv::Ptr<rv::Menu> menu = rv::Menu::createWithArray({items[0].get(), items[1].get(), items[2].get()});
    menu->setPosition(0, 0);
    panel->addChild(menu);
}

void EventLayer::dialogChoose(rv::Ref* sender) {
    auto* button = dynamic_cast<rv::Node*>(sender);
    // Read before the panel goes, since removing it may destroy the button that sent the click.
    const int index = button ? button->getTag() : -1;
    removeChildByTag(kChoicePanelTag);
    if (index >= 0 && index < 3) {
        // The "choose" line is still current, so the answer is split again from it. Target 20
        // becomes index 19; 0 keeps actionEventPoint, which already points at the following line.
        const rv::VariantList option = OstClass::splitToValueVector(column(4 + index).asString(), "||");
        if (option.size() == 3 && option[2].asInt() != 0) actionEventPoint = option[2].asInt() - 1;
    }
    nextEvent();
}
