/*
 * Works out and records the result of a finished game, then presents it in timed stages.
 * createLayer computes bonuses and total and updates the player's record at once, before anything
 * is shown. firstStageAnimation then starts a chain in which each stage schedules the next: the
 * separate scores, the gross total, the stars and the reward. The stages share the figures
 * computed at the start, and some look up their parent to make a mini-game clear its own controls.
 * The reward stage waits for a tap, which removes the layers and starts the next section.
 */
#include "SmallGameClearingLayer.h"

#include <string>
#include <vector>

#include "GameAudio.h"
#include "GoldLayer.h"
#include "PlayerInfo.h"
#include "SmallGameUILayer.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/EventListener.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

namespace {

constexpr const char* kAtlas = "smallGameCommon/smallGameCommon.plist";
constexpr const char* kAtlasTexture = "smallGameCommon/smallGameCommon.png";
constexpr const char* kFont = "fonts/font_2.fnt";
constexpr const char* kSpark = "flash_48.png";
constexpr const char* kFullStar = "account_starstarall.png";
// Sparks fly over the stars, and the stars lie over the stage groups, which go in at z 1 and 2.
constexpr int kSparkZ = 5;
constexpr int kStarZ = 3;
constexpr int kTapZ = 100;
constexpr int kHintPoints = 200;

// A picture that carries numbers or timing (a spark, a star bar): when its frame is missing an
// invisible stand-in goes in its place, so the counting and the stages go on the same.
rv::Ptr<rv::Sprite> frameOrStandIn(const char* frame) {
    rv::Ptr<rv::Sprite> sprite = rv::Sprite::createWithSpriteFrameName(frame);
    return sprite ? sprite : rv::Sprite::create();
}

// Each limit belongs to the better step: 10 s earns 500, 11 s earns 300, 30 s still 100 and 31 s
// nothing.
int fightTimeBonus(int seconds) {
    if (seconds <= 10) return 500;
    if (seconds <= 20) return 300;
    if (seconds <= 30) return 100;
    return 0;
}

// 2000 within the basic time, 100 less for every second over it, never below 200.
int timeBonusOver(int seconds, int basicSeconds) {
    // Subtracted as long long, so that extreme values cannot overflow an int.
    const long long over = static_cast<long long>(seconds) - basicSeconds;
    if (over <= 0) return 2000;
    // 5 s over gives 1500. At 18 s the formula reaches 200, and from there on the bonus stays at
    // that floor.
    return over >= 18 ? 200 : static_cast<int>(2000 - over * 100);
}

// Counts up to the first threshold the score does not reach; a score equal to a threshold earns
// its star. Entries behind a missed one are not looked at.
int starCount(int summedScore) {
    int stars = 0;
    for (int threshold : SmallGameClearingLayer::kStarScores) {
        if (summedScore < threshold) break;
        ++stars;
    }
    return stars;
}

rv::Vec2 visibleSize() {
    const rv::Size size = rv::Director::getInstance()->getVisibleSize();
    return rv::Vec2(size.width, size.height);
}

}  // namespace

// initData adds the result to the player's record, so one played game must create just one layer;
// a second one would credit the points and the gold again. If initLayer fails, nothing is
// recorded.
rv::Ptr<SmallGameClearingLayer> SmallGameClearingLayer::createLayer(const rv::VariantMap& result,
                                                                    SmallGameType type) {
    rv::Ptr<SmallGameClearingLayer> layer(new SmallGameClearingLayer());
    if (!layer->initLayer()) return nullptr;
    layer->initData(result, type);
    return layer;
}

SmallGameClearingLayer::~SmallGameClearingLayer() {
    // The frames go before the texture they are cut from, so that neither cache goes on holding
    // the atlas.
    rv::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(kAtlas);
    rv::TextureCache::getInstance()->removeTextureForKey(kAtlasTexture);
}

bool SmallGameClearingLayer::initLayer() {
    if (!ParentLayer::init()) return false;
    gameAudio->playEffect(23);
    return true;
}

