// The hidden-object search played headless on a fixture scene: choosing the objects and their
// boards, taps that find and taps that do not, tips, the special reveal, the end with the
// result screen, and data that leaves fewer objects than the level asks for.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

#include "../game/ScreenTestSupport.h"
#include "GameManager.h"
#include "HideAndSeekItemNameBoard.h"
#include "HideAndSeekItemSprite.h"
#include "HideAndSeekScene.h"
#include "LogCapture.h"
#include "NPCSprite.h"
#include "PlayerInfo.h"
#include "SmallGameClearingLayer.h"
#include "SmallGameUILayer.h"
#include "engine/AudioEngine.h"
#include "engine/EventDispatcher.h"
#include "engine/SpriteFrameCache.h"

namespace {

constexpr int kGame = 7;
constexpr int kChapter = 2;
constexpr int kLevel = 1;
// Frames of the flight from a tap to the landing on the board (0.3 s wait, 0.5 s flight).
constexpr int kLanding = 50;

struct Position {
    int id;
    std::vector<int> items;
};

// `count` positions "1"... on a 5-column grid, 300 × 140 points apart, one object each.
std::vector<Position> grid(int count) {
    std::vector<Position> positions;
    for (int i = 1; i <= count; ++i) positions.push_back({i, {1000 + i}});
    return positions;
}

std::string frame(int position, int item) {
    return "bg_" + std::to_string(kGame) + "_" + std::to_string(position) + "_" + std::to_string(item) +
           ".png";
}

class HideAndSeekSceneTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        writeAtlas("smallGameCommon/smallGameCommon.plist",
                   {"mark_hintx6.png", "mark_hintx8.png", "mark_hintx6finish.png", "mark_hintx8finish.png",
                    "mark_number.png", "mark_hint.png", "mark_hint_light.png", "search_circle.png",
                    "btn_pause.png", "btn_play.png", "mark_speed.png", "mark_speed2.png", "flash_48.png"});
        rv::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("smallGameCommon/smallGameCommon.plist");
        writeDigitFont("fonts/font_1.fnt");
        writePicture("hideAndSeek/bg_7.png", 1800, 800);
        writePicture("resource/10.png", 200, 100);
        SmallGameUILayer::setRandomSeed(1234);
    }
    void TearDown() override {
        SmallGameUILayer::setRandomSeed(std::nullopt);
        ScreenTest::TearDown();
    }

    // The scene's table, special list, atlas (every object at every spot, plus the flying
    // copies) and names; `missingFrames` are left out of the atlas. Call before start().
    void writeScene(const std::vector<Position>& positions, const std::string& specialPlist = "",
                    const std::set<std::string>& missingFrames = {}) {
        std::string table;
        std::vector<std::string> frames;
        for (const Position& p : positions) {
            int index = p.id - 1;
            std::string items;
            for (int item : p.items) {
                items += "<integer>" + std::to_string(item) + "</integer>";
                frames.push_back(frame(p.id, item));
                frames.push_back("bg_7_" + std::to_string(item) + ".png");
                itemNames.insert(item);
            }
            table += "<key>" + std::to_string(p.id) + "</key><dict><key>availableItem</key><array>" + items +
                     "</array><key>position</key><string>{" + std::to_string(100 + 300 * (index % 5)) + "," +
                     std::to_string(120 + 140 * (index / 5)) + "}</string><key>zorder</key><integer>" +
                     std::to_string(index % 3) + "</integer></dict>";
        }
        // The special object 1099 at position 3, whose own object is 1003.
        frames.push_back(frame(3, 1099));
        frames.push_back("bg_7_1099.png");
        itemNames.insert(1099);
        std::erase_if(frames, [&](const std::string& f) { return missingFrames.count(f) > 0; });
        writeAtlas("hideAndSeek/HideAndSeek_pic7.plist", frames);
        writePlist("hideAndSeek.plist", "<key>7</key><dict>" + table + "</dict>");
        writePlist("SpecialFindItem.plist",
                   specialPlist.empty() ? "<key>7</key><array><dict><key>posID</key><string>3</string>"
                                          "<key>itemID</key><integer>1099</integer></dict></array>"
                                        : specialPlist);
    }
    void writePlist(const std::string& name, const std::string& body) {
        game.writeData(name, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" +
                                 body + "</dict></plist>\n");
    }

    // The search for a level with these stars, tips and lock state.
    HideAndSeekScene* start(int star, int tips = 5, int locked = 0, int chapter = kChapter,
                            int level = kLevel) {
        GameManager* manager = GameManager::getInstance();
        manager->serverTime = 1000000;  // a known clock: no time requests
        for (int item : itemNames)
            manager->nameMap[std::to_string(item)] = rv::VariantMap{{"name", "n" + std::to_string(item)}};
        PlayerInfo* profile = PlayerInfo::getInstance();
        if (profile->getLevelMessage(rv::Variant(chapter), rv::Variant(level)).empty())
            profile->openNewChapter(rv::Variant(chapter), 5);
        rv::VariantMap record = profile->getLevelMessage(rv::Variant(chapter), rv::Variant(level));
        record["star"] = rv::Variant(star);
        record["tipsNum"] = rv::Variant(tips);
        record["locked"] = rv::Variant(locked);
        profile->changeChapter(rv::Variant(chapter), rv::Variant(level), record);

        // The old search goes first: it takes its scene's atlas out of the cache when it goes.
        if (layer) {
            layer->removeFromParent();
            layer.reset();
        }
        layer = HideAndSeekScene::createHideAndSeekLayer(chapter, level, kGame);
        if (!layer) return nullptr;
        scene->addChild(layer);
        step();
        return layer.get();
    }

    std::vector<HideAndSeekItemSprite*> items(bool onlyEnabled = false) const {
        std::vector<HideAndSeekItemSprite*> found;
        for (const auto& child : layer->getBackground()->getChildren()) {
            auto* item = dynamic_cast<HideAndSeekItemSprite*>(child.get());
            if (item && (!onlyEnabled || item->getEnabled())) found.push_back(item);
        }
        return found;
    }
    HideAndSeekItemSprite* item(int itemID) const {
        for (HideAndSeekItemSprite* i : items())
            if (i->getTag() == itemID) return i;
        return nullptr;
    }
    std::vector<HideAndSeekItemNameBoard*> boards() const {
        std::vector<HideAndSeekItemNameBoard*> found;
        for (const auto& child : layer->getBottomBar()->getChildren())
            if (auto* board = dynamic_cast<HideAndSeekItemNameBoard*>(child.get())) found.push_back(board);
        return found;
    }
    HideAndSeekItemNameBoard* boardOf(int itemID) const {
        return dynamic_cast<HideAndSeekItemNameBoard*>(layer->getBottomBar()->getChildByTag(itemID + 100));
    }
    std::string counter() const {
        for (const auto& child : layer->getBottomBar()->getChildren())
            if (auto* label = dynamic_cast<rv::Label*>(child.get())) return label->getString();
        return "<none>";
    }
    // The item id of a position chosen to be found.
    int itemAt(const std::string& posID) const {
        return layer->getItemRecords().at(posID).at("itemID").asInt();
    }
    // Where `node`'s centre shows on the screen.
    static rv::Vec2 centreOf(const rv::Node* node) {
        return node->convertToWorldSpace(
            rv::Vec2(node->getContentSize().width / 2, node->getContentSize().height / 2));
    }
    // A point of the picture with no object on it.
    rv::Vec2 emptySpot() const { return layer->getBackground()->convertToWorldSpace(rv::Vec2(260, 200)); }
    // Taps the first object that can be found and waits for its copy to land (after the
    // reveal, for the special one).
    void findOne() {
        std::vector<HideAndSeekItemSprite*> findable = items(true);
        ASSERT_FALSE(findable.empty());
        int found = layer->getFoundCount();
        tap(centreOf(findable.front()));
        for (int frame = 0; frame < 200 && layer->getFoundCount() == found; ++frame) step();
    }
    // A finger drawn from `from` to `to` in ten moves, a frame apart.
    void slide(rv::Vec2 from, rv::Vec2 to) {
        rv::Director* director = rv::Director::getInstance();
        director->handleTouchBegan(0, from);
        for (int i = 1; i <= 10; ++i) {
            director->handleTouchMoved(0, from + (to - from) * (static_cast<float>(i) / 10));
            step();
        }
        director->handleTouchEnded(0, to);
        step();
    }
    SmallGameClearingLayer* resultScreen() const {
        for (const auto& child : layer->getChildren())
            if (auto* clearing = dynamic_cast<SmallGameClearingLayer*>(child.get())) return clearing;
        return nullptr;
    }
    static unsigned effects() { return rv::AudioEngine::getInstance()->getEffectRequestCount(); }
    static std::string lastEffect() { return rv::AudioEngine::getInstance()->getLastEffectPath(); }

    std::set<int> itemNames;
    rv::Ptr<HideAndSeekScene> layer;
};

