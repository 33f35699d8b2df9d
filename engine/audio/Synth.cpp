/*
 * Synthesises sounds by adding voices sample by sample into one float buffer. Note, Bell, Sweep
 * and Noise mix on top of what is there, while HighPass and Normalize rewrite the whole buffer, so
 * they belong after the voices they should affect. Voices that run past the end of the buffer are
 * cut off.
 */
#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr double kTau = 6.283185307179586;

// An envelope: linear rise over `attack`, then exponential fall to -60 dB at `length`.
double Envelope(double t, double length, double attack) {
    if (t < 0.0 || t > length) return 0.0;
    if (t < attack) return t / attack;
    // 6.9 is close to ln 1000, so the value at t = length is about 0.001. The max keeps the
    // divisor above zero when attack equals length.
    return std::exp(-6.9 * (t - attack) / std::max(1e-6, static_cast<double>(length - attack)));
}
}  // namespace

Synth::Synth(float seconds, int sampleRate) : rate_(sampleRate), samples_(SampleCount(seconds, sampleRate), 0.0f) {}

size_t Synth::SampleCount(float seconds, int sampleRate) {
    // The result is at least 1, even for zero or negative seconds.
    return static_cast<size_t>(std::max(1.0f, seconds * static_cast<float>(sampleRate)));
}

float Synth::NoiseAt(unsigned i) {
    i = (i ^ 61u) ^ (i >> 16);
    i *= 9u;
    i ^= i >> 4;
    i *= 0x27d4eb2du;
    i ^= i >> 15;
    // The low 24 bits fit a float exactly; dividing gives 0..2, and the subtraction moves that to
    // -1..1.
    return static_cast<float>(i & 0xFFFFFFu) / static_cast<float>(0x7FFFFF) - 1.0f;
}

Synth& Synth::Note(float start, float length, float frequency, float gain, int harmonics, float rolloff, float attack) {
    // A negative start begins at sample 0 with t already advanced, so the note's beginning is cut
    // off.
    const size_t from = static_cast<size_t>(std::max(0.0f, start) * static_cast<float>(rate_));
    for (size_t i = from; i < samples_.size(); ++i) {
        const double t = static_cast<double>(i) / rate_ - start;
        if (t > length) break;
        double v = 0.0;
        for (int k = 1; k <= harmonics; ++k) {
            // Harmonics close to half the sample rate would alias. At 44100 the limit is 19845 Hz,
            // so a 5000 Hz note keeps three.
            if (frequency * k > rate_ * 0.45) break;
            v += std::sin(kTau * frequency * k * t) / std::pow(static_cast<double>(k), rolloff);
        }
        samples_[i] += static_cast<float>(gain * Envelope(t, length, attack) * v);
    }
    return *this;
}

Synth& Synth::Bell(float start, float length, float frequency, float gain) {
    static constexpr float kRatios[] = {1.0f, 2.0f, 2.76f, 5.40f};
    static constexpr float kGains[] = {1.0f, 0.5f, 0.35f, 0.18f};
    for (int k = 0; k < 4; ++k)
        Note(start, length / (1.0f + k * 0.6f), frequency * kRatios[k], gain * kGains[k], 1, 1, 0.002f);
    return *this;
}

Synth& Synth::Sweep(float start, float length, float from, float to, float gain) {
    const size_t first = static_cast<size_t>(std::max(0.0f, start) * static_cast<float>(rate_));
    double phase = 0.0;
    for (size_t i = first; i < samples_.size(); ++i) {
        const double t = static_cast<double>(i) / rate_ - start;
        if (t > length) break;
        // Moves by equal ratios: from 400 to 1600 Hz it passes 800 halfway. Both ends must be
        // above zero.
        const double f = from * std::pow(static_cast<double>(to) / from, t / length);
        // The phase is summed because the frequency changes; sin(f * t) would give the wrong
        // pitch.
        phase += kTau * f / rate_;
        samples_[i] += static_cast<float>(gain * Envelope(t, length, 0.003) * std::sin(phase));
    }
    return *this;
}

Synth& Synth::Noise(float start, float length, float from, float to, float q, float gain, float attack) {
    // A state-variable filter tuned sample by sample.
    double low = 0.0, band = 0.0;
    const size_t first = static_cast<size_t>(std::max(0.0f, start) * static_cast<float>(rate_));
    for (size_t i = first; i < samples_.size(); ++i) {
        const double t = static_cast<double>(i) / rate_ - start;
        if (t > length) break;
        const double centre = from * std::pow(static_cast<double>(to) / from, t / length);
        // The cap at a fifth of the rate holds f to about 1.18, as this kind of filter turns
        // unstable when f grows.
        const double f = 2.0 * std::sin(kTau * 0.5 * std::min(centre, rate_ * 0.2) / rate_);
        // Indexed by buffer position, so overlapping Noise calls share the same raw noise.
        const double in = NoiseAt(static_cast<unsigned>(i));
        low += f * band;
        const double high = in - low - band / q;
        band += f * high;
        const double rise = t < attack ? t / attack : 1.0;
        const double fall = 1.0 - std::max(0.0, (t - attack) / std::max(1e-6, static_cast<double>(length - attack)));
        samples_[i] += static_cast<float>(gain * rise * fall * fall * band);
    }
    return *this;
}

Synth& Synth::HighPass(float cutoff) {
    const double rc = 1.0 / (kTau * cutoff), dt = 1.0 / rate_, a = rc / (rc + dt);
    for (int pass = 0; pass < 2; ++pass) {
        double previousIn = 0.0, previousOut = 0.0;
        for (float& s : samples_) {
            const double out = a * (previousOut + s - previousIn);
            // Saved before s is overwritten, since the next step needs the unfiltered input.
            previousIn = s;
            previousOut = out;
            s = static_cast<float>(out);
        }
    }
    return *this;
}

Synth& Synth::Normalize(float peak) {
    float largest = 0.0f;
    for (float s : samples_) largest = std::max(largest, std::abs(s));
    // A silent buffer stays as it is, which avoids dividing by zero.
    if (largest > 0.0f)
        for (float& s : samples_) s *= peak / largest;
    return *this;
}

}  // namespace engine
