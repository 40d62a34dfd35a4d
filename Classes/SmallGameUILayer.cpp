/*
 * Builds and runs the display at the top of a mini-game: a banner with time and score, a pause
 * toggle and a combo bar. init() resets the counters and stores the game type, then initUI() lays
 * out the parts and starts a repeating timer that feeds updateGameTime(). The paused flag ties the
 * toggle to the clock and the combo bar. Points go through updateGameScore(), which reads the
 * combo level that addCombo() raises and comboEndCallBack() lowers. For the fight neither toggle
 * nor combo bar is made.
 */
#include "SmallGameUILayer.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "GameManager.h"
#include "OstClass.h"
#include "QNMenuItemScale.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItemLabel.h"
#include "engine/MenuItemToggle.h"

namespace {

constexpr const char* kFont = "fonts/font_1.fnt";
constexpr const char* kClockKey = "updateGameTime";
constexpr float kBannerHeight = 64;
constexpr int kMaxCombo = 5;

// A static inside the function is built on first use, so the seed can be set before any mini-game
// exists.
std::optional<long>& fixedSeed() {
    static std::optional<long> seed;
    return seed;
}

}  // namespace

void SmallGameUILayer::setRandomSeed(std::optional<long> seed) { fixedSeed() = seed; }

SmallGameUILayer::~SmallGameUILayer() { rv::log("~SmallGameUILayer"); }

bool SmallGameUILayer::init(SmallGameType type) {
    if (!ParentLayer::init()) return false;
    srand48(fixedSeed() ? *fixedSeed() : static_cast<long>(std::time(nullptr)));
    paused = false;
    gameTime = 0;
    score = 0;
    // Must be set before initUI(), which chooses the layout by it.
    gameType = type;
    initUI();
    return true;
}

void SmallGameUILayer::initUI() {
    const rv::Size visible = rv::Director::getInstance()->getVisibleSize();
    const float w = visible.width, h = visible.height;

    // The captions and numbers hang on the banner: without its picture they keep their places.
    rv::Ptr<rv::Sprite> banner =
        OstClass::createSpriteOrStandIn("common/banner_1.png", rv::Size(w, kBannerHeight));
    banner->setAnchorPoint(rv::Vec2(0.5f, 1));
    banner->setPosition(w * 0.5f, h);
    addChild(banner, 1);

    // Positions are in the banner's own coordinates. The result is null when the frame is missing,
    // so code that uses the sprite afterwards has to test it.
    auto addFrame = [&](const char* frame, rv::Vec2 anchor, rv::Vec2 position) {
        rv::Ptr<rv::Sprite> sprite = rv::Sprite::createWithSpriteFrameName(frame);
        if (!sprite) return sprite;
        sprite->setAnchorPoint(anchor);
        sprite->setPosition(position);
        banner->addChild(sprite);
        return sprite;
    };
    const rv::Vec2 centre(0.5f, 0.5f), rightMiddle(1, 0.5f);
    rv::Ptr<rv::Sprite> timeCaption = addFrame("mark_time.png", centre, rv::Vec2(132, 32));
    rv::Ptr<rv::Sprite> scoreCaption = addFrame("mark_score.png", rightMiddle, rv::Vec2(w - 16, 32));
    rv::Ptr<rv::Sprite> fightTimeCaption = addFrame("fight_time.png", rightMiddle, rv::Vec2(w, 32));

    timeLabel = rv::Label::createWithBMFont(kFont, "00:00");
    timeLabel->setPosition(163, 28);
    banner->addChild(timeLabel);
    scoreLabel = rv::Label::createWithBMFont(kFont, "0");
    scoreLabel->setAnchorPoint(rightMiddle);
    scoreLabel->setPosition(w - 55, 28);
    banner->addChild(scoreLabel);

    // The key lets GameOver() stop this timer by name. A pause does not stop it: the ticks go on
    // arriving and updateGameTime() drops them.
    schedule([this](float dt) { updateGameTime(dt); }, 1.0f, REPEAT_FOREVER, 2.0f, kClockKey);

    // The fight returns from this branch, so comboBar stays null and no toggle exists; that is why
    // pauseOrResumeGame() and addCombo() test the bar before using it.
    if (gameType == FightGame) {
        // The fight draws its own plate ("fight_time.png") behind time and score.
        banner->setOpacity(0);
        if (timeCaption) timeCaption->setVisible(false);
        if (scoreCaption) scoreCaption->setVisible(false);
        timeLabel->setPosition(w - 360, 28);
        return;
    }
    if (fightTimeCaption) fightTimeCaption->setVisible(false);
    initPauseToggle();
    addFrame("mark_speed.png", centre, rv::Vec2(604, 32));
    initCombo();
}

