#pragma once
#include <cstddef>
#include <vector>

namespace engine {

// Building blocks for sounds synthesised at start-up: a buffer of mono samples at a rate, written
// by adding voices into it, filtered, and scaled to a peak. Everything is deterministic (the noise
// is a hash of the sample index), so a clip is the same on every run.
class Synth {
public:
    explicit Synth(float seconds, int sampleRate = 44100);
    // How many samples a Synth of `seconds` holds, known before it is made.
    static size_t SampleCount(float seconds, int sampleRate = 44100);

    // A note: `frequency` Hz with harmonics 1..n at amplitude 1/k^rolloff, under an envelope of
    // `attack` seconds rising and an exponential decay to 1/1000 at its end.
    Synth& Note(float start, float length, float frequency, float gain, int harmonics = 1, float rolloff = 1.0f,
                float attack = 0.005f);
    // A bell: partials at inharmonic ratios, the higher ones dying first.
    Synth& Bell(float start, float length, float frequency, float gain);
    // A sine sweeping from `from` to `to` Hz over its length, exponentially decaying.
    Synth& Sweep(float start, float length, float from, float to, float gain);
    // White noise through a resonant band-pass whose centre moves from `from` to `to` Hz, shaped
    // by a rise of `attack` seconds and a fall over the rest.
    Synth& Noise(float start, float length, float from, float to, float q, float gain, float attack = 0.005f);

    // Removes what lies below `cutoff` Hz (one-pole high-pass, twice): phone speakers play nothing
    // there, and energy left there only eats headroom.
    Synth& HighPass(float cutoff);
    // Scales the whole buffer so its largest sample is `peak`.
    Synth& Normalize(float peak);

    std::vector<float> samples() const { return samples_; }
    int sampleRate() const { return rate_; }

    // White noise in -1..1 for sample `index` (a hash, no state).
    static float NoiseAt(unsigned index);

private:
    int rate_;
    std::vector<float> samples_;
};

}  // namespace engine
