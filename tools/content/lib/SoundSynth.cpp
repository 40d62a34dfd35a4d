/*
 * Builds music and one-shot effects by adding notes, plucks, bells, noise and sweeps into one
 * buffer of float samples. The add functions share a pattern: they turn a start time into a sample
 * index, mix on top of what is there and stop at the end of the buffer, so a sound that runs too
 * long is cut. The two synthesize functions size the buffer first, mix the parts, then normalize
 * and finally fade the edges. One Random, seeded from the recipe, feeds each build, so the order
 * of the draws is part of the result.
 */
#include "SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "ContentError.h"
#include "Random.h"

namespace rvc {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Equal temperament around note 69 at 440 Hz: twelve notes up doubles the frequency, so note 57
// gives 440 * 2^-1 = 220 Hz.
double midiToHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// The table below fills this by position, so the order of the fields must match the order of the
// numbers there. The loudness values only set the balance between the parts, because the finished
// piece is normalized.
struct Mood {
    std::vector<int> scale;                    // semitones above the root
    // Only the first number of each inner list is read, so no inner list may be empty; the triad
    // is built from it.
    std::vector<std::vector<int>> chords;      // scale degrees of each bar's chord root, cycled
    double pad, pluck, bell, bass, drums;      // loudness of each part, 0 = silent
    double density;                            // share of eighth notes that carry a melody note
};

// Built on first use and kept for the life of the program, so references into it stay valid.
const std::map<std::string, Mood>& moods() {
    static const std::map<std::string, Mood> table = {
        {"title", {{0, 2, 3, 5, 7, 8, 10}, {{0}, {5}, {3}, {4}}, 0.18, 0.16, 0.10, 0.22, 0.10, 0.45}},
        {"calm", {{0, 2, 4, 5, 7, 9, 11}, {{0}, {5}, {3}, {4}}, 0.20, 0.14, 0.08, 0.18, 0.04, 0.35}},
        {"mystery", {{0, 2, 3, 5, 7, 8, 11}, {{0}, {0}, {5}, {4}}, 0.22, 0.05, 0.16, 0.20, 0.05, 0.28}},
        {"tension", {{0, 1, 3, 5, 6, 8, 10}, {{0}, {1}, {0}, {6}}, 0.16, 0.18, 0.00, 0.26, 0.16, 0.55}},
        {"battle", {{0, 2, 3, 5, 7, 8, 10}, {{0}, {6}, {5}, {4}}, 0.10, 0.22, 0.00, 0.30, 0.24, 0.70}},
        {"sad", {{0, 2, 3, 5, 7, 8, 10}, {{0}, {3}, {5}, {4}}, 0.24, 0.00, 0.14, 0.16, 0.00, 0.25}},
        {"bright", {{0, 2, 4, 5, 7, 9, 11}, {{0}, {3}, {4}, {0}}, 0.14, 0.20, 0.12, 0.20, 0.14, 0.60}},
    };
    return table;
}

// Adds a note with an attack/decay envelope; `wave` 0 sine, 1 triangle, 2 soft square.
void addNote(std::vector<float>& out, double start, double duration, double hz, double gain, int wave,
             double attack, double release) {
    size_t from = static_cast<size_t>(start * kSoundRate);
    // The release is added after the duration, so a note sounds longer than its nominal length and
    // overlaps the next one.
    size_t count = static_cast<size_t>((duration + release) * kSoundRate);
    for (size_t i = 0; i < count && from + i < out.size(); ++i) {
        double t = static_cast<double>(i) / kSoundRate;
        // The level rises linearly during the attack, holds at 1 until the duration ends, then
        // decays. At the end of the release it is exp(-1 / 0.3), about 0.036, low enough to stop
        // there.
        double env = t < attack ? t / attack : t < duration ? 1.0 : std::exp(-(t - duration) / (release * 0.3));
        // Keeping only the fraction of the cycle gives 0 to 1, which the triangle formula needs:
        // phase 0 gives -1, 0.5 gives 1.
        double phase = std::fmod(hz * t, 1.0);
        double v;
        if (wave == 0)
            v = std::sin(kTwoPi * phase);
        else if (wave == 1)
            v = 1.0 - 4.0 * std::abs(phase - 0.5);
        else
            v = std::tanh(3.0 * std::sin(kTwoPi * phase)) * 0.7;
        out[from + i] += static_cast<float>(v * env * gain);
    }
}

// A plucked string (Karplus-Strong): bright at the start, mellow as it rings out.
void addPluck(std::vector<float>& out, double start, double hz, double gain, double seconds, Random& random) {
    // One period of the tone in whole samples, rounded down: 440 Hz gives 32000 / 440 = 72. At
    // least 2 are needed so that the averaging has a neighbour and the modulo below never divides
    // by zero.
    int period = std::max(2, static_cast<int>(kSoundRate / hz));
    std::vector<double> line(static_cast<size_t>(period));
    // The string starts as noise, which holds all the harmonics; this takes one random draw per
    // sample of the period, so the pitch decides how far the generator advances.
    for (double& v : line) v = random.range(-1, 1);
    size_t from = static_cast<size_t>(start * kSoundRate);
    size_t count = static_cast<size_t>(seconds * kSoundRate);
    for (size_t i = 0; i < count && from + i < out.size(); ++i) {
        size_t k = i % line.size();
        double v = line[k];
        // Averaging with the next sample damps high harmonics faster than low ones at each pass
        // around the line, and 0.996 makes the whole tone die away.
        line[k] = 0.5 * (v + line[(k + 1) % line.size()]) * 0.996;
        out[from + i] += static_cast<float>(v * gain);
    }
}

// A bell: a few inharmonic partials with long decays.
void addBell(std::vector<float>& out, double start, double hz, double gain, double seconds) {
    // Each pair is a multiple of the base frequency and its loudness.
    const double partials[][2] = {{1.0, 1.0}, {2.76, 0.45}, {5.4, 0.25}, {8.93, 0.12}};
    size_t from = static_cast<size_t>(start * kSoundRate);
    size_t count = static_cast<size_t>(seconds * kSoundRate);
    for (size_t i = 0; i < count && from + i < out.size(); ++i) {
        double t = static_cast<double>(i) / kSoundRate;
        double v = 0;
        // The decay rate grows with the multiple, so the high partials vanish first and the base
        // tone rings longest.
        for (const auto& p : partials) v += p[1] * std::sin(kTwoPi * hz * p[0] * t) * std::exp(-t * 2.2 * p[0]);
        // The ramp reaches full level after 1/400 s, which is 80 samples, to soften the strike.
        out[from + i] += static_cast<float>(v * gain * std::min(1.0, t * 400));
    }
}

// Filtered noise with an exponential decay: hats (bright) and kicks' clicks.
void addNoise(std::vector<float>& out, double start, double seconds, double gain, double brightness, Random& random) {
    size_t from = static_cast<size_t>(start * kSoundRate);
    size_t count = static_cast<size_t>(seconds * kSoundRate);
    double low = 0;
    for (size_t i = 0; i < count && from + i < out.size(); ++i) {
        double t = static_cast<double>(i) / kSoundRate;
        double white = random.range(-1, 1);
        // A one-pole low-pass filter: `low` moves towards the noise by the share `brightness`, so
        // a small value gives a dull rumble.
        low += (white - low) * brightness;
        // Above 0.5 the part the filter left out is used, which keeps the highs. At 0.9 that
        // remainder is a tenth of the gap before the step, so bright noise comes out quiet for its
        // gain.
        double v = brightness > 0.5 ? white - low : low;
        // The time constant is a quarter of the length, so the level is down to exp(-4), about
        // 0.018, at the end.
        out[from + i] += static_cast<float>(v * gain * std::exp(-t / (seconds * 0.25)));
    }
}

// A sine whose pitch drops quickly from 155 Hz towards 45 Hz. The length is fixed at 0.35 s and
// does not follow a recipe's length or pitch.
void addKick(std::vector<float>& out, double start, double gain) {
    size_t from = static_cast<size_t>(start * kSoundRate);
    size_t count = static_cast<size_t>(0.35 * kSoundRate);
    double phase = 0;
    for (size_t i = 0; i < count && from + i < out.size(); ++i) {
        double t = static_cast<double>(i) / kSoundRate;
        double hz = 45 + 110 * std::exp(-t * 30);
        // The phase is summed step by step because the frequency changes; multiplying the current
        // frequency by the time would bend the pitch wrongly.
        phase += hz / kSoundRate;
        out[from + i] += static_cast<float>(std::sin(kTwoPi * phase) * gain * std::exp(-t * 9));
    }
}

// Sweeps a sine from `hz0` to `hz1` (exponentially) over `seconds`.
void addSweep(std::vector<float>& out, double start, double seconds, double hz0, double hz1, double gain, int wave) {
    size_t from = static_cast<size_t>(start * kSoundRate);
    size_t count = static_cast<size_t>(seconds * kSoundRate);
    double phase = 0;
    for (size_t i = 0; i < count && from + i < out.size(); ++i) {
        // Here t is the share of the sweep done, from 0 to just under 1, not seconds.
        double t = static_cast<double>(i) / count;
        // Equal times give equal pitch ratios: from 1800 to 200 Hz the midpoint is 600 Hz, not
        // 1000. Both frequencies must be above zero.
        double hz = hz0 * std::pow(hz1 / hz0, t);
        phase = std::fmod(phase + hz / kSoundRate, 1.0);
        double v = wave == 0 ? std::sin(kTwoPi * phase) : 1.0 - 4.0 * std::abs(phase - 0.5);
        // A rise over the first fortieth of the sweep, then a linear fall that reaches zero at its
        // end.
        double env = std::min(1.0, t * 40) * (1.0 - t);
        out[from + i] += static_cast<float>(v * gain * env);
    }
}

// Scales the samples so that the loudest reaches `peak`. A silent buffer is left alone, since the
// gain would divide by zero.
void normalize(std::vector<float>& samples, float peak) {
    float loudest = 0;
    for (float s : samples) loudest = std::max(loudest, std::abs(s));
    if (loudest <= 0) return;
    float gain = peak / loudest;
    for (float& s : samples) s *= gain;
}

// A short fade at both ends keeps a loop or a one-shot from clicking.
void fadeEdges(std::vector<float>& samples, double seconds) {
    // At most half the samples, so the two fades never overlap in a very short sound.
    size_t n = std::min(samples.size() / 2, static_cast<size_t>(seconds * kSoundRate));
    for (size_t i = 0; i < n; ++i) {
        float g = static_cast<float>(i) / static_cast<float>(n);
        samples[i] *= g;
        samples[samples.size() - 1 - i] *= g;
    }
}

}  // namespace

