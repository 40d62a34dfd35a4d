// Movie sections: the animation plays once, its event frames start music and effects, and its
// end moves the level on by one section.
#include <gtest/gtest.h>

#include "LogCapture.h"
#include "MovieStoryLayer.h"
#include "StoryFixture.h"
#include "engine/AnimationFile.h"
#include "engine/AudioEngine.h"
#include "engine/EventDispatcher.h"

namespace {

// The tests step the animation with frames(n) and check what it did through the sectionsPassed
// counter, the audio engine's requests and the captured log.
class MovieStoryLayerTest : public StoryFixture {
protected:
    void SetUp() override {
        StoryFixture::SetUp();
        // The audio engine is a singleton and the tests compare absolute values, such as an effect
        // count of 0 and then 1, so anything left from an earlier test would break them.
        rv::AudioEngine::getInstance()->end();
        // What the level driver does with the broadcast: count one section per passSection.
        rv::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
            "passSection", [this](rv::EventCustom*) { ++sectionsPassed; });
    }

    // Writes "animate_<id>_ipad.csb": one sprite, 60 frames at 60 fps, with these event frames.
    void writeMovie(int id, const std::vector<rv::AnimationFile::EventFrame>& events) {
        rv::AnimationFile movie;
        movie.root.name = "root";
        rv::AnimationFile::NodeDesc hero;
        hero.type = rv::AnimationFile::NodeType::Sprite;
        hero.name = "hero";
        hero.image = "npcEmote/npc_101.png";
        movie.root.children.push_back(hero);
        movie.timeline.frameRate = 60;
        movie.timeline.duration = 60;
        rv::AnimationFile::Track track;
        // The track finds its node by name, so this must equal hero.name above.
        track.node = "hero";
        track.position = {{0, rv::Vec2(0, 300)}, {60, rv::Vec2(600, 300)}};
        movie.timeline.tracks.push_back(track);
        movie.timeline.events = events;
        // The file goes into the first search path, where the layer's lookup by bare file name can
        // find it.
        const std::string dataFolder = rv::FileUtils::getInstance()->getSearchPaths()[0];
        // A fatal gtest assertion needs a void function, so the outcome is reported here and not
        // returned.
        ASSERT_TRUE(movie.write(dataFolder + "animate_" + std::to_string(id) + "_ipad.csb"));
    }

    // The returned pointer keeps the layer alive after it leaves the stage, which lets the tests
    // ask for its parent afterwards. A null layer is passed back without being added.
    rv::Ptr<MovieStoryLayer> start(int id) {
        rv::Ptr<MovieStoryLayer> movie = MovieStoryLayer::createLayer(id);
        if (movie) stage->addChild(movie, 100);
        return movie;
    }

    int sectionsPassed = 0;
};

TEST_F(MovieStoryLayerTest, EventFramesPlaySoundsAndTheLastFrameEndsTheSection) {
    // The number after the underscore picks the file: music_5 becomes music/bgm_5.mp3 and
    // effect_30 becomes music/bgm_30.mp3. The last three events must start no sound: two are of
    // other kinds, and "effect" has no number.
    writeMovie(3, {{10, "music_5"}, {20, "effect_30"}, {25, "flash"}, {30, "shake_2"}, {35, "effect"}});
    LogCapture log;
    rv::Ptr<MovieStoryLayer> movie = start(3);
    ASSERT_TRUE(movie);
    EXPECT_TRUE(log.contains(">>>>>>>60"));
    rv::AudioEngine* audio = rv::AudioEngine::getInstance();

    frames(10);
    EXPECT_EQ(audio->getBackgroundMusicPath(), "music/bgm_5.mp3");
    EXPECT_TRUE(log.contains("index of frame = 10, music_5"));
    EXPECT_EQ(audio->getEffectRequestCount(), 0u);
    frames(10);
    EXPECT_EQ(audio->getEffectRequestCount(), 1u);
    EXPECT_EQ(audio->getLastEffectPath(), "music/bgm_30.mp3");
    // This reaches frame 50, past the events at 25, 30 and 35 but short of the end at 60.
    frames(30);
    EXPECT_TRUE(log.contains("index of frame = 30, shake_2"));
    EXPECT_EQ(audio->getEffectRequestCount(), 1u) << "other kinds and one-part texts do nothing";
    EXPECT_EQ(audio->getBackgroundMusicPath(), "music/bgm_5.mp3");
    EXPECT_EQ(sectionsPassed, 0);
    EXPECT_EQ(movie->getParent(), stage.get());

    // Frame 60 equals the timeline's duration, so the section ends here and the layer leaves the
    // stage.
    frames(10);
    EXPECT_EQ(sectionsPassed, 1);
    EXPECT_EQ(movie->getParent(), nullptr);
    // A second full length would expose a looping movie, which would pass another section.
    frames(60);
    EXPECT_EQ(sectionsPassed, 1) << "exactly one section";
    EXPECT_EQ(audio->getBackgroundMusicPath(), "music/bgm_5.mp3") << "the music plays on";
}

TEST_F(MovieStoryLayerTest, AMovieThatCannotBeLoadedEndsItsSectionOnTheNextFrame) {
    LogCapture log;
    // No file was written for id 9, yet a layer must still come back so that it can end the
    // section itself.
    rv::Ptr<MovieStoryLayer> movie = start(9);
    ASSERT_TRUE(movie);
    EXPECT_EQ(sectionsPassed, 0) << "not while the driver is still starting it";
    EXPECT_TRUE(log.contains("MovieStoryLayer: animate_9_ipad.csb cannot be played"));
    frames(1);
    EXPECT_EQ(sectionsPassed, 1);
    EXPECT_EQ(movie->getParent(), nullptr);
    frames(10);
    EXPECT_EQ(sectionsPassed, 1);
}

}  // namespace
