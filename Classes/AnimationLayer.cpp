/*
 * Plays the timed intro of a mini-game section and then puts the mini-game on the intro's parent.
 * Creation runs initLayer, which starts the shutters and a one-shot timer; the timer leads to
 * afterShowHalfLayer, which goes straight to inGame or first through a typed caption. The typing
 * timer and the tap handler share charPointer, captionText and captionLabel, and both finish in
 * sayOverFunc. The flags captionEnding and gameStarted let those paths meet without ending the
 * caption or starting the game twice. The layer must be on a parent before the timer fires,
 * because inGame adds the game there.
 */
#include "AnimationLayer.h"

#include <algorithm>
#include <utility>

#include "FightScene.h"
#include "GameAudio.h"
#include "GameManager.h"
#include "HideAndSeekScene.h"
#include "OstClass.h"
#include "PuzzleScene.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItemImage.h"
#include "engine/SpriteFrameCache.h"

namespace {

constexpr const char* kAtlas = "smallGameCommon/smallGameCommon.plist";
constexpr const char* kBlack = "smallGameCommon/black.png";
// The name under which the typing timer is scheduled; typeText and onClickTextField stop it by the
// same key.
constexpr const char* kTypeKey = "typeText";
// The centre of the 1136-point design width, where the titles are laid out.
constexpr float kCentreX = 568;

// A function-local static is built on first use, so the factory can be set at any point of
// start-up. It starts out empty, which makes inGame fall back to makeGame.
AnimationLayer::GameFactory& gameFactoryOverride() {
    static AnimationLayer::GameFactory factory;
    return factory;
}

rv::Ptr<SmallGameUILayer> makeGame(SmallGameType type, int chapter, int level, int game) {
    switch (type) {
        case PuzzleGame:
            return PuzzleScene::createPuzzleLayer(chapter, level, game);
        case HideAndSeekGame:
            return HideAndSeekScene::createHideAndSeekLayer(chapter, level, game);
        case FightGame:
            return FightScene::createFightLayer(chapter, level, game);
    }
    // Reached for a value outside the three cases; inGame treats the null as a game that cannot be
    // made and ends the section.
    return nullptr;
}

// Bytes of the UTF-8 character that starts with `lead`; a stray continuation byte counts alone,
// so the walk always moves on.
int utf8Length(unsigned char lead) {
    // The lead byte's high bits give the length: 0xE9, the first byte of "钟", masked with 0xF0 is
    // 0xE0, so the character takes 3 bytes. A continuation byte such as 0x92 matches none of the
    // tests and falls through to 1.
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 1;
}

}  // namespace

// The time line is already running when the layer is returned, so the caller has to add it to a
// parent before the timer reaches inGame.
rv::Ptr<AnimationLayer> AnimationLayer::createAnimationLayer(SmallGameType type, int chapter, int level,
                                                             int game) {
    rv::Ptr<AnimationLayer> layer(new AnimationLayer());
    if (!layer->initLayer(type, chapter, level, game)) return nullptr;
    return layer;
}

AnimationLayer::~AnimationLayer() { rv::log("~AnimationLayer"); }

// The order matters: the sheet is loaded first because the titles are made from its frames, and
// the fields are set before showHalfLayer, which picks the time line by type.
bool AnimationLayer::initLayer(SmallGameType gameType, int chapterID, int levelID, int gameID) {
    if (!ParentLayer::init()) return false;
    rv::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kAtlas);
    type = gameType;
    chapter = chapterID;
    level = levelID;
    game = gameID;
    showHalfLayer();
    return true;
}

