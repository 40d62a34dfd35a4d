// The world map driven headless: chapters opened and unlocked with stars, the reveal of a newly
// opened chapter, the sound switch, where the map starts scrolled, and the screens it leads to.
#include <gtest/gtest.h>

#include "GameAudio.h"
#include "LevelScene.h"
#include "MapScene.h"
#include "NavigationFlow.h"
#include "OstClass.h"
#include "OstUserDefault.h"
#include "PhotoAlbumScene.h"
#include "QNMenuItemScale.h"
#include "engine/HeadlessRenderView.h"
#include "engine/MenuItemToggle.h"
#include "engine/ParticleSystem.h"
#include "engine/ProgressTimer.h"

namespace {

// Runs the world map against eleven chapters of eleven levels and checks landmarks, star payments,
// scrolling, sound and the ways out of the map. A test starts the game, opens chapters in the
// profile, sets stars or the new-chapter flag, and then creates the map, so the scene is built
// from a prepared state. Landmarks are found by tag, which is the chapter number, and their price
// label and icon by child tags 11 and 12. Timed waits then follow the animations, and many checks
// sit just before and just after a moment of change. The last test stands apart from the fixture
// and builds the screens with an empty data folder.
class MapSceneFlow : public NavigationFlow {
protected:
    void SetUp() override {
        // The base set-up comes first and the files follow, still before a test calls start(). A
        // test that needs other chapter data can therefore write the table again before starting.
        NavigationFlow::SetUp();
        std::map<int, std::vector<navigation::Level>> chapters;
        for (int c = 1; c <= 11; ++c) chapters[c] = std::vector<navigation::Level>(11);
        navigation::writeChapterDetails(game, chapters);
        for (int c = 1; c <= 11; ++c) navigation::writeSectionList(game, c, 3);
    }

