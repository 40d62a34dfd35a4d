// A chapter's level list driven headless: which cards it shows, their stars and prices, paying
// for a level in power or gold, and where the row starts scrolled.
#include <gtest/gtest.h>

#include "LevelScene.h"
#include "MapScene.h"
#include "NavigationFlow.h"
#include "OstClass.h"
#include "QNMenuItemScale.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"

namespace {

// Builds a chapter 1 from given level data, shows its list scene and checks the node tree, the
// profile, the save file and the log after simulated taps and timed frames. The fixture writes the
// data before the game starts, then opens the chapter with as many level records as the data has
// levels. Tests change records or the purse, create the list, and find cards by tag, price labels
// by child tag 11 and price icons by child tag 12. Tests that loop over cases call restart() at
// the end of a round, so that the next round can start again with other data.
class LevelSceneFlow : public NavigationFlow {
protected:
    // Chapter 1 with these levels in the data and its section list; thumbnails for all.
    PlayerInfo* startWith(const std::vector<navigation::Level>& levels) {
        // All files must be in place before start(): the game reads its tables once, so a chapter
        // table written later would go unnoticed.
        navigation::writeChapterDetails(game, {{1, levels}});
        navigation::writeSectionList(game, 1, static_cast<int>(levels.size()));
        navigation::writeThumbnails(game, 1, static_cast<int>(levels.size()));
        PlayerInfo* profile = start();
        openChapters(1, {1}, static_cast<int>(levels.size()));
        return profile;
    }
    // Sets the "locked" of levels `from` to `to` of chapter 1 to `locked`.
    static void setLocked(int from, int to, int locked) {
        PlayerInfo* profile = PlayerInfo::getInstance();
        for (int l = from; l <= to; ++l) {
            // The record is read, changed and written back whole, so that its other fields
            // survive. Both ends of the range are included; -1 stands for finished, 0 for open and
            // 1 for locked.
            rv::VariantMap record = profile->getLevelMessage(rv::Variant(1), rv::Variant(l));
            record["locked"] = rv::Variant(locked);
            profile->changeChapter(rv::Variant(1), rv::Variant(l), record);
        }
    }
    static std::vector<rv::Node*> cards(LevelScene* list) {
        // A card's tag is its level number, so asking for a tag of at least 1 leaves out menu
        // items that stand for no level.
        return findAll(
            list, [](rv::Node* node) { return dynamic_cast<QNMenuItemScale*>(node) && node->getTag() >= 1; });
    }
    static rv::Node* card(LevelScene* list, int level) {
        for (rv::Node* node : cards(list)) {
            if (node->getTag() == level) return node;
        }
        // Null is an ordinary answer here: the list stops before the first locked level, so a
        // later level has no card.
        return nullptr;
    }
    static std::string priceOf(const rv::Node* card) {
        auto* label = dynamic_cast<rv::Label*>(card->getChildByTag(11));
        // The placeholder text makes a missing label show up as a failed comparison instead of a
        // null access.
        return label ? label->getString() : "<none>";
    }
    static rv::Sprite* thumbnailOf(const rv::Node* card) {
        // The search goes by picture name and leaves the class open, because tests tell a coloured
        // thumbnail from a grey one by the class name of the sprite returned.
        for (const auto& child : card->getChildren()) {
            auto* sprite = dynamic_cast<rv::Sprite*>(child.get());
            if (sprite && sprite->getDescriptionDetail().find("cha_thumb") != std::string::npos)
                return sprite;
        }
        return nullptr;
    }
    // True once the section driver has started level `level` of chapter 1.
    bool entered(int level = 1) { return logs.contains(">>>>stage|" + std::to_string(100 + level)); }
};

TEST_F(LevelSceneFlow, ShowsCardsUpToTheFirstLockedLevel) {
    startWith(std::vector<navigation::Level>(6));
    setLocked(1, 2, -1);
    setLocked(3, 3, 0);
    LevelScene* list = show<LevelScene>(LevelScene::createScene(1));
    ASSERT_TRUE(list);
    EXPECT_EQ(rv::AudioEngine::getInstance()->getBackgroundMusicPath(), "music/bgm_2.mp3");
    // The count covers the whole chapter, including the three levels that get no card.
    EXPECT_EQ(list->getLevelCount(), 6);

    // Levels 1 and 2 finished, 3 open, 4 locked.
    std::vector<int> tags;
    for (rv::Node* c : cards(list)) tags.push_back(c->getTag());
    EXPECT_EQ(tags, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(card(list, 3)->getPosition().equals({708, 270}));
    // Three cards give 856 and six give 1696, which is 280 for each further card. 856 is less than
    // the 1136 of the screen, so there is nothing to scroll and the offset stays 0.
    EXPECT_EQ(list->getScrollView()->getContentSize().width, 856);
    EXPECT_EQ(list->getScrollView()->getContentOffset().x, 0);
    ASSERT_EQ(tags.size(), 3u);
    rv::Sprite* thumbnail = thumbnailOf(card(list, 1));
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(thumbnail->getClassName(), "Sprite") << "free levels show their picture in colour";
    EXPECT_TRUE(thumbnail->getPosition().equals({124, 220}));
    EXPECT_EQ(card(list, 1)->getChildByTag(11), nullptr) << "a free level shows no price";
    EXPECT_TRUE(findLabel("雨夜"));
}

TEST_F(LevelSceneFlow, SixCardsStartScrolledToTheNewest) {
    startWith(std::vector<navigation::Level>(6));
    // With level 6 open no level is locked, so the row runs to the end of the chapter.
    setLocked(1, 6, 0);
    LevelScene* list = show<LevelScene>(LevelScene::createScene(1));
    EXPECT_EQ(cards(list).size(), 6u);
    EXPECT_EQ(list->getScrollView()->getContentSize().width, 1696);
    // The right end of the row meets the right edge of the screen: 1136 - 1696 = -560.
    EXPECT_EQ(list->getScrollView()->getContentOffset().x, -560);
    EXPECT_TRUE(list->getScrollView()->getPosition().equals({0, 70}));
    EXPECT_EQ(list->getScrollView()->getViewSize().height, 500);
}

TEST_F(LevelSceneFlow, StarRowFillsAStarPerThresholdPassed) {
    struct Case {
        int totalScore;
        std::vector<float> stars;  // 100 for a full star, else the partial star's percentage
    };
    // 1000 is half of the 2000 that fills the first star, hence 50. At exactly 2000 the star is
    // full and no empty partial star follows it. From 79000 on the row stays at six full stars.
    const Case cases[] = {
        {0, {}},
        {1000, {50}},
        {2000, {100}},
        {7000, {100, 83}},
        {79000, {100, 100, 100, 100, 100, 100}},
        {200000, {100, 100, 100, 100, 100, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("totalScore " + std::to_string(c.totalScore));
        // This local hides the fixture's own game inside the loop; startWith() still writes to the
        // fixture's.
        navigation::Level game;
        game.type = "game";
        startWith({game});
        rv::VariantMap record = PlayerInfo::getInstance()->getLevelMessage(rv::Variant(1), rv::Variant(1));
        record["totalScore"] = rv::Variant(c.totalScore);
        PlayerInfo::getInstance()->changeChapter(rv::Variant(1), rv::Variant(1), record);
        LevelScene* list = show<LevelScene>(LevelScene::createScene(1));
        rv::Node* first = card(list, 1);
        ASSERT_TRUE(first);

        std::vector<float> shown;
        for (const auto& child : first->getChildren()) {
            // Local z-order 3 picks the stars out from the card's other children.
            if (child->getLocalZOrder() != 3) continue;
            // The number of stars seen so far is the index of this one, so the first must be at x
            // 44, the second at 76 and the third at 108. This also checks that they were added
            // from left to right.
            EXPECT_TRUE(child->getPosition().equals({44 + 32.0f * shown.size(), 120}));
            auto* bar = dynamic_cast<rv::ProgressTimer*>(child.get());
            // A full star is no progress bar and counts as 100, while a partial one reports its
            // percentage.
            shown.push_back(bar ? bar->getPercentage() : 100);
            if (bar) {
                EXPECT_TRUE(bar->getMidpoint().equals({0, 0.5f})) << "grows from the left";
                EXPECT_TRUE(bar->getBarChangeRate().equals({1, 0}));
            }
        }
        EXPECT_EQ(shown, c.stars);
        EXPECT_EQ(
            findAll(first, [](rv::Node* n) { return n->getDescriptionDetail() == "part_star.png"; }).size(),
            1u);
        restart();
    }
}

TEST_F(LevelSceneFlow, PowerPriceIsCheckedSpentAndStaysOnTheCard) {
    struct Case {
        int power;
        bool enters;
    };
    // One below the price and exactly the price: the smallest power that enters is the price
    // itself.
    for (const Case& c : {Case{4, false}, Case{5, true}}) {
        SCOPED_TRACE("power " + std::to_string(c.power));
        navigation::Level fight;
        fight.type = "fight";
        fight.coinType = "hp";
        fight.coinNum = 5;
        PlayerInfo* profile = startWith({fight});
        profile->power = rv::Variant(c.power);
        LevelScene* list = show<LevelScene>(LevelScene::createScene(1));
        rv::Node* first = card(list, 1);
        ASSERT_TRUE(first);
        EXPECT_EQ(priceOf(first), "5");
        EXPECT_EQ(first->getChildByTag(12)->getDescriptionDetail(), "mark_hp40.png");
        EXPECT_EQ(thumbnailOf(first)->getClassName(), "Sprite") << "only event levels are greyed";

        tap(first);
        if (!c.enters) {
            EXPECT_TRUE(findLabel("体力不足"));
            // Two seconds is longer than the paid entry below takes, so a wrongly started entry
            // would have left the list by now.
            wait(2);
            EXPECT_EQ(running<LevelScene>(), list);
            EXPECT_EQ(profile->power.asInt(), 4);
            EXPECT_TRUE(findClass(list, "LayerColor").size() == 1u) << "only the tip's own shield";
        } else {
            // The power is gone and saved right after the tap, while the icons are still to fly.
            // Leaving during the animation therefore can't undo the payment.
            EXPECT_EQ(profile->power.asInt(), 0);
            EXPECT_EQ(game.save().backup()["power"], 0);
            auto icons = findAll(list, [](rv::Node* n) { return n->getLocalZOrder() == 101; });
            ASSERT_EQ(icons.size(), 5u);
            EXPECT_TRUE(icons[4]->getPosition().equals({50, 610})) << "the last one still waits";
            wait(1.6);
            EXPECT_EQ(priceOf(first), "5") << "a power price is paid on every entry";
            EXPECT_EQ(first->getChildByTag(11)->getOpacity(), 255);
            // Entry is bracketed: not yet after 1.6 seconds, but done after 1.75.
            EXPECT_FALSE(entered());
            wait(0.15);
            EXPECT_TRUE(entered());
        }
        restart();
    }
}

TEST_F(LevelSceneFlow, EventLevelPaidInGoldOnceIsFreeAfterwards) {
    navigation::Level event;
    event.coinType = "coin";
    event.coinNum = 10;
    PlayerInfo* profile = startWith({event});
    profile->gold = rv::Variant(9);
    LevelScene* list = show<LevelScene>(LevelScene::createScene(1));
    rv::Node* first = card(list, 1);
    ASSERT_TRUE(first);
    EXPECT_EQ(thumbnailOf(first)->getClassName(), "GreySprite");
    EXPECT_EQ(priceOf(first), "10");
    EXPECT_EQ(first->getChildByTag(12)->getDescriptionDetail(), "mark_coin40.png");
    tap(first);
    EXPECT_TRUE(findLabel("金币不足"));
    EXPECT_EQ(profile->gold.asInt(), 9);

    // A list shown over a list keeps the frames its flight is made of.
    profile->gold = rv::Variant(10);
    list = show<LevelScene>(LevelScene::createScene(1));
    // The card found before belongs to the list just replaced, so both pointers have to be fetched
    // again.
    first = card(list, 1);
    tap(first);
    EXPECT_EQ(profile->gold.asInt(), 0);
    // A paid level is remembered as 100 * chapter + level, here 101, and the save file holds it as
    // text.
    EXPECT_TRUE(OstClass::containsValueVector(profile->unlockedLevelVec, rv::Variant(101)));
    EXPECT_EQ(game.save().backup()["unlockedLevelVec"], nlohmann::ordered_json::array({"101"}));
    EXPECT_EQ(findClass(list, "LayerColor").size(), 1u) << "the mask";
    std::vector<std::string> counts;
    // 96 frames are 1.6 seconds at 60 frames a second. Only changes of the label are recorded, so
    // the many equal samples shrink to the starting price and five steps of 10 / 5 = 2.
    for (int frame = 0; frame < 96; ++frame) {
        step(1);
        if (counts.empty() || counts.back() != priceOf(first)) counts.push_back(priceOf(first));
    }
    EXPECT_EQ(counts, (std::vector<std::string>{"10", "8", "6", "4", "2", "0"}));
    EXPECT_EQ(first->getChildByTag(11)->getOpacity(), 0);
    EXPECT_EQ(first->getChildByTag(12)->getOpacity(), 0);
    EXPECT_FALSE(entered());
    wait(0.1);
    EXPECT_TRUE(entered());

    // Paid once: in colour, no price, entered at once and for nothing.
    logs.clear();
    list = show<LevelScene>(LevelScene::createScene(1));
    first = card(list, 1);
    EXPECT_EQ(thumbnailOf(first)->getClassName(), "Sprite");
    EXPECT_EQ(first->getChildByTag(11), nullptr);
    EXPECT_EQ(first->getChildByTag(12), nullptr);
    tap(first);
    EXPECT_TRUE(entered());
    EXPECT_EQ(profile->gold.asInt(), 0);
}

TEST_F(LevelSceneFlow, PriceInAnUnknownCurrencyEntersFree) {
    navigation::Level odd;
    odd.coinType = "gem";
    odd.coinNum = 3;
    PlayerInfo* profile = startWith({odd});
    LevelScene* list = show<LevelScene>(LevelScene::createScene(1));
    tap(card(list, 1));
    EXPECT_TRUE(logs.contains("has the price 3 in \"gem\", which is neither hp nor coin; entering it free"));
    EXPECT_TRUE(entered());
    // The test never sets power or gold, so 60 and 10 are what the profile started with, and
    // neither was charged.
    EXPECT_EQ(profile->power.asInt(), 60);
    EXPECT_EQ(profile->gold.asInt(), 10);
}

TEST_F(LevelSceneFlow, BackButtonReturnsToTheMap) {
    startWith(std::vector<navigation::Level>(3));
    LevelScene* list = show<LevelScene>(LevelScene::createScene(1));
    auto back = findAll(list, [](rv::Node* n) { return n->getDescriptionDetail() == "btn_back.png"; });
    ASSERT_FALSE(back.empty());
    // The search finds the picture, but the tap has to go to the button that holds it.
    rv::Node* button = back[0]->getParent();
    EXPECT_TRUE(worldPosition(button).equals({122, 32}));
    tap(button);
    EXPECT_TRUE(running<MapScene>());
    EXPECT_TRUE(logs.contains("~LevelScene"));
    // Going to the map releases the list's atlas, unlike showing a list over a list, where the new
    // one still needs the frames.
    EXPECT_FALSE(rv::SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded("level/level.plist"));
}

}  // namespace
