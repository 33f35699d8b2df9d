#include "app/desktop/AudioOutput.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>

namespace app {

AudioOutput::~AudioOutput() {
    if (device_) {
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

bool AudioOutput::Open(std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error) *error = std::string("no audio: ") + SDL_GetError();
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 1024;  // about 23 ms: below what a player notices after a touch
    want.callback = &AudioOutput::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);  // SDL converts to what the device takes
    if (!device_) {
        if (error) *error = std::string("no audio device: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void AudioOutput::Callback(void* self, uint8_t* stream, int bytes) {
    static_cast<AudioOutput*>(self)->Mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float)));
}

size_t AudioOutput::channelCount() const {
    std::lock_guard lock(mutex_);
    return channels_.size();
}

void AudioOutput::Submit(const std::vector<engine::AudioMixer::Voice>& voices, float timeScale) {
    std::lock_guard lock(mutex_);
    std::vector<Channel> next;
    next.reserve(voices.size());
    for (const auto& v : voices) {
        if (!v.clip || !v.clip->hasSamples()) continue;
        auto it = std::find_if(channels_.begin(), channels_.end(), [&](const Channel& c) { return c.id == v.id; });
        Channel c = it != channels_.end() ? *it : Channel{v.id, v.clip, v.time, v.volume, v.volume, 0.0f, v.loop};
        c.volume = v.volume;
        c.rate = v.pitch * timeScale;
        c.loop = v.loop;
        // The jetpack runs at its own pitch, so its place drifts from the game's on purpose; a loop
        // has no place to keep.
        const bool jetpack = c.loop && c.clip->name() == kJetpackClip;
        if (jetpack) c.rate *= JetpackRate(v.volume);
        double apart = std::abs(c.position - v.time);
        if (c.loop && c.clip->length() > 0.0f) apart = std::min(apart, c.clip->length() - apart);
        if (apart > kResyncSeconds && !jetpack) c.position = v.time;
        next.push_back(std::move(c));
    }
    channels_ = std::move(next);
}

void AudioOutput::Play(const engine::AudioClipRef& clip, float volume, float rate) {
    if (!clip || !clip->hasSamples() || volume <= 0.0f || rate <= 0.0f) return;
    std::lock_guard lock(mutex_);
    // A burst of cues keeps the newest; the oldest would be ending anyway.
    constexpr size_t kMostCues = 16;
    if (cues_.size() >= kMostCues) cues_.erase(cues_.begin());
    cues_.push_back(Channel{0, clip, 0.0, volume, volume, rate, false});
}

void AudioOutput::MixChannel(Channel& c, float* out, int frames) {
    const double dt = 1.0 / kSampleRate;
    const std::vector<float>& samples = c.clip->samples();
    const double clipRate = c.clip->sampleRate();
    // The samples' own length, not the clip's rounded one, so the last sample is the last read.
    const double length = static_cast<double>(samples.size()) / clipRate;
    const float from = c.lastVolume, to = c.volume;
    c.lastVolume = to;
    if (c.rate <= 0.0f) return;  // held: silent, not a stuck sample
    for (int i = 0; i < frames; ++i) {
        if (c.position >= length) {
            if (!c.loop || length <= 0.0) break;
            c.position = std::fmod(c.position, length);
        }
        const double at = c.position * clipRate;
        const auto index = std::min(static_cast<size_t>(at), samples.size() - 1);
        const float frac = static_cast<float>(at - static_cast<double>(index));
        const float a = samples[index];
        const float b = index + 1 < samples.size() ? samples[index + 1] : (c.loop ? samples[0] : 0.0f);
        const float volume = from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames));
        out[i] += (a + (b - a) * frac) * volume;
        c.position += dt * c.rate;
    }
}

void AudioOutput::Mix(float* out, int frames) {
    std::fill(out, out + frames, 0.0f);
    std::lock_guard lock(mutex_);
    for (Channel& c : channels_) MixChannel(c, out, frames);
    for (Channel& c : cues_) MixChannel(c, out, frames);
    cues_.erase(std::remove_if(cues_.begin(), cues_.end(),
                               [](const Channel& c) {
                                   return c.position * c.clip->sampleRate() >=
                                          static_cast<double>(c.clip->samples().size());
                               }),
                cues_.end());
    // A peak limiter: the envelope jumps to any sample above it and falls back over about 80 ms;
    // the gain keeps envelope x gain at the ceiling, so no sample goes past it.
    const float release = std::exp(-1.0f / (0.08f * kSampleRate));
    for (int i = 0; i < frames; ++i) {
        limiterEnvelope_ = std::max(std::abs(out[i]), limiterEnvelope_ * release);
        if (limiterEnvelope_ > kCeiling) out[i] *= kCeiling / limiterEnvelope_;
    }
}

}  // namespace app
