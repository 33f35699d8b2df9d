#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/scene/Ref.h"
#include "engine/scene/World.h"

#include <glm/vec3.hpp>
#include <vector>

namespace engine {

class AudioSource;

// What is audible right now, for the front end to play: every active source's clip and
// one-shots as voices. A voice's id stays the same for one playback of one clip, so the desktop
// keeps a mixing channel per id and restarts it only when a new id appears.
class AudioMixer : public WorldSystem {
public:
    struct Voice {
        uint64_t id;
        AudioClipRef clip;
        float volume;  // source volume × one-shot scale × master volume
        float pitch;
        float time;  // seconds into the clip
        bool loop;
        glm::vec3 position;
        const AudioSource* source;
    };

    explicit AudioMixer(World&) {}

    // In the order the sources became active; a source's own clip before its one-shots.
    std::vector<Voice> activeVoices() const;

    // Scales every voice (the listener's volume); clamped to 0..1.
    float masterVolume() const { return masterVolume_; }
    void SetMasterVolume(float volume);

    // For AudioSource.
    void Add(AudioSource& source);
    void Remove(AudioSource& source);
    uint64_t NextVoiceId() { return ++lastVoiceId_; }

private:
    std::vector<Ref<AudioSource>> sources_;
    float masterVolume_ = 1.0f;
    uint64_t lastVoiceId_ = 0;
};

}  // namespace engine
