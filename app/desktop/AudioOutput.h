#pragma once
#include "engine/audio/AudioMixer.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace app {

// Plays what the world's AudioMixer lists through an SDL audio device. The game thread hands over
// the voice list once a frame; the device's thread mixes it: each voice keeps its own playback
// position, starts where the game says it is, moves with the game's time scale (so a frozen
// game holds its sounds silent) and is put back in step when the game jumps it. The window's own
// cues mix in beside them, and a peak limiter keeps the sum from clipping.
class AudioOutput {
public:
    static constexpr int kSampleRate = 44100;
    // Further apart than this, the device's position follows the game's.
    static constexpr double kResyncSeconds = 0.15;

    AudioOutput() = default;
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // False with the reason when no audio device can be opened; the game then runs silent.
    bool Open(std::string* error);
    bool open() const { return device_ != 0; }

    void Submit(const std::vector<engine::AudioMixer::Voice>& voices, float timeScale);
    // A cue of the window's own (a click, a chime), played once over the game's voices at
    // `rate` times its speed; it is not paused with the game.
    void Play(const engine::AudioClipRef& clip, float volume, float rate = 1.0f);
    // The jetpack's loop: its pitch follows its loudness, which the game sets from the thrust.
    static constexpr const char* kJetpackClip = "engine-hum";
    static float JetpackRate(float volume) { return 0.8f + 0.45f * volume; }
    // The limiter keeps the sum under this, so loud moments are squeezed, never clipped.
    static constexpr float kCeiling = 0.95f;
    // Mono samples in -1..1 at kSampleRate: what the device thread calls (tests call it directly).
    void Mix(float* out, int frames);
    size_t channelCount() const;

private:
    struct Channel {
        uint64_t id;
        engine::AudioClipRef clip;
        double position;  // seconds into the clip
        float volume;
        float lastVolume;  // at the end of the previous buffer; volume changes ramp across one
        float rate;        // clip seconds per second
        bool loop;
    };
    static void Callback(void* self, uint8_t* stream, int bytes);

    void MixChannel(Channel& c, float* out, int frames);

    mutable std::mutex mutex_;
    std::vector<Channel> channels_;
    std::vector<Channel> cues_;
    float limiterEnvelope_ = 0.0f;
    uint32_t device_ = 0;
};

}  // namespace app