TEST_F(HideAndSeekSceneTest, TheStarsDecideHowManyObjectsAndBoards) {
    writeScene(grid(20));
    struct Case {
        int star, targets, boards;
        const char* boardFrame;
        std::vector<rv::Vec2> firstBoards;  // where boards 0, 1 and the first of the second row stand
    };
    const Case cases[] = {
        {0, 8, 6, "mark_hintx6.png", {{276, 64}, {500, 64}, {276, 24}}},
        {1, 8, 6, "mark_hintx6.png", {{276, 64}, {500, 64}, {276, 24}}},
        {2, 12, 6, "mark_hintx6.png", {{276, 64}, {500, 64}, {276, 24}}},
        {3, 12, 8, "mark_hintx8.png", {{248, 64}, {416, 64}, {248, 24}}},
        {5, 18, 8, "mark_hintx8.png", {{248, 64}, {416, 64}, {248, 24}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.star);
        ASSERT_TRUE(start(c.star));
        EXPECT_EQ(layer->getTargetCount(), c.targets);
        EXPECT_EQ(counter(), "0/" + std::to_string(c.targets));
        EXPECT_EQ(items().size(), static_cast<size_t>(c.targets));
        EXPECT_EQ(items(true).size(), static_cast<size_t>(c.boards));
        EXPECT_EQ(layer->getBackground()->getChildrenCount(), 20u);  // the rest are plain pictures
        EXPECT_EQ(layer->getItemRecords().size(), static_cast<size_t>(c.targets));
        // The objects beyond the boards wait switched off, in the order they were chosen.
        ASSERT_EQ(layer->getTargetList().size(), static_cast<size_t>(c.targets - c.boards));
        for (const std::string& waiting : layer->getTargetList())
            EXPECT_FALSE(item(itemAt(waiting))->getEnabled());

        std::vector<HideAndSeekItemNameBoard*> shown = boards();
        ASSERT_EQ(shown.size(), static_cast<size_t>(c.boards));
        std::set<std::pair<float, float>> places;
        for (HideAndSeekItemNameBoard* board : shown) {
            places.insert({board->getPositionX(), board->getPositionY()});
            EXPECT_EQ(board->getSpriteFrame()->getName(), c.boardFrame);
            HideAndSeekItemSprite* named = item(board->getTag() - 100);
            ASSERT_TRUE(named);
            EXPECT_TRUE(named->getEnabled());
            EXPECT_EQ(board->getNameLabel()->getString(), "n" + std::to_string(named->getTag()));
        }
        for (const rv::Vec2& place : c.firstBoards) EXPECT_TRUE(places.count({place.x, place.y})) << place.x;
        // The special object is always among them on a level's first play.
        EXPECT_EQ(itemAt("3"), 1099);
    }
}

TEST_F(HideAndSeekSceneTest, AFinishedLevelPlaysWithoutItsSpecialObject) {
    writeScene(grid(20));
    for (long seed : {1L, 2L, 3L, 4L}) {
        SmallGameUILayer::setRandomSeed(seed);
        ASSERT_TRUE(start(5, 5, -1));
        EXPECT_FALSE(item(1099));
        for (const auto& child : layer->getBackground()->getChildren()) {
            auto* picture = dynamic_cast<rv::Sprite*>(child.get());
            EXPECT_NE(picture->getSpriteFrame()->getName(), frame(3, 1099));
        }
    }
}

TEST_F(HideAndSeekSceneTest, TheSameSeedChoosesTheSameObjects) {
    std::vector<Position> positions = grid(20);
    positions[1].items = {1002, 1022, 1042};  // position 2 shows one of three objects
    writeScene(positions);
    ASSERT_TRUE(start(0, 5, -1));
    std::map<std::string, rv::VariantMap> first = layer->getItemRecords();
    std::vector<std::string> waiting = layer->getTargetList();
    ASSERT_TRUE(start(0, 5, -1));
    EXPECT_EQ(layer->getItemRecords(), first);
    EXPECT_EQ(layer->getTargetList(), waiting);
}

TEST_F(HideAndSeekSceneTest, ATapFindsTheObjectAndItsBoardTurnsToTheNextName) {
    writeScene(grid(20));
    ASSERT_TRUE(start(0));
    EXPECT_EQ(rv::AudioEngine::getInstance()->getBackgroundMusicPath(), "music/bgm_3.mp3");
    HideAndSeekItemSprite* found = items(true).front();
    int foundID = found->getTag();
    HideAndSeekItemNameBoard* board = boardOf(foundID);
    ASSERT_TRUE(board);
    int nextID = itemAt(layer->getTargetList().front());
    HideAndSeekItemSprite* next = item(nextID);
    unsigned before = effects();

    tap(centreOf(found));
    EXPECT_EQ(effects(), before + 1);
    EXPECT_EQ(lastEffect(), "music/bgm_24.mp3");
    EXPECT_EQ(layer->getGameScore(), 100);
    EXPECT_FALSE(item(foundID));
    rv::Ptr<rv::Node> copy;  // held: it removes itself when it lands
    for (const auto& child : layer->getChildren())
        if (child->getLocalZOrder() == 10) copy = child;
    ASSERT_TRUE(copy);
    EXPECT_FLOAT_EQ(copy->getScale(), layer->getScrollView()->getZoomScale() * 1.2f);

    step(20);  // on its way: the board shows its finish mark
    EXPECT_EQ(board->getFinishMark()->getOpacity(), 255);
    EXPECT_EQ(layer->getFoundCount(), 0);
    EXPECT_FALSE(next->getEnabled());

    step(kLanding - 20);
    EXPECT_EQ(layer->getFoundCount(), 1);
    EXPECT_EQ(counter(), "1/8");
    EXPECT_EQ(board->getTag(), nextID + 100);
    EXPECT_TRUE(next->getEnabled());
    EXPECT_EQ(layer->getTargetList().size(), 1u);
    EXPECT_EQ(copy->getParent(), nullptr);
    step(8);  // the first fold of the turn shows the next name
    EXPECT_EQ(board->getNameLabel()->getString(), "n" + std::to_string(nextID));

    // A second find while the combo runs earns the combo's bonus.
    int lastID = itemAt(layer->getTargetList().front());
    tap(centreOf(next));
    EXPECT_EQ(layer->getGameScore(), 300);
    step(kLanding + 60);  // that find lands on the same board and turns it once more
    EXPECT_EQ(board->getNameLabel()->getString(), "n" + std::to_string(lastID));
    EXPECT_FALSE(board->isFlippedY());
    EXPECT_FLOAT_EQ(board->getScaleY(), 1);
}

TEST_F(HideAndSeekSceneTest, TapsAndDragsThatFindNothing) {
    writeScene(grid(20));
    ASSERT_TRUE(start(0));
    HideAndSeekItemSprite* waiting = item(itemAt(layer->getTargetList().front()));
    HideAndSeekItemSprite* findable = items(true).front();
    rv::ScrollView* view = layer->getScrollView();

    unsigned before = effects();
    tap(centreOf(waiting));  // switched off: swallowed without a sound
    EXPECT_EQ(effects(), before);
    EXPECT_EQ(waiting->getParent(), layer->getBackground());

    tap(emptySpot());  // the picture itself clicks
    EXPECT_EQ(effects(), before + 1);
    EXPECT_EQ(lastEffect(), "music/bgm_25.mp3");

    rv::Vec2 offset = view->getContentOffset();
    slide(centreOf(findable), centreOf(findable) + rv::Vec2(-60, -40));  // begins on an object
    EXPECT_EQ(view->getContentOffset(), offset);
    EXPECT_EQ(findable->getParent(), layer->getBackground());

    slide(emptySpot(), emptySpot() + rv::Vec2(-60, -40));  // begins on the picture: it scrolls
    EXPECT_NE(view->getContentOffset(), offset);
    EXPECT_EQ(effects(), before + 1);
    EXPECT_EQ(layer->getGameScore(), 0);
    EXPECT_EQ(layer->getFoundCount(), 0);
}

TEST_F(HideAndSeekSceneTest, TipsCircleOneFindableObjectAtATime) {
    writeScene(grid(20));
    ASSERT_TRUE(start(0, 3));
    for (int tag : {121, 122, 123}) EXPECT_TRUE(layer->getChildByTag(tag)) << tag;
    const rv::Vec2 tipButton(1100, 44);

    tap(tipButton);
    EXPECT_EQ(lastEffect(), "music/bgm_22.mp3");
    EXPECT_EQ(layer->getTipsLeft(), 2);
    EXPECT_FALSE(layer->getChildByTag(123));  // the lamps go out from the right
    EXPECT_TRUE(layer->getChildByTag(122));
    HideAndSeekItemSprite* circled = item(layer->getActiveTip());
    ASSERT_TRUE(circled);
    EXPECT_TRUE(circled->getEnabled());
    ASSERT_EQ(circled->getChildrenCount(), 1u);
    rv::Node* circle = circled->getChildren().front();
    EXPECT_FLOAT_EQ(circle->getScale(), 40.0f / 140);
    EXPECT_EQ(circle->getPosition(), rv::Vec2(20, 20));
    step(90);  // 1.5 s: half of a 180° turn
    EXPECT_NEAR(circle->getRotation(), 90, 2);

    unsigned before = effects();
    tap(tipButton);  // one circle at a time: nothing spent
    EXPECT_EQ(effects(), before);
    EXPECT_EQ(layer->getTipsLeft(), 2);

    int first = layer->getActiveTip();
    tap(centreOf(circled));  // finding the circled object frees the tip
    EXPECT_EQ(layer->getActiveTip(), 0);
    step(kLanding);
    tap(tipButton);
    EXPECT_EQ(layer->getTipsLeft(), 1);
    EXPECT_NE(layer->getActiveTip(), first);
    ASSERT_TRUE(item(layer->getActiveTip()));
    EXPECT_TRUE(item(layer->getActiveTip())->getEnabled());

    ASSERT_TRUE(start(0, 0));  // no tips left: no lamps, the button does nothing
    EXPECT_FALSE(layer->getChildByTag(121));
    before = effects();
    tap(tipButton);
    EXPECT_EQ(effects(), before);
    EXPECT_EQ(layer->getActiveTip(), 0);
}

TEST_F(HideAndSeekSceneTest, ASpecialObjectPausesOnTheRevealBeforeItsFlight) {
    writeScene(grid(6));  // six objects on six boards: the special one is on a board
    ASSERT_TRUE(start(0));
    ASSERT_EQ(layer->getTargetCount(), 6);
    HideAndSeekItemSprite* special = item(1099);
    ASSERT_TRUE(special && special->getEnabled());
    HideAndSeekItemNameBoard* board = boardOf(1099);
    size_t children = layer->getChildrenCount();

    tap(centreOf(special));
    rv::Ptr<rv::Node> copy, mask;  // held: both go away by themselves
    for (const auto& child : layer->getChildren()) {
        if (child->getLocalZOrder() == 10) copy = child;
        if (child->getLocalZOrder() == 9 && dynamic_cast<rv::LayerColor*>(child.get())) mask = child;
    }
    ASSERT_TRUE(copy && mask);
    EXPECT_EQ(layer->getChildrenCount(), children + 3);  // copy, mask and reveal picture

    step(20);  // the copy waits at the centre of the screen
    rv::Rect box = copy->getBoundingBox();
    EXPECT_NEAR(box.getMidX(), 568, 1);
    EXPECT_NEAR(box.getMidY(), 320, 1);
    EXPECT_EQ(lastEffect(), "music/bgm_30.mp3");

    step(80);  // 1.67 s: the board is not marked yet
    EXPECT_EQ(board->getFinishMark()->getOpacity(), 0);
    step(5);  // 1.75 s
    EXPECT_EQ(board->getFinishMark()->getOpacity(), 255);
    EXPECT_EQ(mask->getParent(), layer.get());
    step(7);  // 1.87 s
    EXPECT_EQ(mask->getParent(), layer.get());
    step(4);  // 1.93 s: the reveal is over
    EXPECT_EQ(mask->getParent(), nullptr);
    EXPECT_EQ(layer->getChildrenCount(), children + 1);

    step(30);  // 2.43 s: still flying
    EXPECT_EQ(layer->getFoundCount(), 0);
    step(6);  // 2.53 s: landed
    EXPECT_EQ(layer->getFoundCount(), 1);
}

TEST_F(HideAndSeekSceneTest, FindingEveryObjectOpensTheResultScreen) {
    writeScene(grid(20));
    writePicture("npcEmote/npc_101.png", 300, 840);
    ASSERT_TRUE(start(0, 5, -1));
    int sections = 0;
    rv::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        "passSection", [&](rv::EventCustom*) { ++sections; });
    tap({1100, 44});  // one tip spent: four are left over
    for (int found = 0; found < 8; ++found) {
        SCOPED_TRACE(found);
        EXPECT_FALSE(resultScreen());
        findOne();
        EXPECT_EQ(layer->getFoundCount(), found + 1);
    }
    // With no name left to show, the freed boards turn blank and keep no tag.
    std::vector<HideAndSeekItemNameBoard*> shown = boards();
    ASSERT_EQ(shown.size(), 6u);
    for (HideAndSeekItemNameBoard* board : shown) EXPECT_EQ(board->getTag(), 0);
    step(60);
    for (HideAndSeekItemNameBoard* board : shown) EXPECT_EQ(board->getNameLabel()->getString(), "");

    SmallGameClearingLayer* result = resultScreen();
    rv::Node *shield = nullptr, *dark = nullptr;
    NPCSprite* npc = nullptr;
    for (const auto& child : layer->getChildren()) {
        if (child->getLocalZOrder() == 99) shield = child.get();
        if (child->getLocalZOrder() == 0 && dynamic_cast<rv::LayerColor*>(child.get())) dark = child.get();
        if (auto* character = dynamic_cast<NPCSprite*>(child.get())) npc = character;
    }
    ASSERT_TRUE(result);
    EXPECT_EQ(result->getLocalZOrder(), 100);
    ASSERT_TRUE(shield && dark && npc);
    EXPECT_EQ(dark->getOpacity(), 128);
    EXPECT_EQ(npc->getNPCID(), 101);
    EXPECT_EQ(npc->getPosition(), rv::Vec2(152, -200));
    // Played in well under 8 s (the "basic time" is the number of objects): the full time bonus.
    EXPECT_EQ(result->getTimeBonus(), 2000);
    EXPECT_EQ(result->getHintsBonus(), 4 * 200);
    EXPECT_EQ(result->getTotal(), layer->getGameScore() + 2000 + 800);
    rv::VariantMap record =
        PlayerInfo::getInstance()->getLevelMessage(rv::Variant(kChapter), rv::Variant(kLevel));
    EXPECT_EQ(record["tipsNum"].asInt(), 4);
    EXPECT_EQ(record["totalScore"].asInt(), result->getTotal());

    int time = layer->getGameTime();
    LogCapture logs;
    step(60 * 20);  // the result screen runs its stages; the clock stands still
    EXPECT_EQ(layer->getGameTime(), time);
    EXPECT_EQ(layer->getBottomBar()->getParent(), nullptr);
    for (int tag = 121; tag <= 125; ++tag) EXPECT_FALSE(layer->getChildByTag(tag)) << tag;

    rv::Ptr<HideAndSeekScene> keep = layer;
    layer.reset();
    keep.reset();
    tap({568, 320});  // the result screen's last tap ends the section and the search
    step();
    EXPECT_EQ(sections, 1);
    EXPECT_TRUE(logs.contains("~HideAndSeekScene"));
    EXPECT_FALSE(rv::SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded(
        "hideAndSeek/HideAndSeek_pic7.plist"));
}