// For a mini-game with 1200 points, 65 s against a basic time of 60 s and 2 hints left, the time
// bonus is 1500 and the hint bonus 400. The total is 3100, worth 31 gold.
void SmallGameClearingLayer::initData(const rv::VariantMap& result, SmallGameType type) {
    resultMap = result;
    gameType = type;
    chapter = resultMap["chapterID"];
    level = resultMap["levelID"];
    gameScore = resultMap["gameScore"].asInt();
    const int seconds = resultMap["gameTime"].asInt();
    // A fight is graded by fixed time steps; the basic time of the result map counts only for the
    // other games.
    timeBonus =
        type == FightGame ? fightTimeBonus(seconds) : timeBonusOver(seconds, resultMap["basicTime"].asInt());
    hintsBonus = resultMap["tipsNum"].asInt() * kHintPoints;
    total = gameScore + timeBonus + hintsBonus;
    saveLevelMessage();
}

// Points add up over all plays of a level, and its stars follow from that sum, not from the best
// play. Gold is credited for every play.
void SmallGameClearingLayer::saveLevelMessage() {
    // Whole hundreds only: 3150 points give 31 gold and the last 50 give none.
    const int gold = total / 100;
    rv::VariantMap record = playerInfo->getLevelMessage(chapter, level);
    if (record.empty()) {
        // Writing a record here would make a chapter of one level and hide the others from the map.
        rv::log("SmallGameClearingLayer: chapter %s has no level %s; only the gold is kept",
                chapter.asString().c_str(), level.asString().c_str());
        playerInfo->gold = rv::Variant(playerInfo->gold.asInt() + gold);
        playerInfo->saveProfile();
        return;
    }
    if (record["highestScore"].asInt() < total) record["highestScore"] = rv::Variant(total);
    // Has to be read before the new sum overwrites it; playStarAnimation later starts its bars
    // from this value.
    previousTotal = record["totalScore"].asInt();
    const int summed = previousTotal + total;
    record["totalScore"] = rv::Variant(summed);
    const int stars = starCount(summed);
    // The player's star count already includes the stars this level had, so only the difference is
    // added: going from 2 to 4 stars adds 2, and a play without a new star adds 0.
    const int starGain = stars - record["star"].asInt();
    record["star"] = rv::Variant(stars);
    // The number of hints left replaces the stored one, whether it is higher or lower.
    record["tipsNum"] = rv::Variant(resultMap["tipsNum"].asInt());
    playerInfo->gold = rv::Variant(playerInfo->gold.asInt() + gold);
    playerInfo->starNum = rv::Variant(playerInfo->starNum.asInt() + starGain);
    playerInfo->changeChapter(chapter, level, record);
}

namespace {

// Positions are the picture's lower-left corner because of the anchor. The result is null when the
// frame is missing, and otherwise a plain pointer that the parent keeps alive, so it must not be
// used after the parent lets the caption go.
rv::Sprite* addCaption(rv::Node* parent, const char* frame, rv::Vec2 position) {
    rv::Ptr<rv::Sprite> caption = rv::Sprite::createWithSpriteFrameName(frame);
    if (!caption) return nullptr;
    caption->setAnchorPoint(rv::Vec2(0, 0));
    caption->setPosition(position);
    parent->addChild(caption);
    return caption;
}

// Returns an owning pointer, because the spark callbacks write to the counter long after this
// stage's method has returned.
rv::Ptr<QNChangingLabel> addCounter(rv::Node* parent, rv::Vec2 position) {
    rv::Ptr<QNChangingLabel> label =
        QNChangingLabel::createLabelWithBMFont(kFont, "0", rv::TextHAlignment::LEFT, 0, rv::Vec2::ZERO);
    label->setPosition(position);
    parent->addChild(label);
    return label;
}

// A hidden spark at `from` (z 5 on `layer`) that runs `flight` and removes itself.
void launchSpark(rv::Node* layer, rv::Vec2 from, std::vector<rv::Ptr<rv::FiniteTimeAction>> flight) {
    rv::Ptr<rv::Sprite> spark = frameOrStandIn(kSpark);
    // The flight itself has to contain a Show, usually after its delay; without one the spark
    // would fly unseen.
    spark->setVisible(false);
    spark->setPosition(from);
    // flight is this function's own copy, so the caller's list stays as it was.
    flight.push_back(rv::RemoveSelf::create());
    spark->runAction(rv::Sequence::create(flight));
    layer->addChild(spark, kSparkZ);
}

}  // namespace