void AnimationLayer::showHalfLayer() {
    const rv::Size visible = rv::Director::getInstance()->getVisibleSize();
    const float w = visible.width, h = visible.height;
    rv::Ptr<rv::LayerColor> shield = gameManager->createShieldingLayer(128);
    addChild(shield);

    // Stand-ins keep the time line (and the shield's removal) when a shutter picture is missing.
    const rv::Size half(w, h * 0.5f);
    rv::Ptr<rv::Sprite> upper = OstClass::createSpriteOrStandIn("common/bg_half_up.png", half);
    upper->setAnchorPoint(rv::Vec2(0.5f, 0));
    upper->setPosition(w * 0.5f, h * 0.5f);
    shield->addChild(upper);
    rv::Ptr<rv::Sprite> lower = OstClass::createSpriteOrStandIn("common/bg_half_down.png", half);
    lower->setAnchorPoint(rv::Vec2(0.5f, 1));
    lower->setPosition(w * 0.5f, h * 0.5f);
    shield->addChild(lower);

    // Puzzle and hidden objects: the timer fires at 4 s, just as the shutters start to part, so
    // what comes next is set up while they move.
    if (type != FightGame) {
        openShutters(upper, lower);
        scheduleOnce([this](float dt) { afterShowHalfLayer(dt); }, 4, "afterShowHalfLayer");
        return;
    }
    // The fight's shutters do not move; they fade from 3.5 s to 4.5 s. Both sequences last equally
    // long, so the one callback on the upper shutter can remove the shield with both of them.
    lower->runAction(rv::Sequence::create(rv::DelayTime::create(3.5f), rv::FadeOut::create(1)));
    // The shield owns the shutters and so their actions: a plain pointer back to it.
    rv::Node* shieldNode = shield;
    upper->runAction(
        rv::Sequence::create(rv::DelayTime::create(3.5f), rv::FadeOut::create(1),
                             rv::CallFunc::create([shieldNode] { shieldNode->removeFromParent(); })));
    // The same 3.5 s as the fade's start: caseCaption has nothing for a fight, so the game is put
    // in place while the shutters fade.
    scheduleOnce([this](float dt) { afterShowHalfLayer(dt); }, 3.5f, "afterShowHalfLayer");
    animationWhileHalfLayer();
}

void AnimationLayer::openShutters(rv::Sprite* upper, rv::Sprite* lower) {
    const float h = rv::Director::getInstance()->getVisibleSize().height;
    // A title is a child of its shutter, so y counts from the shutter's own origin and the title
    // travels with it. Its fades and pause add up to 1 + 2 + 1 = 4 s, so it is gone when the
    // shutters begin to move. A missing frame costs just the title.
    auto addTitle = [](const char* frame, rv::Sprite* shutter, float y) {
        rv::Ptr<rv::Sprite> title = rv::Sprite::createWithSpriteFrameName(frame);
        if (!title) return;
        title->setPosition(kCentreX, y);
        title->setOpacity(0);
        title->runAction(
            rv::Sequence::create(rv::FadeIn::create(1), rv::DelayTime::create(2), rv::FadeOut::create(1)));
        shutter->addChild(title);
    };
    addTitle("w_diaocha.png", upper, 60);
    addTitle(type == PuzzleGame ? "w_pintu.png" : "w_zhaodongxi.png", lower, 368);
    // The lower shutter is anchored at its top edge, so moving it to y 0 takes the whole of it
    // below the screen; the upper one, anchored at its bottom edge, leaves by moving to y h.
    lower->runAction(rv::Sequence::create(
        rv::DelayTime::create(4),
        rv::Spawn::create(rv::MoveTo::create(1, rv::Vec2(kCentreX, 0)), rv::FadeOut::create(1))));
    // The shield (the shutters' parent) goes once the upper shutter is out of sight.
    rv::Node* shield = upper->getParent();
    // Removing the shield has to stay the last step, at 4 + 1 = 5 s: it takes both shutters away,
    // and with them the sequence that is running.
    upper->runAction(rv::Sequence::create(
        rv::DelayTime::create(4), rv::CallFunc::create([this] { gameAudio->playEffect(32); }),
        rv::Spawn::create(rv::MoveTo::create(1, rv::Vec2(kCentreX, h)), rv::FadeOut::create(1)),
        rv::CallFunc::create([shield] { shield->removeFromParent(); })));
}