TEST_F(HideAndSeekSceneTest, TheResultScreenHooksClearTheBars) {
    writeScene(grid(20));
    ASSERT_TRUE(start(0, 3));
    layer->removeTipsLight();
    layer->hiddenBottomBar();
    step(9);  // 0.15 s: half way down
    EXPECT_NEAR(layer->getBottomBar()->getPositionY(), -44, 2);
    step(12);
    EXPECT_EQ(layer->getBottomBar()->getParent(), nullptr);
    // The right-most lamp goes at 2.5 s, the next ones 0.2 s apart.
    struct Case {
        int frame;  // since the call
        std::vector<int> lit;
    };
    const Case cases[] = {{147, {121, 122, 123}}, {153, {121, 122}}, {165, {121}}, {177, {}}};
    int stepped = 21;
    for (const Case& c : cases) {
        step(c.frame - stepped);
        stepped = c.frame;
        for (int tag = 121; tag <= 123; ++tag) {
            bool lit = std::find(c.lit.begin(), c.lit.end(), tag) != c.lit.end();
            EXPECT_EQ(layer->getChildByTag(tag) != nullptr, lit) << c.frame << " " << tag;
        }
    }
}

TEST_F(HideAndSeekSceneTest, TheGuideShowsOnTheFirstPlayOfChapterOneLevelThree) {
    writeScene(grid(20));
    writePicture("smallGameCommon/w_guide_hideAndSeek.png", 300, 200);
    struct Case {
        int chapter, level, locked;
        bool guide;
    };
    const Case cases[] = {{1, 3, 0, true}, {1, 3, -1, false}, {1, 2, 0, false}, {2, 3, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.chapter) + "-" + std::to_string(c.level) + " " +
                     std::to_string(c.locked));
        ASSERT_TRUE(start(0, 5, c.locked, c.chapter, c.level));
        rv::Ptr<rv::Node> mask;
        for (const auto& child : layer->getChildren())
            if (child->getLocalZOrder() == 100) mask = child;
        EXPECT_EQ(mask != nullptr, c.guide);
        if (!mask) continue;
        step(230);
        EXPECT_EQ(mask->getParent(), layer.get());
        step(15);
        EXPECT_EQ(mask->getParent(), nullptr);
    }
}