void SmallGameClearingLayer::firstStageAnimation() {
    const float h = visibleSize().y;
    rv::Ptr<rv::Node> rows = rv::Node::create();
    // Lets the fade-out that secondStageAnimation runs on this node reach the captions and
    // counters inside it.
    rows->setCascadeOpacityEnabled(true);
    addChild(rows, 1, kFirstStageTag);
    addCaption(rows, "account_score.png", rv::Vec2(600, h * 0.5f + 148));
    scoreLabel = addCounter(rows, rv::Vec2(756, h * 0.5f + 108));
    addCaption(rows, "account_time.png", rv::Vec2(600, h * 0.5f + 20));
    timeLabel = addCounter(rows, rv::Vec2(756, h * 0.5f - 20));
    // A fight has no hint row, so hintsLabel is not set here and the landing callback tests it
    // before use.
    if (gameType != FightGame) {
        addCaption(rows, "account_hint.png", rv::Vec2(600, h * 0.5f - 108));
        hintsLabel = addCounter(rows, rv::Vec2(756, h * 0.5f - 148));
    }
    // Comes last, because the sparks write to the counters made above.
    playFirstAnimation();
}

void SmallGameClearingLayer::playFirstAnimation() {
    const int tips = resultMap["tipsNum"].asInt();
    rv::log(">>>>>>%d", tips);
    const rv::Vec2 size = visibleSize();
    const float w = size.x, h = size.y;
    struct Row {
        rv::Vec2 start;  // the HUD's number the spark comes from
        rv::Vec2 target;
        int sparks;
    };
    // One line per counter: score, time, hints. The hint row sends one spark for every hint left,
    // so without hints it sends none and its counter stays at 0.
    const Row rows[] = {
        {rv::Vec2(w - 55, h - 40), rv::Vec2(756, h * 0.5f + 108), 1},
        {gameType == FightGame ? rv::Vec2(w - 385, h - 40) : rv::Vec2(163, h - 40),
         rv::Vec2(756, h * 0.5f - 20), 1},
        {rv::Vec2(w - 116, 44), rv::Vec2(756, h * 0.5f - 148), tips},
    };
    const int rowCount = gameType == FightGame ? 2 : 3;
    // Null when the layer's parent is not a mini-game; the calls that clear a mini-game's controls
    // are then left out.
    auto* miniGame = dynamic_cast<SmallGameUILayer*>(getParent());
    float secondStageDelay = 0;
    for (int i = 0; i < rowCount; ++i) {
        for (int j = 0; j < rows[i].sparks; ++j) {
            // Called once for all hints, while the first hint spark is being set up and not when
            // it takes off 1.9 s later.
            if (i == 2 && j == 0 && miniGame) miniGame->removeTipsLight();
            // i and j are captured by value, since the loops are long over when a spark lands.
            // Score and time count up to their goal, while each hint spark sets the next step:
            // 200, 400, 600.
            auto land = rv::CallFunc::create([this, i, j] {
                gameAudio->playEffect(26);
                if (i == 0) scoreLabel->setGoalsNum(gameScore, 60);
                if (i == 1) timeLabel->setGoalsNum(timeBonus, 60);
                if (i == 2 && hintsLabel) hintsLabel->setString(std::to_string((j + 1) * kHintPoints));
            });
            // Rows start 0.7 s apart and sparks within a row 0.2 s apart. The time spark waits 1.2
            // s, flies for 0.7 s and lands 0.1 s later, at 2.0 s.
            launchSpark(
                this, rows[i].start,
                {rv::DelayTime::create(static_cast<float>(i) * 0.7f + 0.5f + static_cast<float>(j) * 0.2f),
                 rv::Show::create(), rv::CallFunc::create([this] { gameAudio->playEffect(35); }),
                 rv::BezierTo::create(0.7f, GameObject::createBezierConfig(rows[i].start, rows[i].target)),
                 rv::DelayTime::create(0.1f), land});
            // Overwritten by every spark, so the last one decides. Without hints the next stage
            // starts at 2.2 s, just after the time spark lands at 2.0 s; with 3 hints it starts at
            // 3.5 s, after the last landing at 3.1 s.
            secondStageDelay = static_cast<float>(i) * 0.7f + 1.5f + static_cast<float>(j) * 0.3f;
        }
    }
    scheduleOnce([this](float dt) { secondStageAnimation(dt); }, secondStageDelay, "secondStageAnimation");
}

