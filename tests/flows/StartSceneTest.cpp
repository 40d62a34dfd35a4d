// The title screen and the game's start routine as the host runs them.
#include <gtest/gtest.h>

#include "../game/ScreenTestSupport.h"
#include "AppDelegate.h"
#include "GameManager.h"
#include "LogCapture.h"
#include "PlayerInfo.h"
#include "StartScene.h"
#include "engine/AudioEngine.h"
#include "engine/Label.h"
#include "engine/Sprite.h"

namespace {

// Drives the title layer and the app delegate without a window: headless views, touches sent by
// hand and frames stepped on request. The fixture writes the pictures and the sheet before a title
// is made; showTitle puts a title on screen, and the tests then read its children, the music, the
// profile and the log. The AppDelegateTest cases use no fixture and launch the app themselves.
// Director, HTTP client, audio engine and profile are shared singletons, so a test must first set
// or clear what it is going to read.
class StartSceneTest : public ScreenTest {
protected:
    // Ending the audio engine keeps music started by an earlier test from passing as the title's
    // own.
    void SetUp() override {
        ScreenTest::SetUp();
        rv::AudioEngine::getInstance()->end();
        writePicture("startScene/startScene.png", 1136, 640, {30, 40, 80, 255});
        writePicture("startScene/leftPerson.png", 300, 856);
        writePicture("startScene/rightPerson.png", 300, 856);
        writePicture("startScene/centerPerson.png", 400, 600);
        writePicture("startScene/logoLight.png", 500, 200);
        writePicture("startScene/logo.png", 480, 180);
        writeAtlas("common/common.plist", {"btn_confirm.png"});
    }
    // The title made the running scene; its layer.
    StartScene* showTitle() {
        rv::Director::getInstance()->replaceScene(StartScene::createScene());
        // The new scene becomes the running one when a frame is stepped, so the layer can't be
        // read before this.
        step();
        return runningLayer<StartScene>();
    }
    // Gives null when no scene runs, when it has no children, or when its first child is of
    // another type.
    template <typename T>
    static T* runningLayer() {
        rv::Scene* running = rv::Director::getInstance()->getRunningScene();
        if (!running || running->getChildren().empty()) return nullptr;
        return dynamic_cast<T*>(running->getChildren().front().get());
    }
};

}  // namespace

TEST_F(StartSceneTest, PicturesInOrderScaledToTheScreenHeight) {
    struct Case {
        int frameWidth, frameHeight;
        float visibleHeight;
    };
    for (const Case& c : {Case{1136, 640, 640}, Case{1024, 768, 852}}) {
        SCOPED_TRACE(c.visibleHeight);
        view = rv::HeadlessRenderView::create(c.frameWidth, c.frameHeight);
        // The height follows the frame: 768 * 1136 / 1024 = 852. The view must be in place before
        // showTitle, because the layer lays itself out for it.
        view->setDesignResolutionSize(1136, static_cast<float>(c.frameHeight) * 1136 / static_cast<float>(c.frameWidth),
                                      rv::ResolutionPolicy::FIXED_WIDTH);
        rv::Director::getInstance()->setRenderView(view);
        StartScene* title = showTitle();
        ASSERT_NE(title, nullptr);
        // An 856-high figure just fills the screen at this scale: 640 / 856 is about 0.748, 852 /
        // 856 about 0.995.
        const float h = c.visibleHeight, s = h / 856;
        struct Expected {
            const char* file;
            float scale;
            rv::Vec2 anchor, position;
        };
        // The anchors tie the figures to the screen edges at any scale: the left one by its left
        // side, the right one by its right side, the centre one by its foot.
        const Expected pictures[] = {
            {"startScene/startScene.png", 1, {0.5f, 0.5f}, {568, h / 2}},
            {"startScene/leftPerson.png", s, {0, 0.5f}, {0, h / 2}},
            {"startScene/rightPerson.png", s, {1, 0.5f}, {1136, h / 2}},
            {"startScene/centerPerson.png", s, {0.5f, 0}, {568, 0}},
            {"startScene/logoLight.png", 1, {0.5f, 0.5f}, {568, 0.8f * h}},
            {"startScene/logo.png", 1, {0.5f, 0.5f}, {568, 0.8f * h}},
        };
        const auto& children = title->getChildren();
        // Has to stop the test, since the children are indexed below without another check.
        ASSERT_EQ(children.size(), 7u);
        for (size_t i = 0; i < 6; ++i) {
            SCOPED_TRACE(pictures[i].file);
            EXPECT_EQ(children[i]->getDescriptionDetail(), pictures[i].file);
            EXPECT_FLOAT_EQ(children[i]->getScale(), pictures[i].scale);
            EXPECT_EQ(children[i]->getAnchorPoint(), pictures[i].anchor);
            EXPECT_NEAR(children[i]->getPositionX(), pictures[i].position.x, 1e-3);
            EXPECT_NEAR(children[i]->getPositionY(), pictures[i].position.y, 1e-3);
        }
        auto* prompt = dynamic_cast<rv::Label*>(children[6].get());
        ASSERT_NE(prompt, nullptr);
        EXPECT_EQ(prompt->getString(), "点击进入游戏");
        EXPECT_FLOAT_EQ(prompt->getSystemFontSize(), 40);
        EXPECT_NEAR(prompt->getPositionY(), 0.1f * h, 1e-3);
    }
}

