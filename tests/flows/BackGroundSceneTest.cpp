// The developer panel on the navigation fixtures: its entries, the number pop-up, what each
// confirm does to the profile and the save, the two checks, and "退出" to the map.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BackGroundScene.h"
#include "EventLayer.h"
#include "MapScene.h"
#include "MovieStoryLayer.h"
#include "NavigationFlow.h"
#include "QNMenuItemScale.h"
#include "RC4Base64.h"
#include "RivtanSettings.h"
#include "engine/EditBox.h"
#include "engine/MenuItemFont.h"
#include "testDocuments.h"

namespace {

// Fixture for the developer panel. SetUp writes the game files, starts a profile and shows the
// panel; the tests then work through entry(), popUp() and enter(), and read the outcome from the
// profile, the save's backup and the captured logs.
class BackGroundSceneTest : public NavigationFlow {
protected:
    void SetUp() override {
        NavigationFlow::SetUp();
        // Purged here and again in TearDown, so that documents from one test do not carry over
        // into the next.
        testDocuments::purge();
        navigation::writeAtlas(game, "common/common.plist",
                               {{"btn_confirm.png", 200, 76, navigation::kAmber},
                                {"btn_cancel.png", 200, 76, navigation::kSlate},
                                {"ban_hp.png", 52, 52, {80, 200, 255, 255}},
                                {"ban_gold.png", 52, 52, {250, 190, 30, 255}},
                                {"ban_star.png", 52, 52, {250, 220, 0, 255}}});
        // Chapter 1 gets 11 levels and chapter 3 gets 4. Chapter 2 is left out, which makes it the
        // chapter in range but without levels that one of the tests below types in.
        navigation::writeChapterDetails(
            game, {{1, std::vector<navigation::Level>(11)}, {3, std::vector<navigation::Level>(4)}});
        // The one script the checker entry finds: a picture action with no picture.
        const std::string script = "1,cgmove,0,,2,,,,\r\n2,fin,0,,,,,,\r\n";
        // The encrypted text comes back as a C buffer that has to be released with free(), hence
        // the explicit deleter in place of the default delete.
        std::unique_ptr<char, decltype(&std::free)> cipher(rc4_base64_encrypt(RIVTAN_CSV_KEY, script.c_str()),
                                                           &std::free);
        game.writeData("csv/100.csv", cipher.get());
        profile = start();
        panel = show<BackGroundScene>(BackGroundScene::createScene());
        // A fatal failure in SetUp keeps gtest from running the test body, so the tests use panel
        // without checking it again.
        ASSERT_TRUE(panel);
    }
    void TearDown() override {
        testDocuments::purge();
        NavigationFlow::TearDown();
    }

    // Finds an entry by type and tag together, because a tag alone may also be carried by other
    // kinds of node. Gives null when nothing matches.
    rv::MenuItemFont* entry(int tag) const {
        auto found = findAll(panel, [&](rv::Node* node) {
            return dynamic_cast<rv::MenuItemFont*>(node) && node->getTag() == tag;
        });
        // The predicate lets through MenuItemFont nodes only, so static_cast is enough here.
        return found.empty() ? nullptr : static_cast<rv::MenuItemFont*>(found.front());
    }
    // Null while no pop-up is open, which is how the tests tell open from closed.
    rv::Node* popUp() const { return panel->getChildByTag(BackGroundScene::kPopLayerTag); }
    // Cancel and confirm, in that order.
    std::vector<rv::Node*> buttons() const { return findClass(popUp(), "QNMenuItemScale"); }

    // A tap whose release is the last thing that happens: what it starts has not run a frame yet.
    static void press(const rv::Node* node) {
        rv::Director* director = rv::Director::getInstance();
        director->handleTouchBegan(0, worldPosition(node));
        // The one frame falls between touch and release. Stepping after the release instead would
        // let an event that ends at once disappear before a test can look at it.
        director->stepFrame();
        director->handleTouchEnded(0, worldPosition(node));
    }
    // Opens entry `tag`'s pop-up, types `text` into its box and confirms.
    void enter(int tag, const std::string& text) {
        tap(entry(tag));
        // An ASSERT in a helper returns from enter() alone: the test is marked as failed, but its
        // body carries on after the call.
        ASSERT_TRUE(popUp());
        ASSERT_TRUE(panel->getEditBox());
        // handleTextInput() is static and names no box, so the text reaches the one being edited.
        // The tap has to start the editing first.
        tap(panel->getEditBox());
        ASSERT_TRUE(panel->getEditBox()->isEditing());
        rv::EditBox::handleTextInput(text.c_str());
        ASSERT_EQ(buttons().size(), 2u);
        press(buttons()[1]);
    }

