#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"

namespace engine {
class AudioSource;
}

namespace game {

// One audio source for the level's sound effects.
class SoundManager : public engine::Component {
public:
    engine::AudioClipRef failSound;
    engine::AudioClipRef eatingSound;

    // A clip still playing is cut off.
    void PlaySound(const engine::AudioClipRef& clip);
    void Start() override;

private:
    engine::Ref<engine::AudioSource> audioSource;
};

}  // namespace game