TEST_F(HideAndSeekSceneTest, DataWithTooFewObjectsStillGivesAWinnableSearch) {
    std::vector<Position> positions = grid(6);
    positions[3].items.clear();                   // position 4 has nothing to show
    writeScene(positions, "", {frame(5, 1005)});  // and position 5's picture is missing
    LogCapture logs;
    ASSERT_TRUE(start(0));
    EXPECT_TRUE(logs.contains("position 4 of scene 7 has no availableItem"));
    EXPECT_TRUE(logs.contains("has 5 findable positions for 8 objects"));
    EXPECT_TRUE(logs.contains("position 5 dropped from the search"));
    EXPECT_EQ(layer->getTargetCount(), 4);
    EXPECT_EQ(counter(), "0/4");
    EXPECT_EQ(items(true).size(), 4u);
    for (int found = 0; found < 4; ++found) findOne();
    EXPECT_EQ(layer->getFoundCount(), 4);
    EXPECT_TRUE(resultScreen());

    // A scene the table does not have cannot be played at all; the intro ends the section.
    logs.clear();
    EXPECT_FALSE(HideAndSeekScene::createHideAndSeekLayer(kChapter, kLevel, 99));
    EXPECT_TRUE(logs.contains("scene 99 has nothing to find"));
}

TEST_F(HideAndSeekSceneTest, MissingPicturesLeaveAPlayableSearch) {
    // No background, no reveal, no flying copies, no boards, no circle, no finish marks.
    std::set<std::string> copies;
    for (int item = 1001; item <= 1008; ++item) copies.insert("bg_7_" + std::to_string(item) + ".png");
    copies.insert("bg_7_1099.png");
    writeScene(grid(8), "", copies);
    std::filesystem::remove(dataPath() + "hideAndSeek/bg_7.png");
    std::filesystem::remove(dataPath() + "resource/10.png");
    rv::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile("smallGameCommon/smallGameCommon.plist");
    writeAtlas("smallGameCommon/smallGameCommon.plist", {"mark_hint.png"});
    rv::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("smallGameCommon/smallGameCommon.plist");

    ASSERT_TRUE(start(0));
    EXPECT_TRUE(boards().empty());
    EXPECT_EQ(items(true).size(), 6u);
    tap({1100, 44});
    EXPECT_NE(layer->getActiveTip(), 0);
    for (int found = 0; found < 8; ++found) {
        SCOPED_TRACE(found);
        findOne();
        EXPECT_EQ(layer->getFoundCount(), found + 1);
    }
    EXPECT_TRUE(resultScreen());
}

}  // namespace