    PlayerInfo* profile = nullptr;
    BackGroundScene* panel = nullptr;
};

TEST_F(BackGroundSceneTest, ShowsTheTitleTheEightEntriesAndQuit) {
    rv::Label* title = findLabel("我是作弊器呀");
    ASSERT_TRUE(title);
    // Taken from the label itself, since the height of the text depends on the font.
    const float titleY = 640 - title->getContentSize().height;
    EXPECT_EQ(title->getPosition(), rv::Vec2(568, titleY));

    const std::vector<std::string> names = {"事件", "动画",     "金币",     "体力",
                                            "星星", "开启章节", "事件检测", "找东西资源检测"};
    // Five entries to a row on the 1136 × 640 screen: columns start at 0.1 of the width and lie
    // 0.2 apart, rows are at 0.8 and 0.7 of the height. Tag 6 is the second entry of the second
    // row: 0.3 × 1136 = 340.8 and 0.7 × 640 = 448.
    const std::vector<rv::Vec2> places = {{113.6f, 512},  {340.8f, 512}, {568, 512},    {795.2f, 512},
                                          {1022.4f, 512}, {113.6f, 448}, {340.8f, 448}, {568, 448}};
    for (int tag = 0; tag < 8; ++tag) {
        SCOPED_TRACE(names[tag]);
        rv::MenuItemFont* item = entry(tag);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->getString(), names[tag]);
        EXPECT_NEAR(item->getPositionX(), places[tag].x, 0.01);
        EXPECT_NEAR(item->getPositionY(), places[tag].y, 0.01);
    }
    auto quit = findAll(panel, [](rv::Node* node) {
        auto* item = dynamic_cast<rv::MenuItemFont*>(node);
        return item && item->getString() == "退出";
    });
    ASSERT_EQ(quit.size(), 1u);
    // 0.9 × 1136, the column of the fifth entry, at the height of the title.
    EXPECT_NEAR(quit[0]->getPositionX(), 1022.4, 0.01);
    EXPECT_EQ(quit[0]->getPositionY(), titleY);
}

TEST_F(BackGroundSceneTest, ThePopUpAsksForANumberAndBlocksThePanel) {
    tap(entry(BackGroundScene::kGold));
    ASSERT_TRUE(popUp());
    rv::Node* box = popUp()->getChildByTag(BackGroundScene::kPanelTag);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->getPosition(), rv::Vec2(568, 320));
    EXPECT_TRUE(findLabel("金币"));
    rv::EditBox* edit = panel->getEditBox();
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->getContentSize(), rv::Size(400, 60));
    // EXPECT_EQ compares the floats exactly, so the product is written out as 380 * 0.48f; a
    // literal 182.4 could round differently.
    EXPECT_EQ(edit->getPosition(), rv::Vec2(300, 380 * 0.48f));
    EXPECT_EQ(edit->getReturnType(), rv::EditBox::KeyboardReturnType::DONE);

    // Gives the box a placeholder and a text, so that the tap has something to clear: both must be
    // empty once editing starts.
    edit->setPlaceHolder("金币数");
    edit->setText("9");
    tap(edit);
    EXPECT_EQ(edit->getText(), "");
    EXPECT_EQ(edit->getPlaceHolder(), "");
    rv::EditBox::handleTextInput("77");
    rv::EditBox::handleKey(SDLK_RETURN);
    EXPECT_TRUE(logs.contains("return"));

    // The checker entry lies under the pop-up: it must not run.
    tap(entry(BackGroundScene::kCheckEvents));
    // The same tap does log this text when no pop-up is open, as
    // TheCheckEntriesRunAtOnceWithoutAPopUp shows, so its absence means that the pop-up held the
    // tap back.
    EXPECT_FALSE(logs.contains("当前事件id"));

    ASSERT_EQ(buttons().size(), 2u);
    tap(buttons()[0]);
    EXPECT_FALSE(popUp());
    EXPECT_FALSE(panel->getEditBox());
    // 10 is the gold the profile started with; the 77 typed above must not reach it.
    EXPECT_EQ(profile->gold.asInt(), 10);
    EXPECT_FALSE(game.save().backup().contains("gold")) << "cancel saves nothing";
}

