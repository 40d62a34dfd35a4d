// Sound: one background track and any number of short effects, over SDL2_mixer. Files (MP3,
// WAV, OGG) are found through the FileUtils search paths; decoded effects are kept per file.
//
// The sound device opens on first use. Without one the engine runs silent: it logs one line,
// plays nothing and never fails a call. A file that is missing or unreadable is logged once and
// plays nothing. Main thread only.
//
// What the game asked for (the current track's name, how many effects it started) is recorded
// even when nothing can be heard, so tests check behaviour without listening.
#pragma once

#include <set>
#include <string>
#include <unordered_map>

// SDL2_mixer's sound types, kept out of the game's includes.
struct Mix_Chunk;
struct _Mix_Music;

namespace rv {

class AudioEngine {
public:
    static AudioEngine* getInstance();

    // Stops the current track and starts `path`, looping forever when `loop` (else once).
    void playBackgroundMusic(const std::string& path, bool loop);
    void stopBackgroundMusic();
    // 0 (mute) to 1 (full); kept across tracks and applied to the next device too.
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const { return musicVolume_; }
    // True while a track is really sounding or paused; always false when running silent.
    bool isBackgroundMusicPlaying() const;
    // The name last given to playBackgroundMusic, "" after stopBackgroundMusic or end().
    const std::string& getBackgroundMusicPath() const { return musicPath_; }

    // Plays `path` once (or looping until stopAllEffects). `pan` runs from -1 (left) to 1
    // (right), `gain` from 0 to 1. `pitch` is accepted but ignored: the mixer cannot resample
    // on the fly, and the game only ever asks for 1. Returns an id, or 0 when nothing plays.
    unsigned playEffect(const std::string& path, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f);
    void stopAllEffects();
    // Calls to playEffect since the start or the last end(), whether or not anything was heard.
    unsigned getEffectRequestCount() const { return effectRequests_; }
    const std::string& getLastEffectPath() const { return lastEffectPath_; }

    // Holds or continues the track and every effect where they are.
    void pauseAll();
    void resumeAll();

    // Stops everything, frees every decoded sound and closes the device. The next call opens it
    // again, reading SDL_AUDIODRIVER anew; tests use this to switch drivers. The records above
    // and the once-per-file log memory are cleared too.
    void end();

private:
    AudioEngine() = default;
    // Ends itself at exit, so no decoded sound is left over for the leak checker.
    ~AudioEngine() { end(); }
    enum class Device { Unopened, Open, Silent };

    // Opens the device on first use; false when running silent.
    bool ready();
    // The decoded effect of `path`, or null (logged the first time) when it cannot be loaded.
    Mix_Chunk* effectFor(const std::string& path);
    void reportOnce(const std::string& path, const char* what);
    void freeMusic();

    Device device_ = Device::Unopened;
    _Mix_Music* music_ = nullptr;
    std::string musicPath_;
    float musicVolume_ = 1.0f;
    std::unordered_map<std::string, Mix_Chunk*> effects_;
    std::set<std::string> reported_;
    unsigned effectRequests_ = 0;
    std::string lastEffectPath_;
    unsigned nextEffectId_ = 1;
};

}  // namespace rv
