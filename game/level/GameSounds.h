#pragma once
#include "engine/audio/AudioClip.h"

#include <string>

namespace game {

// The game's sound effects, synthesised once at start-up so the game ships no audio files:
// "engine-hum" (looping), "pickup", "eating", "failure", "break-apart".
struct GameSounds {
    static void Register();
    // The clip registered under `name`, registering the set first if needed.
    static engine::AudioClipRef Clip(const std::string& name);
};

}  // namespace game