// One number typed into one entry: the raw text, the key its value has in the save, and the value
// expected in both the profile and the save.
struct NumberCase {
    int tag;
    const char* typed;
    const char* key;
    int expected;
};

TEST_F(BackGroundSceneTest, GoldPowerAndStarsAreSetAndSaved) {
    // The last case follows a gold of 500, so it shows that text without a leading number sets 0
    // and is not ignored.
    const NumberCase cases[] = {{BackGroundScene::kGold, "500", "gold", 500},
                                {BackGroundScene::kPower, "45", "power", 45},
                                {BackGroundScene::kStars, "12abc", "starNum", 12},
                                {BackGroundScene::kGold, "abc", "gold", 0}};
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.typed);
        // Gold is entered twice. Without clearing, the "tag = 2" logged by the first case would
        // also satisfy the last one.
        logs.clear();
        enter(c.tag, c.typed);
        EXPECT_TRUE(logs.contains("tag = " + std::to_string(c.tag)));
        EXPECT_FALSE(popUp());
        const rv::Variant& field = c.tag == BackGroundScene::kGold    ? profile->gold
                                   : c.tag == BackGroundScene::kPower ? profile->power
                                                                      : profile->starNum;
        EXPECT_EQ(field.asInt(), c.expected);
        EXPECT_EQ(game.save().backup()[c.key], c.expected);
    }
}

// readNumber() is static, so these cases need neither the fixture nor a pop-up.
TEST(BackGroundSceneNumbers, AreReadAsTheirLeadingInteger) {
    EXPECT_EQ(BackGroundScene::readNumber("500"), 500);
    EXPECT_EQ(BackGroundScene::readNumber("12abc"), 12);
    EXPECT_EQ(BackGroundScene::readNumber("abc"), 0);
    EXPECT_EQ(BackGroundScene::readNumber(""), 0);
    // A value too large for an int stops at the largest int and does not wrap around.
    EXPECT_EQ(BackGroundScene::readNumber("99999999999999999999"), 2147483647);
}

TEST_F(BackGroundSceneTest, AChapterAboveElevenOrWithoutLevelsChangesNothing) {
    // Three ways to be refused: 12 is above eleven, "abc" reads as 0, and 2 is in range but has no
    // levels in the chapter details.
    for (const char* typed : {"12", "abc", "2"}) {
        SCOPED_TRACE(typed);
        enter(BackGroundScene::kOpenChapter, typed);
        EXPECT_TRUE(popUp()) << "the pop-up stays open";
        EXPECT_EQ(profile->chapterMessageMap.size(), 0u);
        EXPECT_FALSE(game.save().backup().contains("gold")) << "nothing is saved";
        // Cancel closes the pop-up that the refusal left open, so the next round starts from the
        // bare panel.
        tap(buttons()[0]);
    }
}

TEST_F(BackGroundSceneTest, OpeningAChapterCreatesItsRecordsWithEveryLevelOpen) {
    enter(BackGroundScene::kOpenChapter, "3");
    EXPECT_FALSE(popUp());
    ASSERT_EQ(profile->getChapterMessage(rv::Variant(3)).size(), 4u);
    auto saved = game.save().backup();
    for (int level = 1; level <= 4; ++level) {
        SCOPED_TRACE(level);
        EXPECT_EQ(profile->getLevelMessage(rv::Variant(3), rv::Variant(level))["locked"].asInt(), 0);
        // The save keeps one record per level under "chapterMessageMap_<chapter>|<level>", with
        // the lock as text, whereas the profile is read as a number.
        EXPECT_EQ(saved["chapterMessageMap_3|" + std::to_string(level)]["locked"], "0");
    }
    EXPECT_EQ(profile->chapterUnlockedVec.size(), 1u) << "the map's chapter lock is not touched";
}