void AnimationLayer::animationWhileHalfLayer() {
    if (type != FightGame) return;
    const rv::Size visible = rv::Director::getInstance()->getVisibleSize();
    const float w = visible.width, h = visible.height;
    // Screens shorter than the 690-point pictures see their upper part.
    const float d = h - 690 > 0 ? 0 : h - 690;
    gameAudio->playEffect(27);

    // Gives null when the picture cannot be loaded; both users test for it, so a missing file
    // drops one picture and leaves the timing as it is.
    auto addPicture = [this](const char* file, rv::Vec2 position) {
        rv::Ptr<rv::Sprite> picture = rv::Sprite::create(file);
        if (picture) {
            picture->setPosition(position);
            addChild(picture, 1);
        }
        return picture;
    };
    // In by 1 s, still until 3.5 s, out by 4.5 s: the picture starts to leave when the game is
    // started and is gone as the intro ends. The captures by reference are used during this call
    // alone; the actions receive finished values.
    auto slide = [&](const char* file, rv::Vec2 from, rv::Vec2 away) {
        rv::Ptr<rv::Sprite> picture = addPicture(file, from);
        if (!picture) return;
        picture->setAnchorPoint(rv::Vec2(0, 0));
        picture->setOpacity(0);
        picture->runAction(rv::Sequence::create(
            rv::Spawn::create(rv::EaseExponentialOut::create(rv::MoveTo::create(1, rv::Vec2(0, d))),
                              rv::FadeIn::create(1)),
            rv::DelayTime::create(2.5f), rv::EaseExponentialIn::create(rv::MoveTo::create(1, away)),
            rv::RemoveSelf::create()));
    };
    slide("attack/31.png", rv::Vec2(-w, d), rv::Vec2(-w, d));
    slide("attack/30.png", rv::Vec2(w, -50), rv::Vec2(w, d));

    if (rv::Ptr<rv::Sprite> start = addPicture("attack/fight_w_start.png", rv::Vec2(w * 0.5f, h * 0.5f))) {
        // Scale 0 hides the picture during the first second. The bounce then takes 0.25 + 0.1 +
        // 0.05 = 0.4 s, and with the pause and the fade it is over at 3.4 s, just before the game
        // starts.
        start->setScale(0);
        start->runAction(rv::Sequence::create(
            rv::DelayTime::create(1), rv::CallFunc::create([this] { gameAudio->playEffect(30); }),
            rv::ScaleTo::create(0.25f, 1.6f), rv::ScaleTo::create(0.1f, 1.2f),
            rv::ScaleTo::create(0.05f, 1.4f), rv::DelayTime::create(1), rv::FadeOut::create(1),
            rv::RemoveSelf::create()));
    }
    if (rv::Ptr<rv::Sprite> title = rv::Sprite::createWithSpriteFrameName("w_zhandou.png")) {
        title->setPosition(w * 0.5f, h * 0.35f);
        title->setOpacity(0);
        // Ends at 1 + 1 + 1.5 + 1 = 4.5 s. It has no removal step of its own and goes with the
        // intro.
        title->runAction(rv::Sequence::create(rv::DelayTime::create(1), rv::FadeIn::create(1),
                                              rv::DelayTime::create(1.5f), rv::FadeOut::create(1)));
        addChild(title, 1);
    }
}

void AnimationLayer::afterShowHalfLayer(float /*dt*/) {
    const std::string caption = caseCaption(type, chapter, level);
    if (caption.empty())
        inGame();
    else
        animationAction1(caption);
}

// One caption per layer: nothing sets captionEnding back to false, so a second one would type but
// not lead on.
void AnimationLayer::animationAction1(const std::string& caption) {
    const rv::Size visible = rv::Director::getInstance()->getVisibleSize();
    captionText = caption;
    // The line breaks go in before typing starts, since typeText cuts pieces from captionText by
    // byte offset and compares the label with it to find the end.
    OstClass::replace(captionText, "|", "\n");
    charPointer = 0;
    sentencePointer = 0;

    rv::Ptr<rv::LayerColor> shield = gameManager->createShieldingLayer(255);
    addChild(shield, 1);

    // The whole screen is the tap area; without its picture the item is given the screen's size.
    rv::Ptr<rv::MenuItemImage> tapArea =
        rv::MenuItemImage::create(kBlack, kBlack, [this](rv::Ref* sender) { onClickTextField(sender); });
    if (tapArea->getContentSize().width <= 0) tapArea->setContentSize(visible);
    shield->addChild(rv::Menu::createWithItem(tapArea), 1);

    captionLabel =
        rv::Label::createWithSystemFont("", "Helvetica-Bold", 36, rv::Size(840, visible.height * 0.4f),
                                        rv::TextHAlignment::LEFT, rv::TextVAlignment::TOP);
    captionLabel->setPosition(kCentreX, visible.height * 0.6f);
    shield->addChild(captionLabel, 2);

    // Repeats until typeText or a tap unschedules the key; the 1 s delay leaves the screen black
    // before the first character.
    schedule([this](float dt) { typeText(dt); }, 0.15f, REPEAT_FOREVER, 1.0f, kTypeKey);
    gameAudio->playEffect(46);
}

// The test for the end comes before the step, so the complete caption stands for one more tick,
// 0.15 s, before it fades. For text beginning with "钟楼" charPointer goes 0, 3, 6.
void AnimationLayer::typeText(float /*dt*/) {
    if (captionLabel->getString() == captionText) {
        unschedule(kTypeKey);
        sayOverFunc();
        return;
    }
    const int length = static_cast<int>(captionText.size());
    // Whole characters only: a label never shows half of one.
    if (charPointer < length)
        charPointer =
            std::min(length, charPointer + utf8Length(static_cast<unsigned char>(captionText[charPointer])));
    captionLabel->setString(captionText.substr(0, static_cast<size_t>(charPointer)));
}