void SmallGameClearingLayer::secondStageAnimation(float /*dt*/) {
    const float h = visibleSize().y;
    if (gameType != FightGame) {
        if (rv::Ptr<GoldLayer> bar = GoldLayer::createLayer()) addChild(bar);
    }
    if (auto* miniGame = dynamic_cast<SmallGameUILayer*>(getParent())) miniGame->hiddenBottomBar();
    // The old rows fade while the new total is already being built, and remove themselves
    // afterwards.
    if (rv::Node* rows = getChildByTag(kFirstStageTag))
        rows->runAction(rv::Sequence::create(rv::FadeOut::create(1.2f), rv::RemoveSelf::create()));

    rv::Ptr<rv::Node> gross = rv::Node::create();
    addChild(gross, 2, kSecondStageTag);
    // The total first appears near the top of the screen and moves down after 3 s to the place the
    // score row had.
    rv::Sprite* caption = addCaption(gross, "account_gross.png", rv::Vec2(600, h - 130));
    grossLabel = addCounter(gross, rv::Vec2(756, h - 170));

    const rv::Vec2 target(756, h - 170);
    // The sparks leave from the heights of the three counters of the first stage: with row falling
    // by 128, row + 108 gives offsets of 108, -20 and -148 from the middle of the screen.
    for (int k = 0; k < 3; ++k) {
        const float row = h * 0.5f - 128 * static_cast<float>(k);
        std::vector<rv::Ptr<rv::FiniteTimeAction>> flight = {
            rv::DelayTime::create(static_cast<float>(k) * 0.2f + 0.1f), rv::Show::create(),
            rv::CallFunc::create([this] { gameAudio->playEffect(35); }),
            rv::BezierTo::create(0.7f, GameObject::createBezierConfig(rv::Vec2(756, row + 148), target))};
        // Only the middle spark sets the goal, so the count starts once, 1.0 s into the stage.
        if (k == 1) {
            flight.push_back(rv::CallFunc::create([this] {
                gameAudio->playEffect(26);
                grossLabel->setGoalsNum(total, 90);
            }));
        }
        launchSpark(this, rv::Vec2(756, row + 108), flight);
    }
    // The caption is null when its frame is missing; the number below moves without it.
    if (caption)
        caption->runAction(rv::Sequence::create(rv::DelayTime::create(3),
                                                rv::MoveTo::create(0.4f, rv::Vec2(600, h * 0.5f + 148))));
    grossLabel->runAction(rv::Sequence::create(rv::DelayTime::create(3),
                                               rv::MoveTo::create(0.4f, rv::Vec2(756, h * 0.5f + 108))));
    // The moves end at 3.4 s, so the stars start under a total that has come to rest.
    scheduleOnce([this](float dt) { playStarAnimation(dt); }, 4, "playStarAnimation");
}