// Takes the names from the mood table, so a new mood appears here by itself, in alphabetical
// order.
const std::vector<std::string>& knownMoods() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const auto& [name, mood] : moods()) out.push_back(name);
        return out;
    }();
    return names;
}

// Kept by hand: a kind added to the chain in synthesizeEffect must be added here too.
const std::vector<std::string>& knownEffectKinds() {
    static const std::vector<std::string> names = {"click", "chime", "coin", "pop",  "thud",  "sparkle",
                                                   "zap",   "shot",  "hit",  "miss", "whoosh", "fail",
                                                   "type",  "swell", "unlock", "gong", "knock", "rain"};
    return names;
}

std::vector<float> synthesizeMusic(const MusicRecipe& recipe) {
    auto found = moods().find(recipe.mood);
    if (found == moods().end()) throw ContentError("unknown music mood \"" + recipe.mood + "\"");
    const Mood& mood = found->second;
    Random random(recipe.seed);
    // The tempo must be above zero. At 96 beats per minute a beat is 0.625 s and a bar of four
    // beats 2.5 s.
    double beat = 60.0 / recipe.tempo;
    double bar = beat * 4;
    // The extra 1.5 s let the last notes ring out: 8 bars at tempo 96 make 21.5 s, or 688000
    // samples.
    std::vector<float> out(static_cast<size_t>((bar * recipe.bars + 1.5) * kSoundRate), 0.0f);
    // Turns a scale degree into a MIDI note, moving by octaves outside the scale. The division
    // rounds down for negative degrees, so the index stays valid: with 7 steps, degree 9 is step 2
    // one octave up, and degree -1 is step 6 one octave down.
    auto degree = [&](int d) {
        int n = static_cast<int>(mood.scale.size());
        int octave = d >= 0 ? d / n : -((-d + n - 1) / n);
        return recipe.root + mood.scale[static_cast<size_t>(d - octave * n)] + 12 * octave;
    };

    // Degree 7 is the tonic one octave up. The value carries over from bar to bar, so the melody
    // wanders instead of starting afresh.
    int melody = 7;
    for (int b = 0; b < recipe.bars; ++b) {
        double t0 = b * bar;
        int chord = mood.chords[static_cast<size_t>(b) % mood.chords.size()][0];
        // Every second scale degree gives a triad that stays in the key. In calm with root 57,
        // chord 5 uses degrees 5, 7 and 9, which are notes 66, 69 and 73.
        int triad[3] = {degree(chord), degree(chord + 2), degree(chord + 4)};
        if (mood.pad > 0)
            for (int note : triad) addNote(out, t0, bar * 0.95, midiToHz(note), mood.pad / 3, 1, 0.4, 0.8);
        if (mood.bass > 0) {
            for (int q = 0; q < 4; ++q) {
                // The bass plays the chord root an octave down, and a fifth (7 semitones) above
                // that on the third beat.
                int note = triad[0] - 12 + (q == 2 ? 7 : 0);
                addNote(out, t0 + q * beat, beat * 0.8, midiToHz(note), mood.bass, 0, 0.01, 0.1);
            }
        }
        if (mood.drums > 0) {
            for (int e = 0; e < 8; ++e) {
                double t = t0 + e * beat / 2;
                // Kicks fall on the first and third beats. The thresholds below thicken the
                // pattern for louder moods: above 0.12 a longer, duller burst joins the third
                // beat, above 0.2 the hats play on every eighth.
                if (e % 4 == 0) addKick(out, t, mood.drums * 1.6);
                if (e % 2 == 1 || mood.drums > 0.2) addNoise(out, t, 0.06, mood.drums * 0.35, 0.9, random);
                if (e == 4 && mood.drums > 0.12) addNoise(out, t, 0.18, mood.drums * 0.8, 0.3, random);
            }
        }
        for (int e = 0; e < 8; ++e) {
            // A skipped eighth leaves the melody where it was. Adding or removing any random draw
            // in this loop changes all the notes after it for the same seed.
            if (!random.chance(mood.density)) continue;
            melody += random.below(5) - 2;
            // Bounds the walk to a little over one octave, so it can't drift out of range.
            melody = std::clamp(melody, 4, 13);
            // A note on the first eighth jumps to the chord root an octave up, which ties the tune
            // to the harmony. The table's chords run from 0 to 6, so this gives 7 to 13, inside
            // the bounds above.
            if (e == 0) melody = chord + 7;
            double hz = midiToHz(degree(melody));
            double t = t0 + e * beat / 2;
            if (mood.pluck > 0) addPluck(out, t, hz, mood.pluck, beat * 1.5, random);
            if (mood.bell > 0 && (e % 4 == 0)) addBell(out, t, hz * 2, mood.bell, beat * 3);
        }
    }
    // Overlapping parts can sum past 1, so the level is set only once everything is mixed. The
    // fade comes after and can only lower it.
    normalize(out, 0.85f);
    fadeEdges(out, 0.02);
    return out;
}