    static std::vector<rv::Node*> landmarks(MapScene* map) {
        // The album button is the same kind of menu item but has tag 0, so the tag keeps it out.
        return findAll(
            map, [](rv::Node* node) { return dynamic_cast<QNMenuItemScale*>(node) && node->getTag() >= 1; });
    }
    static QNMenuItemScale* landmark(MapScene* map, int chapter) {
        for (rv::Node* node : landmarks(map)) {
            // The plain cast is sound because landmarks() has already filtered by this type.
            if (node->getTag() == chapter) return static_cast<QNMenuItemScale*>(node);
        }
        return nullptr;
    }
    static std::string frameOf(const QNMenuItemScale* item) {
        // A null item or one without a picture gives an empty name, so the comparison in the test
        // fails without a null access.
        return item && item->getNormalImage() ? item->getNormalImage()->getDescriptionDetail() : "";
    }
    static std::string priceOf(const rv::Node* landmark) {
        auto* label = dynamic_cast<rv::Label*>(landmark->getChildByTag(11));
        return label ? label->getString() : "<none>";
    }
};

TEST_F(MapSceneFlow, NewProfileOpensChapterOneSavesItAndPulsesItsLandmark) {
    PlayerInfo* profile = start();
    // No chapter was opened beforehand, so it is the map itself that has to create chapter 1.
    MapScene* map = show<MapScene>(MapScene::createScene());
    ASSERT_TRUE(map);

    EXPECT_TRUE(logs.contains(">>>>>>openNewChapter"));
    EXPECT_EQ(profile->getChapterMessage(rv::Variant(1)).size(), 11u);
    nlohmann::ordered_json saved = game.save().backup();
    // The save holds a list of level keys for the chapter and a separate record for each level,
    // with values as text. Level 1 starts open as 0 and the last level locked as 1.
    EXPECT_EQ(saved["chapterMessageMap_1keys"].size(), 11u);
    EXPECT_EQ(saved["chapterMessageMap_1|1"]["locked"], "0");
    EXPECT_EQ(saved["chapterMessageMap_1|11"]["locked"], "1");
    EXPECT_EQ(rv::AudioEngine::getInstance()->getBackgroundMusicPath(), "music/bgm_2.mp3");

    ASSERT_EQ(landmarks(map).size(), 1u);
    QNMenuItemScale* first = landmark(map, 1);
    EXPECT_EQ(frameOf(first), "btn_landmark.png");
    // The comparison is made in world space because the landmark sits inside the scrolled map. It
    // can go through the view's own space because the map rests at offset 0 when chapter 1 is the
    // newest.
    EXPECT_TRUE(worldPosition(first).equals(map->getScrollView()->convertToWorldSpace({96, 133.5f}), 0.01f));
    EXPECT_TRUE(findLabel("第1章"));
    EXPECT_TRUE(findLabel(navigation::caption(1)));
    EXPECT_EQ(first->getChildByTag(11), nullptr) << "an unlocked chapter has no price";
    wait(1);
    // One pulse takes two seconds: up to 1.1 in the first and back to 1.0 in the second.
    EXPECT_NEAR(first->getScale(), 1.1f, 0.01f);
    wait(1);
    EXPECT_NEAR(first->getScale(), 1.0f, 0.01f);

    // The next map finds chapter 1 and neither re-creates nor saves it.
    logs.clear();
    show<MapScene>(MapScene::createScene());
    EXPECT_FALSE(logs.contains(">>>>>>openNewChapter"));
    EXPECT_TRUE(logs.contains("~MapScene"));
    EXPECT_TRUE(rv::SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded("map/map.plist"))
        << "the map that replaced the first still needs its atlas";
}

TEST_F(MapSceneFlow, LockedChapterIsBoughtWithStarsInAFlightOfFive) {
    struct Case {
        int chapter;
        int stars;
        std::vector<std::string> counts;  // the price label after each star; empty: too few stars
    };
    // Each price is tried with exactly enough stars and with one too few. The label drops by a
    // fifth of the price per star: 10 goes down in twos and 15 in threes.
    const Case cases[] = {
        {2, 9, {}},
        {2, 10, {"8", "6", "4", "2", "0"}},
        {5, 15, {"12", "9", "6", "3", "0"}},
        {5, 14, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("chapter " + std::to_string(c.chapter) + ", " + std::to_string(c.stars) + " stars");
        PlayerInfo* profile = start();
        std::vector<int> bought;
        // The chapters before the tested one are bought and the tested one is not; for chapter 5
        // that is 1 to 4. It is thus the newest landmark and still locked.
        for (int b = 1; b < c.chapter; ++b) bought.push_back(b);
        openChapters(c.chapter, bought);
        profile->starNum = rv::Variant(c.stars);
        MapScene* map = show<MapScene>(MapScene::createScene());
        ASSERT_TRUE(map);
        QNMenuItemScale* locked = landmark(map, c.chapter);
        ASSERT_TRUE(locked);
        EXPECT_EQ(frameOf(locked), "btn_landmark2.png");
        EXPECT_EQ(priceOf(locked), c.chapter > 3 ? "15" : "10");
        EXPECT_TRUE(locked->getChildByTag(12));

        tap(locked);
        if (c.counts.empty()) {
            EXPECT_TRUE(findLabel("星星不足"));
            EXPECT_TRUE(findLabel("去完成小游戏获得更多的星星吧"));
            // The wait is longer than the 1.7 seconds of a paid flight, so an entry started by
            // mistake would show.
            wait(2);
            EXPECT_EQ(running<MapScene>(), map);
            EXPECT_EQ(profile->starNum.asInt(), c.stars);
            EXPECT_FALSE(OstClass::containsValueVector(profile->chapterUnlockedVec, rv::Variant(c.chapter)));
        } else {
            // Paid at once and saved, before the animation.
            EXPECT_EQ(profile->starNum.asInt(), 0);
            EXPECT_TRUE(OstClass::containsValueVector(profile->chapterUnlockedVec, rv::Variant(c.chapter)));
            EXPECT_EQ(game.save().backup()["starNum"], 0);
            EXPECT_EQ(findClass(map, "LayerColor").size(), 1u) << "the mask";

            rv::Label* price = dynamic_cast<rv::Label*>(locked->getChildByTag(11));
            ASSERT_TRUE(price);
            std::vector<std::string> shown;
            int frames = 2;  // the tap's
            // The loop ends when the level list takes over; the limit of 200 frames ends it if
            // that never happens.
            while (running<MapScene>() == map && frames < 200) {
                step(1);
                ++frames;
                // The switch destroys the map and the price label with it, so the label must not
                // be read after this step.
                if (running<MapScene>() != map) break;
                if (shown.empty() || shown.back() != price->getString()) shown.push_back(price->getString());
            }
            shown.erase(shown.begin());  // the price before the first star lands
            EXPECT_EQ(shown, c.counts);
            // 1.7 seconds are 102 frames, and the tolerance allows about three frames either way.
            EXPECT_NEAR(frames / 60.0, 1.7, 0.05);
            LevelScene* list = running<LevelScene>();
            ASSERT_TRUE(list);
            EXPECT_TRUE(logs.contains("~MapScene"));
            // No other map follows, so the atlas has to be released together with this one.
            EXPECT_FALSE(rv::SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded("map/map.plist"));
        }
        restart();
    }
}

TEST_F(MapSceneFlow, StarFlightLandsBelowTheLandmarkAndFadesThePrice) {
    PlayerInfo* profile = start();
    openChapters(2, {1});
    profile->starNum = rv::Variant(12);
    MapScene* map = show<MapScene>(MapScene::createScene());
    QNMenuItemScale* locked = landmark(map, 2);
    ASSERT_TRUE(locked);
    // The landing point is taken before the tap starts anything moving: 75 below the landmark, in
    // world space.
    const rv::Vec2 target = worldPosition(locked) - rv::Vec2(0, 75);
    tap(locked);
    // The price of 10 is taken from 12 at once, before a star has landed.
    EXPECT_EQ(profile->starNum.asInt(), 2);
    // Held here, so that they can be looked at after they have left the map.
    std::vector<rv::Ptr<rv::Node>> stars;
    // Local z-order 101 marks the flying stars, in the order in which they set off.
    for (rv::Node* star : findAll(map, [](rv::Node* node) { return node->getLocalZOrder() == 101; })) {
        stars.emplace_back(star);
    }
    ASSERT_EQ(stars.size(), 5u);
    EXPECT_TRUE(stars[4]->getPosition().equals({655, 610})) << "the last one still waits";
    EXPECT_FALSE(stars[4]->isVisible());
    // After 0.72 seconds the first star has landed and left the map, while the fifth is only shown
    // during the next tenth. The flights are staggered and overlap.
    wait(0.72);
    EXPECT_TRUE(stars[0]->getPosition().equals(target, 0.5f));
    EXPECT_EQ(stars[0]->getParent(), nullptr) << "landed and gone";
    wait(0.1);
    EXPECT_TRUE(stars[4]->isVisible());
    // The waits now add up to 1.64 seconds, just before the list opens, when price and icon have
    // faded out completely.
    wait(0.82);
    EXPECT_EQ(locked->getChildByTag(11)->getOpacity(), 0);
    EXPECT_EQ(locked->getChildByTag(12)->getOpacity(), 0);
    // The mask keeps the rest of the map from being pressed meanwhile.
    tap(landmark(map, 1));
    EXPECT_EQ(running<MapScene>(), map);
    wait(0.1);
    LevelScene* list = running<LevelScene>();
    ASSERT_TRUE(list);
    // Chapter 2 shows that the flight opened the list; a tap that got through the mask would have
    // opened chapter 1.
    EXPECT_EQ(list->getChapter(), 2);
}

TEST_F(MapSceneFlow, ChapterFourIsOpenWithoutStars) {
    PlayerInfo* profile = start();
    // Chapter 4 is the newest and is left out of the bought ones, yet it must look and act like an
    // open chapter.
    openChapters(4, {1, 2, 3});
    MapScene* map = show<MapScene>(MapScene::createScene());
    QNMenuItemScale* fourth = landmark(map, 4);
    ASSERT_TRUE(fourth);
    EXPECT_EQ(frameOf(fourth), "btn_landmark.png");
    EXPECT_EQ(fourth->getChildByTag(11), nullptr);
    EXPECT_TRUE(findLabel(navigation::caption(4)));
    EXPECT_EQ(fourth->getNumberOfRunningActions(), 1u) << "the newest landmark pulses";

    tap(fourth);
    ASSERT_TRUE(running<LevelScene>());
    EXPECT_EQ(profile->starNum.asInt(), 0);
    // Entering costs nothing and records no purchase, so a free chapter never appears among the
    // unlocked ones.
    EXPECT_FALSE(OstClass::containsValueVector(profile->chapterUnlockedVec, rv::Variant(4)));
}

TEST_F(MapSceneFlow, NewlyOpenedChapterIsRevealedHalfASecondLater) {
    PlayerInfo* profile = start();
    openChapters(3, {1, 2});
    // The flag has to be set before the map is created, because it decides whether the newest
    // chapter is drawn at once or held back.
    GameManager::getInstance()->newChapterOpened = true;
    MapScene* map = show<MapScene>(MapScene::createScene());
    ASSERT_TRUE(map);
    EXPECT_EQ(landmarks(map).size(), 2u) << "drawn up to chapter 2";
    EXPECT_EQ(landmark(map, 2)->getNumberOfRunningActions(), 0u) << "no pulse while a chapter waits";
    EXPECT_EQ(map->getScrollView()->getContentOffset().x, 0) << "chapter 2 lies in the left half";

    // The reveal is bracketed: nothing after 0.45 seconds, done after 0.55. The flag is cleared at
    // the reveal and not when the map is built.
    wait(0.45);
    EXPECT_EQ(landmark(map, 3), nullptr);
    EXPECT_TRUE(GameManager::getInstance()->newChapterOpened);
    wait(0.1);
    EXPECT_FALSE(GameManager::getInstance()->newChapterOpened);
    EXPECT_EQ(rv::AudioEngine::getInstance()->getLastEffectPath(), "music/bgm_23.mp3");
    QNMenuItemScale* third = landmark(map, 3);
    ASSERT_TRUE(third);
    EXPECT_EQ(frameOf(third), "btn_landmark2.png");
    EXPECT_EQ(priceOf(third), "10");
    // The landmark exists from the moment of the reveal but has no size yet; it grows once the
    // path has reached it.
    EXPECT_EQ(third->getScale(), 0);
    auto paths = findClass(map, "ProgressTimer");
    ASSERT_EQ(paths.size(), 1u);
    auto* path = static_cast<rv::ProgressTimer*>(paths[0]);
    EXPECT_TRUE(path->getPosition().equals({383, 256}));
    // A midpoint at x 0 makes the path fill from its left end, towards the new chapter.
    EXPECT_TRUE(path->getMidpoint().equals({0, 0.5f}));
    auto lights = findClass(map, "ParticleSystem");
    ASSERT_EQ(lights.size(), 1u);
    // The light starts at the previous landmark and travels along while the path fills.
    EXPECT_TRUE(lights[0]->getPosition().equals(MapScene::landmarkPosition(2)));

    wait(0.65);
    EXPECT_FLOAT_EQ(path->getPercentage(), 100);
    EXPECT_TRUE(findClass(map, "ParticleSystem").empty()) << "the light is gone once it arrives";
    wait(0.3);
    EXPECT_NEAR(third->getScale(), 1.0f, 0.03f);
    // At least one action is asked for, since the count may differ while growing gives way to
    // pulsing.
    EXPECT_GE(third->getNumberOfRunningActions(), 1u) << "and then pulses";
    (void)profile;

    // Revealed once: the next map draws chapter 3 as a plain locked landmark.
    map = show<MapScene>(MapScene::createScene());
    EXPECT_EQ(landmarks(map).size(), 3u);
    EXPECT_TRUE(findClass(map, "ProgressTimer").empty());
}

TEST_F(MapSceneFlow, LastChapterPathGrowsFromItsRightEnd) {
    start();
    // Chapter 4 is missing from the bought ones because it is open without a purchase.
    openChapters(11, {1, 2, 3, 5, 6, 7, 8, 9, 10});
    GameManager::getInstance()->newChapterOpened = true;
    MapScene* map = show<MapScene>(MapScene::createScene());
    wait(0.55);
    auto paths = findClass(map, "ProgressTimer");
    ASSERT_EQ(paths.size(), 1u);
    // Here the midpoint is at x 1, so this path fills from right to left, unlike the one to
    // chapter 3.
    EXPECT_TRUE(static_cast<rv::ProgressTimer*>(paths[0])->getMidpoint().equals({1, 0.5f}));
    EXPECT_TRUE(landmark(map, 11));
}

TEST_F(MapSceneFlow, StartsCentredOnTheNewestLandmarkOrAtAnEnd) {
    struct Case {
        int newest;
        float offset;
    };
    // Chapter 1 lies in the left half, chapter 6 (x 1039) can be centred, chapter 10 (x 1935)
    // lies in the right half: the map rests at its right end.
    const Case cases[] = {{1, 0}, {6, -471}, {10, -1136}};
    for (const Case& c : cases) {
        SCOPED_TRACE("newest chapter " + std::to_string(c.newest));
        start();
        std::vector<int> bought;
        // Unlike in the purchase test the newest chapter is bought too, so its landmark is open.
        for (int b = 1; b <= c.newest; ++b) bought.push_back(b);
        openChapters(c.newest, bought);
        MapScene* map = show<MapScene>(MapScene::createScene());
        ASSERT_TRUE(map);
        EXPECT_FLOAT_EQ(map->getScrollView()->getContentOffset().x, c.offset);
        ASSERT_TRUE(map->getBackground());
        EXPECT_FLOAT_EQ(map->getBackground()->getPositionX(), c.offset / 2);
        EXPECT_EQ(landmark(map, c.newest)->getNumberOfRunningActions(), 1u);
        restart();
    }
}

TEST_F(MapSceneFlow, BackgroundFollowsTheMapAtHalfSpeed) {
    start();
    openChapters(6, {1, 2, 3, 5, 6});
    MapScene* map = show<MapScene>(MapScene::createScene());
    rv::ScrollView* view = map->getScrollView();
    view->setContentOffset({-700, 0});
    // The background is moved during a frame and not by setting the offset, so a step is needed
    // before looking.
    step(1);
    EXPECT_FLOAT_EQ(map->getBackground()->getPositionX(), -350);
    // Less than a point is not worth moving for.
    view->setContentOffset({-700.5f, 0});
    step(1);
    // Half a point of scrolling leaves the background at -350; following it would have given
    // -350.25.
    EXPECT_FLOAT_EQ(map->getBackground()->getPositionX(), -350);
    EXPECT_FLOAT_EQ(map->getBackground()->getPositionY(), 320);

    // A drag scrolls the map; the landmark it started on is not entered.
    rv::Director* director = rv::Director::getInstance();
    // Taken after the scrolling above, so that the touch starts on the landmark where it now
    // appears.
    const rv::Vec2 from = worldPosition(landmark(map, 6));
    director->handleTouchBegan(0, from);
    // Ten moves of 10 points drag the map 100 to the right, which takes the offset from -700.5 to
    // about -600, above the -650 checked below.
    for (int i = 1; i <= 10; ++i) {
        director->stepFrame();
        director->handleTouchMoved(0, from + rv::Vec2(10.0f * i, 0));
    }
    director->handleTouchEnded(0, from + rv::Vec2(100, 0));
    // Two seconds let the scrolling come to rest before the positions are compared.
    step(120);
    EXPECT_EQ(running<MapScene>(), map);
    EXPECT_GT(view->getContentOffset().x, -650);
    // The tolerance follows from the rule above: the map may be up to a point ahead, which is half
    // a point for the background.
    EXPECT_NEAR(map->getBackground()->getPositionX(), view->getContentOffset().x / 2, 0.5f);
}

TEST_F(MapSceneFlow, SoundSwitchTurnsEverythingOffAndBackOnWithMusicTwo) {
    start();
    MapScene* map = show<MapScene>(MapScene::createScene());
    auto toggles = findClass(map, "MenuItemToggle");
    ASSERT_EQ(toggles.size(), 1u);
    auto* sound = static_cast<rv::MenuItemToggle*>(toggles[0]);
    // Index 0 is the switch in its on state and index 1 is off.
    EXPECT_EQ(sound->getSelectedIndex(), 0u);
    EXPECT_TRUE(worldPosition(sound).equals({1024, 608}));
    rv::AudioEngine* audio = rv::AudioEngine::getInstance();

    tap(sound);
    EXPECT_FALSE(OstUserDefault::shared()->loadBool("ismusic"));
    EXPECT_EQ(sound->getSelectedIndex(), 1u);
    // Switching off does more than mute: the music path is emptied and the music number falls to
    // 0. Switching on therefore has to start music 2 anew.
    EXPECT_EQ(audio->getBackgroundMusicPath(), "");
    EXPECT_EQ(GameAudio::getInstance()->getMusicNumber(), 0);

    tap(sound);
    EXPECT_TRUE(OstUserDefault::shared()->loadBool("ismusic"));
    EXPECT_EQ(sound->getSelectedIndex(), 0u);
    EXPECT_EQ(audio->getBackgroundMusicPath(), "music/bgm_2.mp3");
    EXPECT_EQ(GameAudio::getInstance()->getMusicNumber(), 2);

    // A map built while the sound is off shows the switch off.
    tap(sound);
    map = show<MapScene>(MapScene::createScene());
    EXPECT_EQ(static_cast<rv::MenuItemToggle*>(findClass(map, "MenuItemToggle")[0])->getSelectedIndex(), 1u);
}

TEST_F(MapSceneFlow, AlbumButtonOpensTheAlbum) {
    start();
    MapScene* map = show<MapScene>(MapScene::createScene());
    // Tag 0 tells the album button from the landmarks, which share its class.
    auto album = findAll(
        map, [](rv::Node* node) { return dynamic_cast<QNMenuItemScale*>(node) && node->getTag() == 0; });
    ASSERT_EQ(album.size(), 1u);
    EXPECT_TRUE(worldPosition(album[0]).equals({120, 32}));
    tap(album[0]);
    EXPECT_TRUE(running<PhotoAlbumScene>());
    EXPECT_TRUE(logs.contains("~MapScene"));
}

TEST_F(MapSceneFlow, ChapterRecordsOutOfStepWithTheDataAreRecreated) {
    struct Case {
        int dataLevels;  // levels of chapter 2 in the data; 0: chapter 2 missing from it
        size_t records;  // level records of chapter 2 after its landmark is tapped
        bool progressKept;
    };
    // Equal counts keep the records. Six levels in the data against eleven records make the game
    // create them anew, which loses the progress. A chapter missing from the data gives nothing to
    // compare with, so its records stay and a message is logged.
    const Case cases[] = {{11, 11, true}, {6, 6, false}, {0, 11, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dataLevels) + " levels in the data");
        std::map<int, std::vector<navigation::Level>> chapters = {{1, std::vector<navigation::Level>(11)}};
        if (c.dataLevels > 0) chapters[2] = std::vector<navigation::Level>(c.dataLevels);
        // This replaces the table from the set-up and has to come before start(), which is why the
        // file is written again in each round.
        navigation::writeChapterDetails(game, chapters);
        PlayerInfo* profile = start();
        openChapters(2, {1, 2});
        rv::VariantMap record = profile->getLevelMessage(rv::Variant(2), rv::Variant(1));
        // The finished state serves as a marker: it survives if the records are kept, while a
        // newly created level 1 is open with 0.
        record["locked"] = rv::Variant(-1);
        profile->changeChapter(rv::Variant(2), rv::Variant(1), record);

        MapScene* map = show<MapScene>(MapScene::createScene());
        tap(landmark(map, 2));
        ASSERT_TRUE(running<LevelScene>());
        EXPECT_EQ(profile->getChapterMessage(rv::Variant(2)).size(), c.records);
        const int locked = profile->getLevelMessage(rv::Variant(2), rv::Variant(1))["locked"].asInt();
        EXPECT_EQ(locked, c.progressKept ? -1 : 0);
        EXPECT_EQ(logs.contains("chapter 2 is missing from chapterDetails.plist"), c.dataLevels == 0);
        restart();
    }
}

}  // namespace

