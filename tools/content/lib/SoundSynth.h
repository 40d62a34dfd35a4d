// Small synthesised sounds for the demo pack: looping music in a few moods and one-shot
// effects, as mono samples from -1 to 1. The same recipe always gives the same samples.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rvc {

constexpr int kSoundRate = 32000;

struct MusicRecipe {
    std::string mood = "calm";  // calm, mystery, tension, battle, title, sad, bright
    double tempo = 96;          // beats per minute
    int root = 57;              // MIDI note of the key's tonic
    int bars = 8;
    uint64_t seed = 1;
};

struct EffectRecipe {
    std::string kind = "click";  // see knownEffectKinds()
    double pitch = 1.0;          // multiplies the kind's own frequencies
    double length = 1.0;         // multiplies the kind's own duration
    uint64_t seed = 1;
};

// Throws ContentError for an unknown mood.
std::vector<float> synthesizeMusic(const MusicRecipe& recipe);
// Throws ContentError for an unknown kind.
std::vector<float> synthesizeEffect(const EffectRecipe& recipe);
const std::vector<std::string>& knownMoods();
const std::vector<std::string>& knownEffectKinds();

}  // namespace rvc
