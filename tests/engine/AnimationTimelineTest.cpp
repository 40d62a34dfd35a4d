/*
 * Plays timelines through the Director's frame loop and checks node values, event times and
 * callback behaviour frame by frame. movie() describes a one-box animation; play() writes it,
 * loads tree and timeline back, attaches them to the running scene and starts them. stepTo() then
 * advances the game, while the callbacks append to heard, stamped with gameFrame, so a single list
 * comparison proves both order and timing. The Director, FileUtils and the caches are
 * process-wide, so the fixture resets the Director around each test and empties the caches
 * afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "LogCapture.h"
#include "PictureTestSupport.h"
#include "TempDir.h"
#include "engine/AnimationLoader.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

using namespace rv;
using Ease = AnimationFile::Ease;
using Type = AnimationFile::NodeType;

namespace {

// Sets type and name only; the remaining members keep their defaults, which the tests count on
// when they fill in just what they check.
AnimationFile::NodeDesc nodeDesc(Type type, const std::string& name) {
    AnimationFile::NodeDesc desc;
    desc.type = type;
    desc.name = name;
    return desc;
}

// A 60-frame file: "box" moves, turns, grows, fades in and hides; events out of file order,
// two of them on frame 10 and one on each of frames 0 and 1.
AnimationFile movie(float frameRate = 60) {
    AnimationFile file;
    file.root.name = "root";
    file.root.children = {nodeDesc(Type::Node, "box")};
    file.timeline.frameRate = frameRate;
    // 60 frames last one second at the default rate and two seconds at 30 frames a second.
    file.timeline.duration = 60;
    AnimationFile::Track box;
    box.node = "box";
    // A key's ease shapes the stretch from that key to the next. The box thus moves evenly up to
    // frame 30 and eases in from 30 to 60; the last key has no stretch after it and needs no ease.
    box.position = {{0, Vec2(0, 0), Ease::Linear}, {30, Vec2(300, 600), Ease::EaseIn}, {60, Vec2(600, 0)}};
    box.rotation = {{0, 0, Ease::EaseOut}, {60, 90}};
    box.scale = {{0, Vec2(1, 1), Ease::EaseInOut}, {60, Vec2(3, 5)}};
    box.opacity = {{0, 0, Ease::Constant}, {20, 255}};
    box.visible = {{0, true}, {40, false}};
    file.timeline.tracks = {box};
    // effect_30 stands before flash, and that file order decides which of the two is heard first
    // on frame 10.
    file.timeline.events = {{10, "effect_30"}, {1, "shake_2"}, {0, "music_5"}, {60, "end"}, {10, "flash"}};
    return file;
}

class AnimationTimelineTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance()->reset();
        FileUtils::getInstance()->setSearchPaths({dir.path()});
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override {
        // File names such as fx.plist are looked up in a new directory for each test, so frames
        // and textures cached from this one must not be found by the next.
        Director::getInstance()->reset();
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        TextureCache::getInstance()->removeAllTextures();
    }

    // Writes `file`, builds its tree in the scene the way a movie layer does and plays its
    // timeline from `start`, recording events as "frame:text@gameFrame" and the last frame as
    // "last@gameFrame".
    Ptr<AnimationTimeline> play(const AnimationFile& file, int start = 0, bool loop = false) {
        // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
        // returns a value.
        EXPECT_TRUE(file.write(dir.file("animate_3_ipad.csb")));
        tree = AnimationLoader::createNode("animate_3_ipad.csb");
        scene->addChild(tree);
        Ptr<AnimationTimeline> timeline = AnimationLoader::createTimeline("animate_3_ipad.csb");
        // The timeline goes onto the tree before it starts, since its tracks find their nodes by
        // name there.
        tree->runAction(timeline);
        // Applies the start frame's values at once but leaves its events for the first step. That
        // is why callbacks set afterwards still hear the event on frame 0, stamped @1.
        timeline->gotoFrameAndPlay(start, loop);
        timeline->setFrameEventCallback([this](int frame, const std::string& text) {
            heard.push_back(std::to_string(frame) + ":" + text + "@" + std::to_string(gameFrame));
        });
        timeline->setLastFrameCallback([this] { heard.push_back("last@" + std::to_string(gameFrame)); });
        return timeline;
    }

    // The target is an absolute game frame, not a number of steps; one already reached does
    // nothing.
    void stepTo(int frame) {
        while (gameFrame < frame) {
            // Counted before the step, so callbacks running inside it record the frame being
            // played.
            ++gameFrame;
            Director::getInstance()->stepFrame();
        }
    }

    // Valid only after play() has set tree.
    Node* box() const { return tree->getChildByName("box"); }

    TempDir dir;
    Ptr<Scene> scene;
    Ptr<Node> tree;
    std::vector<std::string> heard;
    int gameFrame = 0;
};

}  // namespace

TEST_F(AnimationTimelineTest, TracksHoldKeyframeValuesAndEaseBetweenThem) {
    // One row of expected values. On frame 15 rotation has t = 0.25, so it is 90 × (1 − 0.75²) =
    // 39.375; scale x is 1 + 2 × (2 × 0.25²) = 1.25. On frame 45 position is halfway through its
    // second stretch, t² = 0.25, giving x = 300 + 300 × 0.25 = 375. The row for frame 90 lies past
    // the end and repeats frame 60, because the last values are held.
    struct Expect {
        int frame;
        Vec2 position;
        float rotation;
        Vec2 scale;
        int opacity;
        bool visible;
    };
    // Position linear to frame 30, then easing in (t²); rotation easing out (1 − (1 − t)²);
    // scale easing in and out; opacity held at 0 until frame 20; visibility stepping at 40.
    const Expect expected[] = {
        {0, {0, 0}, 0, {1, 1}, 0, true},
        {15, {150, 300}, 39.375f, {1.25f, 1.5f}, 0, true},
        {19, {190, 380}, 47.975f, {1.40111f, 1.80222f}, 0, true},
        {20, {200, 400}, 50, {1.44444f, 1.88889f}, 255, true},
        {30, {300, 600}, 67.5f, {2, 3}, 255, true},
        {39, {327, 546}, 78.975f, {2.51f, 4.02f}, 255, true},
        {40, {333.333f, 533.333f}, 80, {2.55556f, 4.11111f}, 255, false},
        {45, {375, 450}, 84.375f, {2.75f, 4.5f}, 255, false},
        {60, {600, 0}, 90, {3, 5}, 255, false},
        {90, {600, 0}, 90, {3, 5}, 255, false},
    };
    play(movie());
    for (const Expect& e : expected) {
        SCOPED_TRACE("frame " + std::to_string(e.frame));
        // Rows must be in rising order, as stepTo can't go back. The first row takes no step and
        // so checks what gotoFrameAndPlay applied by itself.
        stepTo(e.frame);
        // The expected positions are rounded to three decimals and reach 600, hence a wider
        // tolerance than for scale.
        EXPECT_NEAR(box()->getPositionX(), e.position.x, 2e-3f);
        EXPECT_NEAR(box()->getPositionY(), e.position.y, 2e-3f);
        EXPECT_NEAR(box()->getRotation(), e.rotation, 1e-3f);
        EXPECT_NEAR(box()->getScaleX(), e.scale.x, 1e-4f);
        EXPECT_NEAR(box()->getScaleY(), e.scale.y, 1e-4f);
        EXPECT_EQ(box()->getOpacity(), e.opacity);
        EXPECT_EQ(box()->isVisible(), e.visible);
    }
}

TEST_F(AnimationTimelineTest, EventsFireOnTheirFramesInOrderAndOnce) {
    Ptr<AnimationTimeline> timeline = play(movie());
    EXPECT_EQ(timeline->getDuration(), 60);
    EXPECT_TRUE(timeline->isPlaying());
    stepTo(59);
    // At 60 frames a second one game frame is one file frame. The timeline still counts as playing
    // one frame before its end.
    EXPECT_EQ(timeline->getCurrentFrame(), 59);
    EXPECT_TRUE(timeline->isPlaying());
    // Running on to three times the length would expose an event or last-frame call that fired
    // twice.
    stepTo(180);
    EXPECT_EQ(timeline->getCurrentFrame(), 60);
    EXPECT_FALSE(timeline->isPlaying());
    // Events come by frame, not by place in the file. Frames 0 and 1 both fall in the first step,
    // and the event on the final frame comes before the last-frame callback.
    const std::vector<std::string> expected = {"0:music_5@1", "1:shake_2@1", "10:effect_30@10",
                                               "10:flash@10", "60:end@60",   "last@60"};
    EXPECT_EQ(heard, expected);
}

TEST_F(AnimationTimelineTest, ThirtyFramesASecondPlaysAtHalfSpeed) {
    Ptr<AnimationTimeline> timeline = play(movie(30));
    stepTo(15);
    // 15 game frames are 7.5 file frames. The reported frame is rounded down to 7, but the
    // position uses the fraction: 300 × 7.5 / 30 = 75.
    EXPECT_EQ(timeline->getCurrentFrame(), 7);
    EXPECT_TRUE(box()->getPosition().equals(Vec2(75, 150), 2e-3f));  // between file frames
    stepTo(60);
    EXPECT_EQ(timeline->getCurrentFrame(), 30);
    EXPECT_TRUE(box()->getPosition().equals(Vec2(300, 600), 2e-3f));
    stepTo(200);
    // Event frame n fires on game frame 2n, except frame 0, which goes out with the first step.
    const std::vector<std::string> expected = {"0:music_5@1", "1:shake_2@2", "10:effect_30@20",
                                               "10:flash@20", "60:end@120",  "last@120"};
    EXPECT_EQ(heard, expected);
}

TEST_F(AnimationTimelineTest, LoopingRepeatsFromTheStartFrame) {
    // Frame 50 is two thirds into the eased stretch: t² = 4/9, so x = 300 + 300 × 4/9 = 433.333.
    Ptr<AnimationTimeline> timeline = play(movie(), 50, true);
    EXPECT_TRUE(box()->getPosition().equals(Vec2(433.333f, 333.333f), 2e-3f));  // frame 50 at once
    stepTo(10);
    EXPECT_EQ(timeline->getCurrentFrame(), 60);
    // The jump back takes a step of its own, so the end frame is shown for a full game frame
    // before the loop begins again.
    stepTo(11);
    EXPECT_EQ(timeline->getCurrentFrame(), 50);
    EXPECT_TRUE(box()->getPosition().equals(Vec2(433.333f, 333.333f), 2e-3f));
    stepTo(32);
    EXPECT_TRUE(timeline->isPlaying());
    // Frames 50 to 60 are eleven game frames; events before the start frame never fire.
    const std::vector<std::string> expected = {"60:end@10", "last@10",   "60:end@21",
                                               "last@21",   "60:end@32", "last@32"};
    EXPECT_EQ(heard, expected);
}

TEST_F(AnimationTimelineTest, PauseHoldsTheFrameAndPlayingAgainRestarts) {
    Ptr<AnimationTimeline> timeline = play(movie());
    stepTo(10);
    timeline->pause();
    EXPECT_FALSE(timeline->isPlaying());
    // Twenty game frames pass while paused, and the timeline must not catch up on them after
    // resume: ten more steps lead to frame 20.
    stepTo(30);
    EXPECT_EQ(timeline->getCurrentFrame(), 10);
    EXPECT_TRUE(box()->getPosition().equals(Vec2(100, 200), 2e-3f));
    timeline->resume();
    stepTo(40);
    EXPECT_EQ(timeline->getCurrentFrame(), 20);

    // Played again from the last-frame callback: the events come round again.
    timeline->setLastFrameCallback([&] {
        heard.push_back("last@" + std::to_string(gameFrame));
        // The limit allows one restart. The first end, at game frame 80, plays again; the second,
        // at 140, doesn't, and the timeline stops.
        if (gameFrame < 100) timeline->gotoFrameAndPlay(0);
    });
    // Drops what was heard before and just after the pause, so the list below starts at the first
    // ending.
    heard.clear();
    stepTo(200);
    // The restart happens inside the step for game frame 80, yet the event on frame 0 waits for
    // the next one, 81. The later ones are 80 plus their own frame.
    const std::vector<std::string> expected = {"60:end@80",    "last@80",         "0:music_5@81",
                                               "1:shake_2@81", "10:effect_30@90", "10:flash@90",
                                               "60:end@140",   "last@140"};
    EXPECT_EQ(heard, expected);
    EXPECT_FALSE(timeline->isPlaying());
}

// The movie layer goes away in its own callbacks; nothing may run on what was freed.
TEST_F(AnimationTimelineTest, CallbacksMayRemoveTheTree) {
    // Covers removal from the last-frame callback first, then from an event in mid-play.
    for (bool inEvent : {false, true}) {
        SCOPED_TRACE(inEvent ? "from a frame event" : "from the last frame");
        heard.clear();
        // stepTo works with absolute frames, so without this the second pass would take no steps.
        gameFrame = 0;
        Node* layer = nullptr;
        {
            // The local owners go at the closing brace. After that nothing in this function keeps
            // the layer, tree or timeline alive, so removing the layer in a callback can really
            // free them.
            Ptr<Layer> owner = Layer::create();
            layer = owner.get();
            scene->addChild(owner);
            // The description is a temporary that is gone after this statement, so the tree can't
            // depend on it later.
            Ptr<Node> movieTree = AnimationLoader::createNode(movie());
            owner->addChild(movieTree);
            Ptr<AnimationTimeline> timeline = AnimationLoader::createTimeline(movie());
            movieTree->runAction(timeline);
            timeline->gotoFrameAndPlay(0);
            // A plain pointer, because an owning one held by the timeline's own callback would
            // keep the timeline alive in a cycle.
            AnimationTimeline* raw = timeline.get();
            timeline->setFrameEventCallback([this, layer, raw, inEvent](int frame, const std::string& text) {
                heard.push_back(std::to_string(frame) + ":" + text);
                // Frame 10 has two events and the first one removes the layer. The second must
                // then go unheard, both as "flash" and, through the new callback, as "late:flash".
                if (!inEvent || frame != 10) return;
                // Replacing the running callback must not destroy it under our feet.
                raw->setFrameEventCallback(
                    [this](int, const std::string& t) { heard.push_back("late:" + t); });
                layer->removeFromParentAndCleanup(true);
            });
            timeline->setLastFrameCallback([this, layer] {
                heard.push_back("last");
                layer->removeFromParentAndCleanup(true);
            });
        }
        // Goes well past frame 60, so that anything still running would show up in heard.
        stepTo(100);
        EXPECT_EQ(scene->getChildrenCount(), 0u);
        std::vector<std::string> expected = {"0:music_5", "1:shake_2", "10:effect_30"};
        if (!inEvent) expected.insert(expected.end(), {"10:flash", "60:end", "last"});
        EXPECT_EQ(heard, expected);
    }
}

TEST_F(AnimationTimelineTest, TreeIsBuiltFromTheDescription) {
    SDL_Surface* hero = picture::blank(8, 6);
    picture::savePng(hero, dir.file("hero.png"));
    SDL_Surface* sheet = picture::blank(16, 16);
    picture::savePng(sheet, dir.file("fx.png"));
    // Describes one 5 by 4 frame in the corner of the 16 by 16 sheet, so a sprite sized by the
    // whole sheet would be noticed.
    picture::writeText(dir.file("fx.plist"), picture::plist(R"(<key>frames</key><dict>
  <key>star.png</key><dict><key>frame</key><string>{{0,0},{5,4}}</string></dict>
</dict><key>metadata</key><dict><key>textureFileName</key><string>fx.png</string></dict>)"));

    AnimationFile file;
    file.root.name = "root";
    AnimationFile::NodeDesc sprite = nodeDesc(Type::Sprite, "hero");
    sprite.image = "hero.png";
    sprite.tag = 12;
    sprite.position = Vec2(30, 40);
    sprite.anchor = Vec2(0, 1);
    sprite.scale = Vec2(2, 3);
    sprite.rotation = 45;
    sprite.opacity = 100;
    sprite.color = Color3B(1, 2, 3);
    sprite.visible = false;
    sprite.zOrder = 5;
    AnimationFile::NodeDesc star = nodeDesc(Type::Sprite, "star");
    star.frame = "star.png";
    star.atlas = "fx.plist";
    // Its picture doesn't exist. The child and the track below show that such a node still takes
    // part in the tree and the timeline.
    AnimationFile::NodeDesc lost = nodeDesc(Type::Sprite, "lost");
    lost.image = "missing.png";
    lost.position = Vec2(7, 8);
    lost.children = {nodeDesc(Type::Node, "inside")};
    AnimationFile::NodeDesc title = nodeDesc(Type::Label, "title");
    title.text = "第一章";
    file.root.children = {sprite, star, lost, title};
    file.timeline.duration = 10;
    AnimationFile::Track track;
    track.node = "lost";
    track.position = {{0, Vec2(0, 0)}, {10, Vec2(100, 0)}};
    file.timeline.tracks = {track};
    // Writing succeeds with a picture missing; that only comes to light when the tree is built.
    ASSERT_TRUE(file.write(dir.file("animate_4_ipad.csb")));

    LogCapture log;
    AnimationLoader::Loaded loaded = AnimationLoader::load("animate_4_ipad.csb");
    ASSERT_NE(loaded.node, nullptr);
    ASSERT_NE(loaded.timeline, nullptr);
    EXPECT_TRUE(log.contains("Animation: sprite \"lost\": picture missing.png is missing"));

    Node* root = loaded.node.get();
    ASSERT_EQ(root->getChildrenCount(), 4u);
    // The cast gives null for another node type, so the check that follows proves that a Sprite
    // was built and not just a node of that name.
    auto* heroNode = dynamic_cast<Sprite*>(root->getChildByName("hero"));
    ASSERT_NE(heroNode, nullptr);
    // The content size is the picture's own and isn't affected by the scale of 2 and 3.
    EXPECT_EQ(heroNode->getContentSize(), Size(8, 6));
    EXPECT_EQ(heroNode->getTag(), 12);
    EXPECT_EQ(heroNode->getPosition(), Vec2(30, 40));
    EXPECT_EQ(heroNode->getAnchorPoint(), Vec2(0, 1));
    EXPECT_EQ(heroNode->getScaleX(), 2);
    EXPECT_EQ(heroNode->getScaleY(), 3);
    EXPECT_EQ(heroNode->getRotation(), 45);
    EXPECT_EQ(heroNode->getOpacity(), 100);
    EXPECT_EQ(heroNode->getColor(), Color3B(1, 2, 3));
    EXPECT_FALSE(heroNode->isVisible());
    EXPECT_EQ(heroNode->getLocalZOrder(), 5);
    // Not part of the description, but it must be on for the built node.
    EXPECT_TRUE(heroNode->isCascadeOpacityEnabled());

    auto* starNode = dynamic_cast<Sprite*>(root->getChildByName("star"));
    ASSERT_NE(starNode, nullptr);
    EXPECT_EQ(starNode->getContentSize(), Size(5, 4));
    EXPECT_EQ(starNode->getAnchorPoint(), Vec2(0.5f, 0.5f));  // the sprite's own anchor when none is given
    // The test never loads the atlas itself, so building the sprite must have done it.
    EXPECT_TRUE(SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded("fx.plist"));

    Node* lostNode = root->getChildByName("lost");
    ASSERT_NE(lostNode, nullptr);
    // Without a picture the node has no size, but it keeps its place and its children.
    EXPECT_EQ(lostNode->getContentSize(), Size(0, 0));
    EXPECT_EQ(lostNode->getPosition(), Vec2(7, 8));
    EXPECT_NE(lostNode->getChildByName("inside"), nullptr);

    auto* titleNode = dynamic_cast<Label*>(root->getChildByName("title"));
    ASSERT_NE(titleNode, nullptr);
    EXPECT_EQ(titleNode->getString(), "第一章");

    // The stand-in still plays its track.
    scene->addChild(loaded.node);
    // The tree has to be in the running scene for stepTo to reach the timeline through the
    // Director.
    loaded.node->runAction(loaded.timeline);
    loaded.timeline->gotoFrameAndPlay(0);
    stepTo(5);
    // Frame 5 of 10 is halfway from 0 to 100, and the track has replaced the described position of
    // (7, 8).
    EXPECT_TRUE(lostNode->getPosition().equals(Vec2(50, 0), 1e-3f));
}
