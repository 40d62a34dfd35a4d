/*
 * Plays one looping track at a time with effects beside it, asking the stored sound setting anew
 * at each start. musicNumber links the methods: playMusic compares against it to leave a running
 * track alone. The stop methods for music clear it, since otherwise the same number could not be
 * started again.
 */
#include "GameAudio.h"

#include <string>

#include "OstUserDefault.h"
#include "engine/AudioEngine.h"

namespace {

constexpr const char* kSoundSetting = "ismusic";
constexpr float kMusicVolume = 0.6f;

GameAudio* instance = nullptr;

std::string soundFile(int number) { return "music/bgm_" + std::to_string(number) + ".mp3"; }

bool soundOn() { return OstUserDefault::shared()->loadBool(kSoundSetting); }

rv::AudioEngine* engine() { return rv::AudioEngine::getInstance(); }

}  // namespace

GameAudio* GameAudio::getInstance() {
    if (!instance) {
        instance = new GameAudio();
        instance->retain();
    }
    return instance;
}

void GameAudio::purge() {
    if (!instance) return;
    instance->release();
    instance = nullptr;
}

void GameAudio::playMusic(int number) {
    if (!soundOn()) return;
    // Comes before the same-track test, so the volume is applied even when the track itself is
    // left alone.
    engine()->setBackgroundMusicVolume(kMusicVolume);
    if (number == musicNumber) return;
    engine()->stopBackgroundMusic();
    engine()->playBackgroundMusic(soundFile(number), true);
    musicNumber = number;
}

void GameAudio::playEffect(int number) {
    if (!soundOn()) return;
    engine()->playEffect(soundFile(number), false, 1.0f, 0.0f, 1.0f);
}

void GameAudio::stopMusic() {
    engine()->stopBackgroundMusic();
    engine()->stopAllEffects();
    musicNumber = 0;
}

void GameAudio::stopBackMusic() {
    engine()->stopBackgroundMusic();
    musicNumber = 0;
}

void GameAudio::pauseMusic() { engine()->pauseAll(); }

void GameAudio::resumeMusic() { engine()->resumeAll(); }

void GameAudio::PreloadMusic() {}

void GameAudio::PreloadSound() {}

void GameAudio::switchSound() {
    OstUserDefault* store = OstUserDefault::shared();
    if (store->loadBool(kSoundSetting)) {
        store->saveBool(kSoundSetting, false);
        // Also clears musicNumber, so track 2 starts from its beginning when the sound is switched
        // on again.
        stopMusic();
        return;
    }
    // Still silent at this point: the setting is off until the next line.
    playEffect(21);
    store->saveBool(kSoundSetting, true);
    playMusic(2);
}
