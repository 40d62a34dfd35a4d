// Music and sound effects by number: number n is the file "music/bgm_n.mp3" for both. The store
// setting "ismusic" switches them together; while it is off nothing new starts. Created on first
// use; lives until the process ends. Main thread only.
#pragma once

#include "engine/Ref.h"

class GameAudio : public rv::Ref {
public:
    static GameAudio* getInstance();
    // Drops the singleton and with it the remembered track. Tests only.
    static void purge();

    // Starts track `number` looping at volume 0.6; a track already playing goes on untouched.
    void playMusic(int number);
    // Plays effect `number` once.
    void playEffect(int number);
    // Stops the track and every effect; no track is remembered afterwards.
    void stopMusic();
    // Stops the track only; no track is remembered afterwards.
    void stopBackMusic();
    // Holds or continues the track and every effect.
    void pauseMusic();
    void resumeMusic();
    // Sounds are loaded when first played; these stay for the callers that ask.
    void PreloadMusic();
    void PreloadSound();

    // The sound button: off stops everything; on plays effect 21 and starts track 2. The
    // setting reaches the store file at its next flush.
    void switchSound();

    // The track now playing, 0 when none.
    int getMusicNumber() const { return musicNumber; }

private:
    GameAudio() = default;

    int musicNumber = 0;
};