std::vector<float> synthesizeEffect(const EffectRecipe& recipe) {
    Random random(recipe.seed);
    const double p = recipe.pitch, l = recipe.length;
    // Room for the longest kinds; most short ones cut the buffer afterwards, so that no silence
    // trails behind and the closing fade falls on the new end.
    std::vector<float> out(static_cast<size_t>((1.2 * l + 0.3) * kSoundRate), 0.0f);
    const std::string& k = recipe.kind;
    if (k == "click") {
        addNote(out, 0, 0.02 * l, 1800 * p, 0.6, 0, 0.001, 0.03);
        addNoise(out, 0, 0.03 * l, 0.3, 0.9, random);
        out.resize(static_cast<size_t>((0.12 * l + 0.05) * kSoundRate));
    } else if (k == "chime") {
        addBell(out, 0, 880 * p, 0.6, 1.0 * l);
        addBell(out, 0.08 * l, 1320 * p, 0.4, 0.9 * l);
    } else if (k == "coin") {
        addNote(out, 0, 0.07 * l, 988 * p, 0.5, 2, 0.002, 0.05);
        addNote(out, 0.07 * l, 0.25 * l, 1319 * p, 0.5, 2, 0.002, 0.2);
        out.resize(static_cast<size_t>((0.6 * l) * kSoundRate));
    } else if (k == "pop") {
        addSweep(out, 0, 0.09 * l, 300 * p, 900 * p, 0.8, 0);
        out.resize(static_cast<size_t>((0.2 * l) * kSoundRate));
    } else if (k == "thud") {
        addKick(out, 0, 0.9);
        addNoise(out, 0, 0.12 * l, 0.4, 0.15, random);
        out.resize(static_cast<size_t>((0.45 * l) * kSoundRate));
    } else if (k == "sparkle") {
        // Six overlapping bells that climb from 1400 to 2700 Hz at pitch 1.
        for (int i = 0; i < 6; ++i) addBell(out, i * 0.06 * l, (1400 + 260 * i) * p, 0.25, 0.5 * l);
    } else if (k == "zap") {
        addSweep(out, 0, 0.25 * l, 1800 * p, 200 * p, 0.6, 1);
        addNoise(out, 0, 0.2 * l, 0.2, 0.8, random);
        out.resize(static_cast<size_t>((0.4 * l) * kSoundRate));
    } else if (k == "shot") {
        addSweep(out, 0, 0.3 * l, 700 * p, 120 * p, 0.6, 0);
        addNoise(out, 0, 0.25 * l, 0.5, 0.4, random);
        out.resize(static_cast<size_t>((0.45 * l) * kSoundRate));
    } else if (k == "hit") {
        addKick(out, 0, 0.8);
        addNoise(out, 0, 0.2 * l, 0.7, 0.7, random);
        addSweep(out, 0, 0.15 * l, 500 * p, 150 * p, 0.5, 1);
        out.resize(static_cast<size_t>((0.45 * l) * kSoundRate));
    } else if (k == "miss") {
        addSweep(out, 0, 0.18 * l, 420 * p, 260 * p, 0.45, 1);
        out.resize(static_cast<size_t>((0.3 * l) * kSoundRate));
    } else if (k == "whoosh") {
        size_t n = static_cast<size_t>(0.7 * l * kSoundRate);
        double low = 0;
        for (size_t i = 0; i < n && i < out.size(); ++i) {
            double t = static_cast<double>(i) / n;
            // The filter opens towards the middle and closes again: at pitch 1 the share goes from
            // 0.02 to 0.27 and back. Pitch has no tone to shift here, so it widens the filter
            // instead, and the cap of 0.9 below keeps the share under 1.
            double cut = 0.02 + 0.25 * std::sin(M_PI * t) * p;
            low += (random.range(-1, 1) - low) * std::min(0.9, cut);
            out[i] += static_cast<float>(low * std::sin(M_PI * t) * 1.5);
        }
    } else if (k == "fail") {
        addNote(out, 0, 0.25 * l, 392 * p, 0.4, 2, 0.01, 0.1);
        addNote(out, 0.28 * l, 0.25 * l, 370 * p, 0.4, 2, 0.01, 0.1);
        addNote(out, 0.56 * l, 0.5 * l, 330 * p, 0.4, 2, 0.01, 0.3);
    } else if (k == "type") {
        for (int i = 0; i < 4; ++i) {
            addNoise(out, i * 0.11 * l, 0.025, 0.6, 0.85, random);
            addNote(out, i * 0.11 * l, 0.01, 2400 * p, 0.25, 0, 0.001, 0.02);
        }
        out.resize(static_cast<size_t>((0.5 * l) * kSoundRate));
    } else if (k == "swell") {
        // A major chord with its octave on note 60, which fades in over two thirds of its held
        // time.
        for (int n : {0, 4, 7, 12}) addNote(out, 0, 0.9 * l, midiToHz(60 + n) * p, 0.18, 1, 0.6 * l, 0.3);
    } else if (k == "unlock") {
        addNote(out, 0, 0.05 * l, 600 * p, 0.4, 2, 0.002, 0.03);
        addNoise(out, 0.06 * l, 0.05, 0.5, 0.8, random);
        addBell(out, 0.12 * l, 1047 * p, 0.5, 0.7 * l);
    } else if (k == "gong") {
        // The bell outlasts the buffer once the length passes 1.5, and its tail is then cut.
        addBell(out, 0, 110 * p, 0.8, 1.4 * l);
        addBell(out, 0, 164 * p, 0.4, 1.4 * l);
    } else if (k == "knock") {
        for (int i = 0; i < 3; ++i) {
            addKick(out, i * 0.22 * l, 0.6);
            addNoise(out, i * 0.22 * l, 0.05, 0.4, 0.3, random);
        }
    } else if (k == "rain") {
        for (int i = 0; i < 120; ++i) addNoise(out, random.range(0, 1.1 * l), 0.02, random.range(0.1, 0.4), 0.9, random);
    } else {
        throw ContentError("unknown sound effect kind \"" + k + "\"");
    }
    // Gains inside a kind are therefore only relative to each other; each effect ends up with
    // about the same peak.
    normalize(out, 0.8f);
    fadeEdges(out, 0.005);
    return out;
}

}  // namespace rvc
