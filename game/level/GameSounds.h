#pragma once
#include "engine/audio/AudioClip.h"

#include <string>

namespace game {

// The game's sound effects, registered at start-up and synthesised when first heard, so the game
// ships no audio files and a run without sound never makes them:
// "engine-hum" (looping), "pickup", "eating", "failure", "break-apart"; and the cues the window
// plays on the player's actions: "ui-click", "pickup-bell", "break-crunch", "portal-whoosh",
// "win-fanfare", "strip-fanfare", "loss-sting".
struct GameSounds {
    static void Register();
    // The clip registered under `name`, registering the set first if needed.
    static engine::AudioClipRef Clip(const std::string& name);
};

}  // namespace game
