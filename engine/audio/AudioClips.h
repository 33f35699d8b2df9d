#pragma once
#include "engine/audio/AudioClip.h"

#include <string>
#include <vector>

namespace engine {

// Clips by name, registered by the content that ships them (the desktop synthesises its sounds
// at start-up and registers them; templates name clips). Registering a name again replaces it.
class AudioClips {
public:
    static void Register(AudioClipRef clip);
    static void Unregister(const std::string& name);
    // Null when nothing is registered under the name.
    static AudioClipRef Find(const std::string& name);
    static std::vector<std::string> names();
};

}  // namespace engine
