#include "game/level/GameSounds.h"

#include "engine/audio/AudioClips.h"
#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace game {

namespace {
constexpr double kTau = 6.283185307179586;

double Envelope(double t, double length) { return std::exp(-4.0 * t / length); }

using engine::Synth;

// Twelve-tone equal temperament from A4.
float Note(int semitonesFromA4) { return 440.0f * std::pow(2.0f, static_cast<float>(semitonesFromA4) / 12.0f); }

// A cue of `seconds` that `compose` writes into a Synth when its samples are first asked for.
void Add(const char* name, float seconds, std::function<void(Synth&)> compose) {
    engine::AudioClips::Register(
        engine::AudioClip::Deferred(name, Synth::SampleCount(seconds), [seconds, compose = std::move(compose)] {
            Synth synth(seconds);
            compose(synth);
            return synth.HighPass(250.0f).Normalize(0.8f).samples();
        }));
}

// The jetpack: a buzzy tone of 165 Hz's harmonics from the second up (phone speakers play from
// about 300 Hz; the ear still hears the missing fundamental) with a flutter, over the flame's hiss.
// Whole cycles in its one second, and the hiss cross-faded over its seam, so the loop has none.
std::vector<float> JetpackLoop() {
    constexpr int kRate = engine::AudioClip::kDefaultSampleRate;
    constexpr int kFade = kRate / 10;
    Synth hiss(1.0f + static_cast<float>(kFade) / kRate, kRate);
    hiss.Noise(0.0f, 2.0f, 1400.0f, 1400.0f, 0.7f, 0.35f, 0.0001f);
    std::vector<float> noise = hiss.samples(), out(kRate);
    constexpr double kTau = 6.283185307179586;
    for (int i = 0; i < kRate; ++i) {
        const double t = static_cast<double>(i) / kRate;
        double tone = 0.0;
        for (int k = 2; k <= 18; ++k)
            tone += std::sin(kTau * 165.0 * k * t + k * 0.7) / std::pow(static_cast<double>(k), 0.8);
        tone *= 0.75 + 0.25 * std::sin(kTau * 30.0 * t);
        float n = noise[static_cast<size_t>(i)];
        if (i < kFade) {
            const float w = static_cast<float>(i) / kFade;
            n = n * w + noise[static_cast<size_t>(i + kRate)] * (1.0f - w);
        }
        out[static_cast<size_t>(i)] = static_cast<float>(0.16 * tone) + 0.9f * n;
    }
    float peak = 0.0f;
    for (float v : out) peak = std::max(peak, std::abs(v));
    for (float& v : out) v *= 0.6f / peak;
    return out;
}

// The window's feedback, beside what the game plays itself: the cues the front end plays on the
// player's actions and the level's moments.
void RegisterFeedback() {
    Add("ui-click", 0.05f, [](Synth& click) {
        click.Note(0.0f, 0.04f, 1900.0f, 0.6f, 2, 1.0f, 0.0005f)
            .Noise(0.0f, 0.015f, 4000.0f, 4000.0f, 1.0f, 0.5f, 0.0005f);
    });

    // The chime over a pickup; the front end raises its pitch for pickups taken in a row.
    Add("pickup-bell", 0.6f, [](Synth& bell) { bell.Bell(0.0f, 0.55f, Note(15), 0.7f); });  // C6

    Add("break-crunch", 0.4f, [](Synth& crunch) {
        for (int grain = 0; grain < 6; ++grain)
            crunch.Noise(grain * 0.035f, 0.12f, 2600.0f - grain * 250.0f, 700.0f, 1.5f, 0.9f - grain * 0.1f, 0.001f);
        crunch.Sweep(0.0f, 0.18f, 420.0f, 180.0f, 0.6f);
    });

    Add("portal-whoosh", 0.7f, [](Synth& whoosh) {
        whoosh.Noise(0.0f, 0.65f, 500.0f, 3200.0f, 2.5f, 1.0f, 0.25f)
            .Noise(0.1f, 0.5f, 3000.0f, 900.0f, 3.0f, 0.5f, 0.2f);
    });

    // A rising major arpeggio, its last note held.
    Add("win-fanfare", 1.4f, [](Synth& win) {
        const int arpeggio[] = {3, 7, 10, 15};  // C5 E5 G5 C6
        for (int i = 0; i < 4; ++i) {
            const float at = i * 0.11f;
            win.Note(at, i == 3 ? 1.2f : 0.3f, Note(arpeggio[i]), 0.45f, 5, 1.3f, 0.004f);
        }
        win.Note(0.33f, 1.0f, Note(22), 0.15f, 3, 1.5f, 0.02f);  // G6 shimmer over the last note
    });

    // Two quick notes for a strip; the front end raises it a step for each higher strip.
    Add("strip-fanfare", 0.45f, [](Synth& strip) {
        strip.Note(0.0f, 0.14f, Note(10), 0.5f, 4, 1.2f).Note(0.08f, 0.35f, Note(15), 0.55f, 4, 1.2f);
    });

    // A falling "wah-wah": the loss.
    Add("loss-sting", 1.1f, [](Synth& sting) {
        const int fall[] = {7, 6, 5};
        for (int i = 0; i < 3; ++i) sting.Note(i * 0.24f, i == 2 ? 0.8f : 0.26f, Note(fall[i]), 0.5f, 6, 1.1f, 0.01f);
        sting.Sweep(0.5f, 0.55f, Note(5), Note(0), 0.3f);
    });
}
}  // namespace

void GameSounds::Register() {
    using engine::AudioClip;
    engine::AudioClips::Register(
        AudioClip::Deferred("engine-hum", static_cast<size_t>(AudioClip::kDefaultSampleRate), JetpackLoop));
    engine::AudioClips::Register(AudioClip::FromGenerator("pickup", 0.25f, [](double t) {
        return static_cast<float>(0.5 * Envelope(t, 0.25) * std::sin(kTau * (660.0 + 1800.0 * t) * t));
    }));
    engine::AudioClips::Register(AudioClip::FromGenerator("eating", 0.2f, [](double t) {
        return static_cast<float>(0.5 * Envelope(t, 0.2) * std::sin(kTau * 330.0 * t) *
                                  (std::sin(kTau * 30.0 * t) > 0 ? 1 : 0.4));
    }));
    engine::AudioClips::Register(AudioClip::FromGenerator("failure", 0.8f, [](double t) {
        return static_cast<float>(0.45 * Envelope(t, 0.8) * std::sin(kTau * (300.0 - 180.0 * t) * t));
    }));
    engine::AudioClips::Register(AudioClip::FromGenerator("break-apart", 0.6f, [](double t) {
        // Deterministic noise: a hash of the sample time, not a random generator.
        double n = std::sin(t * 12.9898e3) * 43758.5453;
        return static_cast<float>(0.5 * Envelope(t, 0.6) * (2.0 * (n - std::floor(n)) - 1.0));
    }));
    RegisterFeedback();
}

engine::AudioClipRef GameSounds::Clip(const std::string& name) {
    if (!engine::AudioClips::Find(name)) Register();
    return engine::AudioClips::Find(name);
}

}  // namespace game