void SmallGameClearingLayer::playStarAnimation(float /*dt*/) {
    const float h = visibleSize().y;
    rv::Node* gross = getChildByTag(kSecondStageTag);
    // Without the group the pictures go directly onto this layer, so the stage still runs and the
    // chain to the reward is not broken.
    if (!gross) gross = this;
    addCaption(gross, "account_star.png", rv::Vec2(600, h * 0.5f + 20));
    if (rv::Ptr<rv::Sprite> row = rv::Sprite::createWithSpriteFrameName("account_starstar.png")) {
        row->setPosition(759, h * 0.5f - 20);
        gross->addChild(row);
    }
    const rv::Vec2 from(756, h * 0.5f + 108), to(756, h * 0.5f - 20);
    rv::Ptr<rv::Sprite> spark = frameOrStandIn(kSpark);
    spark->setPosition(from);
    spark->runAction(rv::Sequence::create(
        rv::BezierTo::create(0.5f, GameObject::createBezierConfig(from, to)), rv::RemoveSelf::create()));
    addChild(spark, kSparkZ);
    gameAudio->playEffect(30);

    // Each slot needs its own table entry, spent in turn: what the level had before fills (or
    // starts) the first slots, then this play's total carries on from there.
    long long old = previousTotal;
    long long gain = total;
    // The length of the spark's flight, so the first bar begins to fill as the spark reaches the
    // star row.
    float delay = 0.5f;
    // Ends when all 6 slots are handled or the points of this play are used up; slots after that
    // show just the row's background.
    for (int i = 0; i < 6 && gain != 0; ++i) {
        const long long needed = kStarScores[i];
        // The slots run from 619 to 899 in steps of 56, which centres them on 759, the x of the
        // star row.
        const rv::Vec2 slot(619 + 56 * static_cast<float>(i), h * 0.5f - 20);
        if (old >= needed) {
            if (rv::Ptr<rv::Sprite> star = rv::Sprite::createWithSpriteFrameName(kFullStar)) {
                star->setPosition(slot);
                addChild(star, kStarZ);
            }
            old -= needed;
            continue;
        }
        // With entries of 1000 and 2000, old points of 400 and a gain of 900, the first bar runs
        // from 40 to 100 percent and 300 points are left over. The second then starts at 0 and
        // stops at 15 percent.
        const float from = static_cast<float>(old) * 100 / static_cast<float>(needed);
        float target = 100;
        if (old + gain < needed) {
            target = static_cast<float>(old + gain) * 100 / static_cast<float>(needed);
            gain = 0;
        } else {
            gain = old + gain - needed;
        }
        // The old points are used up in the slot where this play takes over, so later bars start
        // empty.
        old = 0;
        rv::Ptr<rv::ProgressTimer> bar = rv::ProgressTimer::create(frameOrStandIn(kFullStar));
        bar->setType(rv::ProgressTimer::Type::BAR);
        // Midpoint and change rate together make the bar grow sideways only, starting from its
        // left edge.
        bar->setMidpoint(rv::Vec2(0, 0.5f));
        bar->setBarChangeRate(rv::Vec2(1, 0));
        bar->setPercentage(from);
        bar->setPosition(slot);
        // A full star takes 1 s, so 40 to 100 percent takes 0.6 s. Adding this to delay makes the
        // bars fill one after another and lets the reward wait for the last one.
        const float seconds = (target - from) / 100;
        bar->runAction(
            rv::Sequence::create(rv::DelayTime::create(delay), rv::ProgressTo::create(seconds, target)));
        addChild(bar, kStarZ);
        delay += seconds;
    }
    // Done before the next stage creates the tap layer, so a tap cannot end the section ahead of
    // this save.
    playerInfo->saveProfile();
    scheduleOnce([this](float dt) { playRewardAnimation(dt); }, delay, "playRewardAnimation");
}

void SmallGameClearingLayer::playRewardAnimation(float /*dt*/) {
    const float h = visibleSize().y;
    rv::Node* gross = getChildByTag(kSecondStageTag);
    if (!gross) gross = this;
    addCaption(gross, "account_award.png", rv::Vec2(600, h * 0.5f - 108));
    if (rv::Ptr<rv::Sprite> coin = rv::Sprite::createWithSpriteFrameName("icon_gold48.png")) {
        coin->setPosition(712, h * 0.5f - 148);
        gross->addChild(coin);
    }
    // Display only, since saveLevelMessage has already credited the gold; the same division by 100
    // keeps the two figures equal.
    rv::Ptr<rv::Label> reward = rv::Label::createWithBMFont(kFont, "+" + std::to_string(total / 100));
    // Anchored at its left edge, so a longer number grows away from the coin and not over it.
    reward->setAnchorPoint(rv::Vec2(0, 0.5f));
    reward->setPosition(744, h * 0.5f - 148);
    gross->addChild(reward);

    rv::Ptr<rv::Layer> tapLayer = rv::Layer::create();
    rv::Ptr<rv::EventListenerTouchOneByOne> listener = rv::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // Returning true claims the touch; without it onTouchEnded would not be called, and the
    // swallowing would not apply.
    listener->onTouchBegan = [](rv::Touch*, rv::Event*) { return true; };
    listener->onTouchEnded = [this](rv::Touch*, rv::Event*) {
        // The mini-game goes first and takes this layer with it (nothing of it is used after
        // this line): its atlas leaves the caches before the next section, which may be another
        // mini-game's intro, loads it again.
        rv::Node* leaving = dynamic_cast<SmallGameUILayer*>(getParent());
        // A parent that is not a mini-game stays where it is, and only this layer is removed.
        if (!leaving) leaving = this;
        leaving->removeFromParent();
        rv::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent("passSection");
    };
    rv::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                              tapLayer);
    addChild(tapLayer, kTapZ);
}