void SmallGameUILayer::initPauseToggle() {
    const rv::Size visible = rv::Director::getInstance()->getVisibleSize();
    // The shield of a paused game swallows every touch but the toggle's: a toggle state without
    // its picture would have no size, and a paused game could never be resumed.
    auto state = [](const char* frame, const char* text) -> rv::Ptr<rv::MenuItem> {
        rv::Ptr<rv::MenuItem> item = QNMenuItemScale::createWithSpriteFrameName(frame, "", "", nullptr);
        if (item && item->getContentSize().width > 0) return item;
        rv::log("SmallGameUILayer: no picture %s; the toggle shows \"%s\"", frame, text);
        return rv::MenuItemLabel::create(rv::Label::createWithSystemFont(text, "Arial", 30));
    };
    rv::Ptr<rv::MenuItemToggle> toggle =
        rv::MenuItemToggle::createWithCallback([this](rv::Ref* sender) { pauseOrResumeGame(sender); },
                                               state("btn_pause.png", "暂停"), state("btn_play.png", "继续"));
    if (!toggle) return;
    toggle->setPosition(313, visible.height - 32);
    rv::Ptr<rv::Menu> menu = rv::Menu::createWithItem(toggle);
    menu->setPosition(0, 0);
    // Above the shield's z 9, so the toggle still gets its touches while the game is paused.
    addChild(menu, 10);
}

void SmallGameUILayer::updateGameTime(float /*dt*/) {
    if (paused) return;
    ++gameTime;
    char text[32];
    // 125 s gives 125 / 60 = 2 and 125 % 60 = 5, shown as "02:05". From 100 minutes on, the
    // minutes take a third digit.
    std::snprintf(text, sizeof text, "%02d:%02d", gameTime / 60, gameTime % 60);
    timeLabel->setString(text);
}

void SmallGameUILayer::updateGameScore(int points, bool withCombo) {
    // At combo level 3 a success worth 100 adds 3 * 100 + 100 = 400; with no combo running, or
    // withCombo false, it adds just 100.
    if (withCombo && comboActive) points = comboCount * 100 + points;
    score += points;
    scoreLabel->setString(std::to_string(score));
}

// The paused flag alone decides the direction; the sender is ignored. Calling this from anywhere
// but the toggle would flip the game without changing the toggle's picture, and the two would then
// disagree.
void SmallGameUILayer::pauseOrResumeGame(rv::Ref* /*sender*/) {
    if (paused) {
        paused = false;
        removeChildByTag(kPauseShieldTag);
        if (comboBar) comboBar->setBarPaused(false);
        return;
    }
    paused = true;
    rv::Ptr<rv::LayerColor> shield = gameManager->createShieldingLayer(240);
    if (shield) addChild(shield, 9, kPauseShieldTag);
    if (comboBar) comboBar->setBarPaused(true);
}

// A later resume cannot restart the clock, because the toggle changes only the flag and schedules
// nothing.
void SmallGameUILayer::GameOver() { unschedule(kClockKey); }

void SmallGameUILayer::hiddenBottomBar() {}

void SmallGameUILayer::removeTipsLight() {}

void SmallGameUILayer::initCombo() {
    comboActive = false;
    comboCount = 0;
    comboBar = ComBoProgress::create("mark_speed2.png", 1.5f);
    if (!comboBar) return;
    comboBar->setPosition(400, rv::Director::getInstance()->getVisibleSize().height - 64);
    addChild(comboBar, 3);
}

void SmallGameUILayer::addCombo() {
    comboActive = true;
    // At level 5 the count stays put but the bar is still refilled below, so another quick success
    // prolongs the top level.
    if (comboCount < kMaxCombo) ++comboCount;
    if (comboBar) comboBar->addPercent(comboCount);
}

void SmallGameUILayer::comboEndCallBack() {
    // Tested before the decrement: from level 1 the flag goes off as the count falls to 0, while
    // from level 3 the count becomes 2 and the combo goes on. The count must be at least 1 on
    // entry.
    if (comboCount == 1) comboActive = false;
    --comboCount;
}