TEST_F(BackGroundSceneTest, OpeningAChapterWithRecordsKeepsFinishedLevels) {
    profile->openNewChapter(rv::Variant(3), 4);
    // The values of "locked": -1 is a finished level, 0 an open one and 1 a locked one. Opening
    // the chapter turns 1 into 0 and leaves -1 and 0 as they are.
    const int before[] = {-1, 1, 0, 1};
    for (int level = 1; level <= 4; ++level)
        profile->chapterMessageMap["3"].asValueMapRef()[std::to_string(level)].asValueMapRef()["locked"] =
            rv::Variant(before[level - 1]);
    // Level 2 is one of those that get unlocked, so its stars show that the rest of a changed
    // record survives.
    profile->chapterMessageMap["3"].asValueMapRef()["2"].asValueMapRef()["star"] = rv::Variant(4);

    enter(BackGroundScene::kOpenChapter, "3");
    const int after[] = {-1, 0, 0, 0};
    auto saved = game.save().backup();
    for (int level = 1; level <= 4; ++level) {
        SCOPED_TRACE(level);
        EXPECT_EQ(profile->getLevelMessage(rv::Variant(3), rv::Variant(level))["locked"].asInt(),
                  after[level - 1]);
        EXPECT_EQ(saved["chapterMessageMap_3|" + std::to_string(level)]["locked"],
                  std::to_string(after[level - 1]));
    }
    EXPECT_EQ(profile->getLevelMessage(rv::Variant(3), rv::Variant(2))["star"].asInt(), 4);
}

TEST_F(BackGroundSceneTest, EventsAndAnimationsPlayOnTopOfThePanel) {
    // "abc" reads as event 0, which is not a valid event: the layer is still created, logs the
    // error and ends. enter() stops right after the release, so the layer can be found before it
    // goes.
    enter(BackGroundScene::kEvent, "abc");
    EXPECT_TRUE(logs.contains("EventID有误！！！！！"));
    EXPECT_FALSE(popUp());
    auto events = findClass(panel, "EventLayer");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]->getLocalZOrder(), 100);
    step(2);
    EXPECT_TRUE(findClass(panel, "EventLayer").empty()) << "event 0 ends at once";

    enter(BackGroundScene::kMovie, "7");
    auto movies = findClass(panel, "MovieStoryLayer");
    ASSERT_EQ(movies.size(), 1u);
    EXPECT_EQ(movies[0]->getLocalZOrder(), 100);
    step(2);
    EXPECT_TRUE(findClass(panel, "MovieStoryLayer").empty()) << "a missing animation ends at once";
    // Both layers were children of the panel, so the scene itself has not changed.
    EXPECT_EQ(running<BackGroundScene>(), panel);
}

TEST_F(BackGroundSceneTest, TheCheckEntriesRunAtOnceWithoutAPopUp) {
    tap(entry(BackGroundScene::kCheckEvents));
    // SetUp wrote csv/100.csv as the one script. Its first line moves a picture that no earlier
    // line has shown, which is what the check reports.
    EXPECT_TRUE(logs.contains("**************当前事件id: 100****************"));
    EXPECT_TRUE(logs.contains("1行：当前没有cg"));
    tap(entry(BackGroundScene::kCheckHideAndSeek));
    // Start and end are both looked for, to show that the check ran through.
    EXPECT_TRUE(logs.contains("************find start*************"));
    EXPECT_TRUE(logs.contains("************find end*************"));
    EXPECT_FALSE(popUp());
}

TEST_F(BackGroundSceneTest, QuitGoesToTheWorldMap) {
    auto quit = findAll(panel, [](rv::Node* node) {
        auto* item = dynamic_cast<rv::MenuItemFont*>(node);
        return item && item->getString() == "退出";
    });
    ASSERT_EQ(quit.size(), 1u);
    tap(quit[0]);
    step(1);
    EXPECT_TRUE(running<MapScene>());
    // The destructor's log shows that the panel is gone with the change of scene; panel and the
    // nodes found in it must not be used from here on.
    EXPECT_TRUE(logs.contains("~BackGroundScene"));
}

}  // namespace