namespace {

// Without the fixture, the test has to prepare the director, the view and the clock itself, and
// clear up at the end.
TEST(NavigationWithoutData, ScreensWithoutAnyPictureOrTableStillBuildAndRun) {
    FreshGame game;  // an empty data folder
    rv::Director* director = rv::Director::getInstance();
    director->reset();
    auto view = rv::HeadlessRenderView::create(1136, 640);
    view->setDesignResolutionSize(1136, 640, rv::ResolutionPolicy::FIXED_WIDTH);
    director->setRenderView(view);
    // A known clock keeps the screens from asking the time service.
    GameManager::getInstance()->serverTime = 1000000;
    LogCapture logs;

    director->runWithScene(MapScene::createScene());
    // The scene becomes the running one during a frame, so its children can be examined only after
    // this step.
    director->stepFrame();
    ASSERT_TRUE(dynamic_cast<MapScene*>(director->getRunningScene()->getChildren().front().get()));
    EXPECT_TRUE(logs.contains(">>>>>>openNewChapter"));
    // Drawing is asked for explicitly, so that the drawing code also runs with pictures missing.
    director->drawScene();

    director->replaceScene(LevelScene::createScene(1));
    director->stepFrame();
    auto* list = dynamic_cast<LevelScene*>(director->getRunningScene()->getChildren().front().get());
    ASSERT_TRUE(list);
    // No chapter table means no levels, and the list must still build as an empty row.
    EXPECT_EQ(list->getLevelCount(), 0);
    director->drawScene();
    // A press and release on the empty row, with a frame between them, must pass without a crash;
    // there is no result to check.
    director->handleTouchBegan(0, {148, 320});
    director->stepFrame();
    director->handleTouchEnded(0, {148, 320});
    director->stepFrame();
    // The scenes are dropped while the game and the view still exist, and the view is detached
    // afterwards, which leaves a blank director for the next test.
    director->reset();
    director->setRenderView(nullptr);
}

}  // namespace
