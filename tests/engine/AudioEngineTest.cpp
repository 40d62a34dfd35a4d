/*
 * Plays a generated tone through the audio engine under three SDL driver settings and checks what
 * comes out. The disk driver writes the sound to a file that the tests read back, an unknown
 * driver name stands for a machine without a device, and the dummy driver lets files load without
 * being heard. The engine is one shared instance, so it is ended before and after each test. The
 * driver is chosen through the environment, which has to be set before the engine next opens its
 * device.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include "LogCapture.h"
#include "TempDir.h"
#include "engine/AudioEngine.h"
#include "engine/FileUtils.h"

using namespace rv;
using namespace std::chrono_literals;

namespace {

// A mono 16-bit WAV of a 440 Hz tone at half scale.
void writeToneWav(const std::string& path, double seconds) {
    const uint32_t rate = 22050;
    const auto samples = static_cast<uint32_t>(rate * seconds);
    std::string bytes;
    // Appends the low `size` bytes of the value, lowest byte first as WAV requires, whatever the
    // host's byte order: 22050 (0x5622) with size 2 gives 0x22, 0x56.
    auto put = [&](uint32_t value, int size) {
        for (int i = 0; i < size; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
    };
    bytes += "RIFF";
    // The RIFF size leaves out its own first eight bytes: 36 header bytes plus two per sample.
    // Half a second is 11025 samples, so 36 + 22050 = 22086.
    put(36 + samples * 2, 4);
    bytes += "WAVEfmt ";
    put(16, 4);
    put(1, 2);  // PCM
    put(1, 2);  // mono
    put(rate, 4);
    // Bytes per second, then bytes per sample frame, then bits per sample. They must agree with
    // the rate and the mono 16-bit format given above.
    put(rate * 2, 4);
    put(2, 2);
    put(16, 2);
    bytes += "data";
    put(samples * 2, 4);
    for (uint32_t i = 0; i < samples; ++i)
        put(static_cast<uint16_t>(static_cast<int16_t>(16000 * std::sin(2 * M_PI * 440 * i / rate))), 2);
    // The temporary stream closes at the end of this statement, so the file is complete when the
    // function returns.
    std::ofstream(path, std::ios::binary) << bytes;
}

// The loudest 16-bit sample the disk driver has written to `path` so far.
int loudestSample(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int loudest = 0;
    // The driver may still be writing, so a last odd byte is left out. An absent or empty file
    // gives 0, which counts as silence.
    for (size_t i = 0; i + 1 < data.size(); i += 2) {
        // Going through uint8_t keeps a byte above 0x7f from spreading its sign into the high
        // byte: 0x80, 0x3e becomes 0x3e80 = 16000.
        auto sample = static_cast<int16_t>(static_cast<uint8_t>(data[i]) | (static_cast<uint8_t>(data[i + 1]) << 8));
        loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
    }
    return loudest;
}

}  // namespace

class AudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        audio.end();
        FileUtils::getInstance()->setSearchPaths({dir.path()});
        writeToneWav(dir.file("tone.wav"), 0.5);
    }
    void TearDown() override {
        audio.end();
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        unsetenv("SDL_DISKAUDIOFILE");
    }

    // Switches to SDL's disk driver, which writes what would be heard to `output`.
    void recordTo(const std::string& output) {
        // SDL picks its driver when audio is initialised, so the engine has to be ended before the
        // variables change.
        audio.end();
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
    }

    // Waits (at most 5 s of real time) for the recording to hold something audible.
    static bool becomesAudible(const std::string& output) {
        for (int i = 0; i < 100; ++i) {
            // Silence measures 0 and the tone peaks at 16000, so 2000 leaves room for the volume
            // and pan settings.
            if (loudestSample(output) > 2000) return true;
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }

    TempDir dir;
    AudioEngine& audio = *AudioEngine::getInstance();
};

TEST_F(AudioEngineTest, EffectsAndMusicReachTheDevice) {
    recordTo(dir.file("effect.raw"));
    EXPECT_NE(audio.playEffect("tone.wav", false, 1.0f, -0.5f, 0.8f), 0u);
    EXPECT_TRUE(becomesAudible(dir.file("effect.raw")));
    // One request, although earlier tests share the engine: ending it in SetUp also has to restart
    // the count.
    EXPECT_EQ(audio.getEffectRequestCount(), 1u);
    EXPECT_EQ(audio.getLastEffectPath(), "tone.wav");

    recordTo(dir.file("music.raw"));
    audio.setBackgroundMusicVolume(0.6f);
    audio.playBackgroundMusic("tone.wav", true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ(audio.getBackgroundMusicPath(), "tone.wav");
    EXPECT_TRUE(becomesAudible(dir.file("music.raw")));
    audio.stopBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ(audio.getBackgroundMusicPath(), "");
}

TEST_F(AudioEngineTest, WithoutADeviceEverythingIsQuietAndLoggedOnce) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    LogCapture capture;
    audio.setBackgroundMusicVolume(0.6f);
    audio.playBackgroundMusic("tone.wav", true);
    EXPECT_EQ(audio.playEffect("tone.wav"), 0u);
    EXPECT_EQ(audio.playEffect("tone.wav", true), 0u);
    audio.pauseAll();
    audio.resumeAll();
    audio.stopAllEffects();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ(capture.count("Audio: no sound device ("), 1);
    // Three requests for sound and several control calls may together leave just the one line
    // about the device.
    EXPECT_EQ(capture.lines().size(), 1u);
    // What the game asked for is still on record for its tests.
    EXPECT_EQ(audio.getBackgroundMusicPath(), "tone.wav");
    EXPECT_EQ(audio.getEffectRequestCount(), 2u);
    audio.stopBackgroundMusic();
    EXPECT_EQ(audio.getBackgroundMusicPath(), "");
}

TEST_F(AudioEngineTest, MissingAndBrokenFilesAreLoggedOncePerFile) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::ofstream(dir.file("broken.wav")) << "this is not a sound";
    LogCapture capture;
    // The second round repeats every failure. Eight failed loads, four per round, must leave three
    // log lines, one per file name.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(audio.playEffect("missing.wav"), 0u);
        EXPECT_EQ(audio.playEffect("broken.wav"), 0u);
        audio.playBackgroundMusic("missing.mp3", true);
        EXPECT_FALSE(audio.isBackgroundMusicPlaying());
        audio.playBackgroundMusic("broken.wav", true);
        EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    }
    EXPECT_EQ(capture.count("Audio: cannot load missing.wav"), 1);
    EXPECT_EQ(capture.count("Audio: cannot load broken.wav"), 1);  // the effect and the track share it
    EXPECT_EQ(capture.count("Audio: cannot load missing.mp3"), 1);
    EXPECT_EQ(capture.lines().size(), 3u);

    // A broken file stops the track that was playing, and good files still play afterwards.
    audio.playBackgroundMusic("tone.wav", true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.playBackgroundMusic("missing.mp3", true);
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    EXPECT_NE(audio.playEffect("tone.wav"), 0u);
}