void AnimationLayer::onClickTextField(rv::Ref* /*sender*/) {
    unschedule(kTypeKey);
    // A tap just after the last character, before the tick that ends the caption, must still
    // end it: the tick is gone now, and the black screen would stay for good.
    if (captionEnding || !captionLabel) return;
    // Moves the offset along with the label, so getcharPointer reports the whole caption after a
    // tap.
    charPointer = static_cast<int>(captionText.size());
    captionLabel->setString(captionText);
    sayOverFunc();
}

// Both the last tick and a tap arrive here; the flag lets the first one through, so the fade and
// the start of the game happen once.
void AnimationLayer::sayOverFunc() {
    if (captionEnding) return;
    captionEnding = true;
    // Without a label there is nothing to fade, and the game starts at once.
    if (!captionLabel) {
        inGame();
        return;
    }
    captionLabel->runAction(
        rv::Sequence::create(rv::FadeOut::create(2), rv::CallFunc::create([this] { inGame(); })));
}

// The parent is checked before gameStarted is set, so a call made too early leaves the intro able
// to start the game later.
void AnimationLayer::inGame() {
    if (gameStarted) return;
    rv::Node* parent = getParent();
    if (!parent) {
        rv::log("AnimationLayer: the intro is not on a scene; no mini-game to start");
        return;
    }
    gameStarted = true;
    // The factory is looked up when the game starts, not when the intro is created, so one set
    // while the intro is running still counts.
    const GameFactory& factory = gameFactoryOverride();
    rv::Ptr<SmallGameUILayer> miniGame =
        factory ? factory(type, chapter, level, game) : makeGame(type, chapter, level, game);
    if (!miniGame) {
        rv::log(
            "AnimationLayer: mini-game %d of type %d (chapter %d, level %d) cannot be made; the section ends",
            game, static_cast<int>(type), chapter, level);
        // The level driver starts the next section inside the broadcast and may drop this layer.
        rv::Ptr<AnimationLayer> self(this);
        rv::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent("passSection");
        removeFromParent();
        return;
    }
    parent->addChild(miniGame, 1);
    // Added after the game at the same z, so it lies over the game while it fades. It belongs to
    // the parent and removes itself, so it does not depend on the intro.
    if (rv::Ptr<rv::Sprite> black = rv::Sprite::create(kBlack)) {
        const rv::Size visible = rv::Director::getInstance()->getVisibleSize();
        black->setPosition(visible.width * 0.5f, visible.height * 0.5f);
        black->runAction(rv::Sequence::create(rv::FadeOut::create(1), rv::RemoveSelf::create()));
        parent->addChild(black, 1);
    }
    // The extra second lets the shutters finish: 4 + 1 = 5 s for puzzle and hidden objects, 3.5 +
    // 1 = 4.5 s for the fight.
    runAction(rv::Sequence::create(rv::DelayTime::create(1), rv::RemoveSelf::create()));
}

int AnimationLayer::getsentencePointer() const { return sentencePointer; }
void AnimationLayer::setsentencePointer(int pointer) { sentencePointer = pointer; }
int AnimationLayer::getcharPointer() const { return charPointer; }
// A byte offset into captionText, 0 or more, at the start of a character: typeText reads the byte
// there to find the next step.
void AnimationLayer::setcharPointer(int pointer) { charPointer = pointer; }

std::string AnimationLayer::caseCaption(SmallGameType gameType, int chapterID, int levelID) {
    // An empty result is what tells afterShowHalfLayer to skip the caption.
    if (gameType != HideAndSeekGame || chapterID != 1) return "";
    switch (levelID) {
        case 3:
            return "钟楼疑案|10月3日 深夜|旧城区 老钟表匠的书房|"
                   "死者是老钟表匠，倒在钟楼顶层的齿轮旁，怀表停在午夜零点。";
        case 4:
            return "白府旧事|10月4日 黄昏|城西 白府大厅|"
                   "死者是白府的老爷，十年前从钟楼坠下，当年被定为意外。";
        case 5:
            return "消失的守夜人|10月5日 清晨|白府 阁楼|"
                   "死者是钟楼的守夜人，十年前的大火之夜失踪，只留下一盏染血的提灯。";
        default:
            return "";
    }
}

// One factory serves all intros in the process and stays until it is replaced, so a test that sets
// one has to set an empty one afterwards.
void AnimationLayer::setGameFactory(GameFactory factory) { gameFactoryOverride() = std::move(factory); }
