#pragma once
#include "engine/audio/AudioClip.h"

#include <string>
#include <vector>

namespace engine {

// Clips by name, registered by the content that ships them (the game registers its synthesised
// sounds at start-up; templates name clips). Registering a name again replaces it.
class AudioClips {
public:
    static void Register(AudioClipRef clip);
    static void Unregister(const std::string& name);
    // Null when nothing is registered under the name.
    static AudioClipRef Find(const std::string& name);
    static std::vector<std::string> names();
    // Makes the samples of every registered clip now, so that none is synthesised while it plays
    // (a front end that plays sound aloud calls this before its first frame).
    static void RenderAll();
};

}  // namespace engine
