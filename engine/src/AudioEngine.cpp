/*
 * Plays one background track and overlapping sound effects through SDL_mixer. The first request to
 * play opens the device through ready; without a device the engine stays silent but still records
 * what was asked for. Loaded effects are cached by full path until end, which frees them and lets
 * a later request open the device anew.
 */
#include "engine/AudioEngine.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace rv {

namespace {

// Enough for the overlapping effects of a busy mini-game; a further effect is simply not heard.
constexpr int kEffectChannels = 16;

// Adding a half rounds to the nearest step: 0.3 of 128 is 38.4, plus 0.5 is 38.9, cut to 38.
int mixerVolume(float volume) { return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f); }

}  // namespace

AudioEngine* AudioEngine::getInstance() {
    static AudioEngine instance;
    return &instance;
}

bool AudioEngine::ready() {
    if (device_ != Device::Unopened) return device_ == Device::Open;
    // Set before the attempts, so each failing return below leaves the engine silent and no later
    // call tries again until end resets the state.
    device_ = Device::Silent;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("Audio: no sound device (%s); running silent", SDL_GetError());
        return false;
    }
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log("Audio: no sound device (%s); running silent", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0) log("Audio: no MP3 decoder (%s)", Mix_GetError());
    Mix_AllocateChannels(kEffectChannels);
    // The volume may have been set while no device was open; it takes effect here.
    Mix_VolumeMusic(mixerVolume(musicVolume_));
    device_ = Device::Open;
    return true;
}

void AudioEngine::reportOnce(const std::string& path, const char* what) {
    if (reported_.insert(path).second) log("Audio: cannot load %s (%s)", path.c_str(), what);
}

void AudioEngine::freeMusic() {
    if (!music_) return;
    Mix_HaltMusic();
    Mix_FreeMusic(music_);
    music_ = nullptr;
}

void AudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    musicPath_ = path;
    if (!ready()) return;
    // The old track goes before the new one is looked up, so a missing file leaves silence and not
    // the previous music.
    freeMusic();
    std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    if (full.empty()) {
        reportOnce(path, "no such file");
        return;
    }
    music_ = Mix_LoadMUS(full.c_str());
    if (!music_) {
        reportOnce(path, Mix_GetError());
        return;
    }
    // Mix_PlayMusic counts plays, so once is 1; Mix_PlayChannel in playEffect counts repeats, so
    // once is 0 there.
    if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0) log("Audio: cannot play %s (%s)", path.c_str(), Mix_GetError());
}

void AudioEngine::stopBackgroundMusic() {
    musicPath_.clear();
    freeMusic();
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
    if (device_ == Device::Open) Mix_VolumeMusic(mixerVolume(musicVolume_));
}

bool AudioEngine::isBackgroundMusicPlaying() const {
    // Paused music still counts as playing, since Mix_PlayingMusic ignores pausing.
    return device_ == Device::Open && music_ && Mix_PlayingMusic() != 0;
}

Mix_Chunk* AudioEngine::effectFor(const std::string& path) {
    std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    if (full.empty()) {
        reportOnce(path, "no such file");
        return nullptr;
    }
    auto cached = effects_.find(full);
    // May be null, for a file that failed to load earlier.
    if (cached != effects_.end()) return cached->second;
    Mix_Chunk* chunk = Mix_LoadWAV(full.c_str());
    // A file that cannot be decoded is remembered as such, so it is not decoded again each time.
    if (!chunk) reportOnce(path, Mix_GetError());
    effects_.emplace(full, chunk);
    return chunk;
}

// Returns 0 when no sound was started: no device, no usable file or no free channel. The request
// is counted and its path kept even then.
unsigned AudioEngine::playEffect(const std::string& path, bool loop, float /*pitch*/, float pan, float gain) {
    ++effectRequests_;
    lastEffectPath_ = path;
    if (!ready()) return 0;
    Mix_Chunk* chunk = effectFor(path);
    if (!chunk) return 0;
    int channel = Mix_GroupAvailable(-1);
    if (channel < 0) return 0;
    // Channels are reused, so every effect sets its own gain and panning (255/255 is centred)
    // before it starts.
    Mix_Volume(channel, mixerVolume(gain));
    // Only the side away from the sound is lowered: pan 0.5 gives left 127 and right 255.
    float p = std::clamp(pan, -1.0f, 1.0f);
    auto left = static_cast<Uint8>(255 * std::min(1.0f, 1.0f - p));
    auto right = static_cast<Uint8>(255 * std::min(1.0f, 1.0f + p));
    Mix_SetPanning(channel, left, right);
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) return 0;
    return nextEffectId_++;
}

void AudioEngine::stopAllEffects() {
    if (device_ == Device::Open) Mix_HaltChannel(-1);
}

void AudioEngine::pauseAll() {
    if (device_ != Device::Open) return;
    Mix_PauseMusic();
    Mix_Pause(-1);
}

void AudioEngine::resumeAll() {
    if (device_ != Device::Open) return;
    Mix_ResumeMusic();
    Mix_Resume(-1);
}

void AudioEngine::end() {
    if (device_ == Device::Open) {
        // Playback has to stop before the chunks are freed, and music and chunks must be freed
        // before the mixer closes.
        Mix_HaltChannel(-1);
        freeMusic();
        for (auto& [path, chunk] : effects_)
            if (chunk) Mix_FreeChunk(chunk);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    effects_.clear();
    // The next request to play opens a device again. The music volume is not reset, so ready
    // applies it to that device.
    device_ = Device::Unopened;
    musicPath_.clear();
    reported_.clear();
    effectRequests_ = 0;
    lastEffectPath_.clear();
}

}  // namespace rv
