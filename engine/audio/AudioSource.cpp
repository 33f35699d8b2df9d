/*
 * Holds the playback state of one source: a main clip with its own clock, and a list of one-shots
 * that run beside it. OnEnable and OnDisable tie the source to the world's AudioMixer, which hands
 * out voice ids and reads the state back, while Update moves the clocks and retires what has
 * ended.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioMixer.h"
#include "engine/content/ComponentFields.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <cmath>

namespace engine {

void AudioSource::SetClip(AudioClipRef clip) {
    // Setting the clip it already has leaves the playback running.
    if (clip == clip_) return;
    clip_ = std::move(clip);
    playing_ = paused_ = false;
    time_ = 0.0f;
}

void AudioSource::SetVolume(float volume) { volume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f); }

void AudioSource::Play() {
    if (!clip_) return;
    playing_ = true;
    paused_ = false;
    time_ = 0.0f;
    voiceId_ = world().System<AudioMixer>().NextVoiceId();
}

void AudioSource::Stop() {
    playing_ = paused_ = false;
    time_ = 0.0f;
    oneShots_.clear();
}

void AudioSource::Pause() {
    if (playing_) paused_ = true;
}

void AudioSource::UnPause() { paused_ = false; }

void AudioSource::PlayOneShot(AudioClipRef clip, float volumeScale) {
    if (!clip) return;
    oneShots_.push_back(
        {world().System<AudioMixer>().NextVoiceId(), std::move(clip), std::max(0.0f, volumeScale), 0.0f});
}

void AudioSource::OnEnable() {
    world().System<AudioMixer>().Add(*this);
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    // Playback does not survive a disable: one-shots are dropped and the clip rewinds.
    Stop();
    world().System<AudioMixer>().Remove(*this);
}

void AudioSource::Update() {
    // A negative pitch counts as 0, so it holds the sound instead of running it backwards.
    float step = world().deltaTime() * std::max(0.0f, pitch);
    if (isPlaying()) {
        float length = clip_->length();
        time_ += step;
        if (time_ >= length) {
            if (loop && length > 0.0f) {
                // Keeps the overshoot so loops stay in time: a 2 s clip at 2.1 s goes on from 0.1
                // s.
                time_ = std::fmod(time_, length);
            } else {
                playing_ = false;
                time_ = 0.0f;
            }
        }
    }
    // One-shots advance even while the main clip is paused.
    for (OneShot& shot : oneShots_) shot.time += step;
    std::erase_if(oneShots_, [](const OneShot& s) { return s.time >= s.clip->length(); });
}

void AudioSource::DeclareFields(content::ComponentFields<AudioSource> fields) {
    fields.Field("loop", &AudioSource::loop)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Property<std::string>("clip",
                               [](AudioSource& s, const std::string& name) { s.SetClip(AudioClips::Find(name)); })
        .Property<float>("volume", [](AudioSource& s, const float& v) { s.SetVolume(v); });
}

}  // namespace engine
