#include "game/level/GameSounds.h"

#include "engine/audio/AudioClips.h"

#include <cmath>

namespace game {

namespace {
constexpr double kTau = 6.283185307179586;

double Envelope(double t, double length) { return std::exp(-4.0 * t / length); }
}  // namespace

void GameSounds::Register() {
    using engine::AudioClip;
    // A low two-tone drone; a whole number of cycles in one second, so the loop has no seam.
    engine::AudioClips::Register(AudioClip::FromGenerator("engine-hum", 1.0f, [](double t) {
        return static_cast<float>(0.25 * std::sin(kTau * 55.0 * t) + 0.12 * std::sin(kTau * 110.0 * t + 1.0));
    }));
    engine::AudioClips::Register(AudioClip::FromGenerator("pickup", 0.25f, [](double t) {
        return static_cast<float>(0.5 * Envelope(t, 0.25) * std::sin(kTau * (660.0 + 1800.0 * t) * t));
    }));
    engine::AudioClips::Register(AudioClip::FromGenerator("eating", 0.2f, [](double t) {
        return static_cast<float>(0.5 * Envelope(t, 0.2) * std::sin(kTau * 330.0 * t) * (std::sin(kTau * 30.0 * t) > 0 ? 1 : 0.4));
    }));
    engine::AudioClips::Register(AudioClip::FromGenerator("failure", 0.8f, [](double t) {
        return static_cast<float>(0.45 * Envelope(t, 0.8) * std::sin(kTau * (300.0 - 180.0 * t) * t));
    }));
    engine::AudioClips::Register(AudioClip::FromGenerator("break-apart", 0.6f, [](double t) {
        // Deterministic noise: a hash of the sample time, not a random generator.
        double n = std::sin(t * 12.9898e3) * 43758.5453;
        return static_cast<float>(0.5 * Envelope(t, 0.6) * (2.0 * (n - std::floor(n)) - 1.0));
    }));
}

engine::AudioClipRef GameSounds::Clip(const std::string& name) {
    if (!engine::AudioClips::Find(name)) Register();
    return engine::AudioClips::Find(name);
}

}  // namespace game
