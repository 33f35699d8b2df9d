#include "game/level/SoundManager.h"

#include "engine/audio/AudioSource.h"

namespace game {

void SoundManager::Start() { audioSource = GetComponent<engine::AudioSource>(); }

void SoundManager::PlaySound(const engine::AudioClipRef& clip) {
    // Sounds may be asked for before this object's first frame (a pickup on the first frame).
    if (!audioSource) audioSource = GetComponent<engine::AudioSource>();
    if (!audioSource) return;
    audioSource->SetClip(clip);
    audioSource->Play();
}

}  // namespace game
