/*
 * Keeps one process-wide map of shared clips by name, which the other calls add to, search, list
 * or render ahead of play.
 */
#include "engine/audio/AudioClips.h"

#include "engine/core/Assert.h"

#include <map>

namespace engine {

namespace {
std::map<std::string, AudioClipRef>& Registry() {
    // Created on first use, so registration works even during static initialisation.
    static std::map<std::string, AudioClipRef> clips;
    return clips;
}
}  // namespace

void AudioClips::Register(AudioClipRef clip) {
    SKYWORM_ASSERT(clip != nullptr, "register a clip, not null");
    if (!clip) return;
    std::string name = clip->name();
    // Replaces any clip already under that name; holders of the old handle keep it alive.
    Registry()[name] = std::move(clip);
}

void AudioClips::Unregister(const std::string& name) { Registry().erase(name); }

AudioClipRef AudioClips::Find(const std::string& name) {
    auto it = Registry().find(name);
    return it == Registry().end() ? nullptr : it->second;
}

std::vector<std::string> AudioClips::names() {
    std::vector<std::string> out;
    for (const auto& [name, clip] : Registry()) out.push_back(name);
    return out;
}

void AudioClips::RenderAll() {
    // Called only for its side effect of filling in the samples.
    for (const auto& [name, clip] : Registry()) clip->samples();
}

}  // namespace engine
