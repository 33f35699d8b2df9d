#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/content/DesignerFields.h"
#include "engine/scene/Component.h"

#include <cstdint>
#include <vector>

namespace engine {

// Plays a clip at this object's position. Playback time advances with game time (times the
// pitch) in Update, so a paused game (time scale 0) holds every sound where it is. A source
// that does not loop stops by itself at the clip's end. The desktop hears what AudioMixer lists.
class AudioSource : public Component {
public:
    // Its designer fields, declared in AudioSource.cpp.
    static void DeclareFields(content::ComponentFields<AudioSource> fields);

    // One PlayOneShot: an extra voice over the source's own clip, gone at its clip's end.
    struct OneShot {
        uint64_t voiceId;
        AudioClipRef clip;
        float volumeScale;
        float time;
    };

    bool loop = false;
    bool playOnAwake = true;  // plays the clip whenever the source becomes active
    float pitch = 1.0f;       // playback speed; 0 holds the sound

    const AudioClipRef& clip() const { return clip_; }
    // A new clip cuts off what was playing.
    void SetClip(AudioClipRef clip);
    float volume() const { return volume_; }
    void SetVolume(float volume);  // clamped to 0..1

    // Plays the clip from the start, cutting itself off if it was playing. No clip: nothing plays.
    void Play();
    // Stops the clip (back to its start) and every one-shot.
    void Stop();
    void Pause();
    void UnPause();
    // Plays `clip` once over whatever else plays, at volume × volumeScale.
    void PlayOneShot(AudioClipRef clip, float volumeScale = 1.0f);

    // The source's own clip is playing (paused does not count; one-shots do not count).
    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return playing_ && paused_; }
    float time() const { return time_; }
    // Identifies the current playback of the clip; a new Play gets a new one, so a mixer can
    // tell a restart from a continuing sound.
    uint64_t voiceId() const { return voiceId_; }
    const std::vector<OneShot>& oneShots() const { return oneShots_; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    AudioClipRef clip_;
    float volume_ = 1.0f;
    float time_ = 0.0f;
    bool playing_ = false;
    bool paused_ = false;
    uint64_t voiceId_ = 0;
    std::vector<OneShot> oneShots_;
};

}  // namespace engine