// The prompt fades to about half and back, 2 s each way, so readings 120 frames apart alternate
// between 128 and 255.
TEST_F(StartSceneTest, MusicSheetAndTheBlinkingPrompt) {
    StartScene* title = showTitle();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(rv::AudioEngine::getInstance()->getBackgroundMusicPath(), "music/bgm_1.mp3");
    EXPECT_TRUE(rv::SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded("common/common.plist"));
    rv::Node* prompt = title->getChildren().back();
    // showTitle has already stepped one frame; 119 more make 120.
    step(119);  // 2 s after the scene started
    EXPECT_NEAR(prompt->getOpacity(), 128, 2);
    step(120);
    EXPECT_NEAR(prompt->getOpacity(), 255, 2);
    step(120);
    EXPECT_NEAR(prompt->getOpacity(), 128, 2) << "and again, for ever";
}

TEST_F(StartSceneTest, AnyTouchEndStartsTheGameANeverSetUpProfileAsANewOne) {
    struct Case {
        const char* name;
        int totalPower;
        rv::Vec2 from, to;
        int goldAfter;
    };
    // A totalPower of 0 marks a profile never set up, which gets 10 gold and 60 power. 777 is gold
    // that a new game doesn't give, so a reset can't be missed.
    const Case cases[] = {
        {"never set up: new game", 0, {500, 300}, {500, 300}, 10},
        {"set up: kept", 45, {500, 300}, {500, 300}, 777},
        {"a drag off the screen", 45, {100, 100}, {1200, 700}, 777},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerInfo* profile = PlayerInfo::getInstance();
        // The cases share one profile, so both fields are written anew each time.
        profile->totalPower = rv::Variant(c.totalPower);
        profile->gold = rv::Variant(777);
        ASSERT_NE(showTitle(), nullptr);
        drag(c.from, c.to);
        // Read before the step that shows the map: the profile must be ready once the touch has
        // been handled.
        EXPECT_EQ(profile->gold.asInt(), c.goldAfter);
        EXPECT_EQ(profile->totalPower.asInt(), c.totalPower == 0 ? 60 : c.totalPower);
        // Opened just before the step, so it catches the title being destroyed as the map replaces
        // it.
        LogCapture log;
        step();
        EXPECT_EQ(runningLayer<rv::Node>()->getClassName(), "MapScene");
        EXPECT_TRUE(log.contains("~StartScene"));
    }
}

TEST(AppDelegateTest, StartsWithTheTitleAndAsksForTimeAgainOnReturn) {
    FreshGame game;
    rv::Director* director = rv::Director::getInstance();
    director->reset();
    rv::HttpClient* client = rv::HttpClient::getInstance();
    client->shutdown();
    AppDelegate app;
    app.initGLContextAttrs();
    const rv::ContextAttributes& attributes = rv::RenderView::getContextAttributes();
    EXPECT_EQ((std::vector<int>{attributes.red, attributes.green, attributes.blue, attributes.alpha,
                                attributes.depth, attributes.stencil}),
              (std::vector<int>{8, 8, 8, 8, 24, 8}));

    // 1080 * 1136 / 1920 gives the design height of 639 expected below.
    rv::Ptr<rv::HeadlessRenderView> view = rv::HeadlessRenderView::create(1920, 1080);
    director->setRenderView(view);
    // An interval the app doesn't use, so 1/60 afterwards proves that the launch set it.
    director->setAnimationInterval(1.0);
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    EXPECT_EQ(view->getDesignResolutionSize(), rv::Size(1136, 639));
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60);
    EXPECT_FALSE(director->isDisplayStats());
    ASSERT_NE(director->getRunningScene(), nullptr);
    EXPECT_EQ(director->getRunningScene()->getChildren().front()->getClassName(), "StartScene");
    size_t pending = client->getPendingCount();
    EXPECT_EQ(pending, 1u) << "the title's first screen asks for the time";

    // No request is answered here, so they add up: 1 in the first background and 2 after the
    // return, then 2 and 3 in the second round.
    for (int round = 1; round <= 2; ++round) {
        app.applicationDidEnterBackground();
        unsigned long frames = director->getTotalFrames();
        director->stepFrame();
        EXPECT_EQ(director->getTotalFrames(), frames) << "no frames in the background";
        EXPECT_EQ(client->getPendingCount(), pending + round - 1);
        app.applicationWillEnterForeground();
        EXPECT_TRUE(director->isAnimating());
        EXPECT_EQ(client->getPendingCount(), pending + round);
    }
    // Leaves the singletons without requests, scene or view for the next test.
    client->shutdown();
    director->reset();
    director->setRenderView(nullptr);
}

// The start routine's design size: 1136 wide, the height following the frame's aspect.
TEST(AppDelegateTest, DesignSizeFollowsTheFrame) {
    struct Case {
        int width, height;
        float designHeight;
    };
    // Height * 1136 / width, for instance 1080 * 1136 / 2340 = 524.3077.
    const Case cases[] = {{1920, 1080, 639}, {2340, 1080, 524.3077f}, {1136, 640, 640}, {1024, 768, 852}};
    for (const Case& c : cases) {
        FreshGame game;
        rv::Director* director = rv::Director::getInstance();
        director->reset();
        director->setRenderView(rv::HeadlessRenderView::create(c.width, c.height));
        AppDelegate app;
        ASSERT_TRUE(app.applicationDidFinishLaunching());
        EXPECT_FLOAT_EQ(director->getVisibleSize().width, 1136) << c.width << "x" << c.height;
        EXPECT_NEAR(director->getVisibleSize().height, c.designHeight, 1e-3) << c.width << "x" << c.height;
        // Width alone decides the scale: 1920 / 1136 is about 1.69.
        EXPECT_FLOAT_EQ(director->getRenderView()->getScale(), c.width / 1136.0f);
        rv::HttpClient::getInstance()->shutdown();
        director->reset();
        director->setRenderView(nullptr);
    }
}
