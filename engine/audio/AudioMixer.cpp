/*
 * Keeps the list of enabled audio sources and flattens it, on request, into voices with their
 * final volumes. AudioSource enters and leaves through Add and Remove as it is enabled and
 * disabled, and activeVoices just reads its state.
 */
#include "engine/audio/AudioMixer.h"

#include "engine/audio/AudioSource.h"
#include "engine/scene/Transform.h"

#include <algorithm>
#include <cmath>

namespace engine {

void AudioMixer::SetMasterVolume(float volume) {
    // NaN is tested first because clamp would let it through.
    masterVolume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
}

void AudioMixer::Add(AudioSource& source) {
    for (const auto& s : sources_)
        if (s.get() == &source) return;
    sources_.emplace_back(&source);
}

void AudioMixer::Remove(AudioSource& source) {
    // References that have gone null are swept out in the same pass.
    std::erase_if(sources_, [&](const Ref<AudioSource>& s) { return !s || s.get() == &source; });
}

std::vector<AudioMixer::Voice> AudioMixer::activeVoices() const {
    std::vector<Voice> voices;
    for (const auto& ref : sources_) {
        const AudioSource* s = ref.get();
        if (!s || !s->isActiveAndEnabled()) continue;
        glm::vec3 position = s->transform().position();
        float volume = s->volume() * masterVolume_;
        if (s->isPlaying())
            voices.push_back({s->voiceId(), s->clip(), volume, s->pitch, s->time(), s->loop, position, s});
        // With source volume 0.5, master 0.5 and scale 0.8, the voice gets 0.2.
        for (const auto& shot : s->oneShots())
            voices.push_back(
                {shot.voiceId, shot.clip, volume * shot.volumeScale, s->pitch, shot.time, false, position, s});
    }
    return voices;
}

}  // namespace engine
