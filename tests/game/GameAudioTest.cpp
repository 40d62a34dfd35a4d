/*
 * Checks which requests the game's sound object passes to the engine, and how the saved sound
 * switch holds them back. Each test starts from a fresh game and an ended engine, then compares
 * the engine's recorded paths and counts with the track number the sound object remembers. Those
 * two can differ, and the first test relies on that.
 */
#include <gtest/gtest.h>

#include "FreshGame.h"
#include "GameAudio.h"
#include "OstUserDefault.h"
#include "PlayerInfo.h"
#include "engine/AudioEngine.h"

// What the game asked the sound engine for, read from its request records.
class GameAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The engine is a singleton that outlives each test, and the effect counts below are
        // exact, so records of earlier requests must be gone first.
        engine->end();
        PlayerInfo::getInstance();  // a new profile switches sound on
        audio = GameAudio::getInstance();
    }
    void TearDown() override { engine->end(); }

    // Built before SetUp runs and destroyed after TearDown, so `audio` is fetched from the fresh
    // game and must not be kept beyond the test.
    FreshGame game;
    rv::AudioEngine* engine = rv::AudioEngine::getInstance();
    GameAudio* audio = nullptr;
};

TEST_F(GameAudioTest, TheSameTrackIsNotRestarted) {
    audio->playMusic(2);
    EXPECT_EQ(engine->getBackgroundMusicPath(), "music/bgm_2.mp3");
    EXPECT_FLOAT_EQ(engine->getBackgroundMusicVolume(), 0.6f);
    EXPECT_EQ(audio->getMusicNumber(), 2);

    // Cleared behind the game's back: asking for track 2 again must not start it anew.
    engine->stopBackgroundMusic();
    audio->playMusic(2);
    EXPECT_EQ(engine->getBackgroundMusicPath(), "");

    audio->playMusic(3);
    EXPECT_EQ(engine->getBackgroundMusicPath(), "music/bgm_3.mp3");
    // Stopping through the sound object also resets the remembered number to 0, so the next
    // request for track 3 counts as a new one.
    audio->stopBackMusic();
    EXPECT_EQ(audio->getMusicNumber(), 0);
    EXPECT_EQ(engine->getBackgroundMusicPath(), "");
    audio->playMusic(3);
    EXPECT_EQ(engine->getBackgroundMusicPath(), "music/bgm_3.mp3") << "forgotten after a stop";

    audio->playEffect(22);
    EXPECT_EQ(engine->getEffectRequestCount(), 1u);
    EXPECT_EQ(engine->getLastEffectPath(), "music/bgm_22.mp3");
}

TEST_F(GameAudioTest, SwitchingSoundOffSilencesEverythingAndOnRestartsTrackTwo) {
    audio->playMusic(2);
    audio->switchSound();
    EXPECT_FALSE(OstUserDefault::shared()->loadBool("ismusic"));
    EXPECT_EQ(game.save().backup()["ismusic"], true) << "written at the next flush, not at once";
    EXPECT_EQ(engine->getBackgroundMusicPath(), "");
    EXPECT_EQ(audio->getMusicNumber(), 0);

    // Both requests are dropped while sound is off, and track 3 is not kept for later: switching
    // on again starts track 2.
    audio->playEffect(22);
    audio->playMusic(3);
    EXPECT_EQ(engine->getEffectRequestCount(), 0u);
    EXPECT_EQ(engine->getBackgroundMusicPath(), "");

    audio->switchSound();
    EXPECT_TRUE(OstUserDefault::shared()->loadBool("ismusic"));
    EXPECT_EQ(engine->getEffectRequestCount(), 0u) << "the button's click comes while sound is still off";
    EXPECT_EQ(engine->getBackgroundMusicPath(), "music/bgm_2.mp3");
    EXPECT_EQ(audio->getMusicNumber(), 2);
}
