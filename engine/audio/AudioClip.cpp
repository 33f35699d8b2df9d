#include "engine/audio/AudioClip.h"

#include "engine/core/Assert.h"

#include <algorithm>
#include <cmath>

namespace engine {

AudioClip::AudioClip(std::string name, float length, int sampleRate, std::vector<float> samples)
    : name_(std::move(name)), length_(length), sampleRate_(sampleRate), samples_(std::move(samples)) {
    SKYWORM_ASSERT(sampleRate_ > 0, "an audio clip needs a positive sample rate");
    SKYWORM_ASSERT(length_ >= 0.0f && std::isfinite(length_), "an audio clip needs a finite length of 0 or more");
}

std::shared_ptr<const AudioClip> AudioClip::Silent(std::string name, float lengthSeconds) {
    return std::make_shared<const AudioClip>(std::move(name), lengthSeconds, kDefaultSampleRate, std::vector<float>{});
}

std::shared_ptr<const AudioClip> AudioClip::FromSamples(std::string name, std::vector<float> samples, int sampleRate) {
    float length = sampleRate > 0 ? static_cast<float>(static_cast<double>(samples.size()) / sampleRate) : 0.0f;
    return std::make_shared<const AudioClip>(std::move(name), length, sampleRate, std::move(samples));
}

std::shared_ptr<const AudioClip> AudioClip::FromGenerator(std::string name, float lengthSeconds,
                                                          const Generator& generate, int sampleRate) {
    SKYWORM_ASSERT(generate != nullptr, "a generated clip needs a generator");
    std::vector<float> samples;
    if (generate && sampleRate > 0 && lengthSeconds > 0.0f) {
        auto count = static_cast<size_t>(std::ceil(static_cast<double>(lengthSeconds) * sampleRate));
        samples.resize(count);
        for (size_t i = 0; i < count; ++i)
            samples[i] = std::clamp(generate(static_cast<double>(i) / sampleRate), -1.0f, 1.0f);
    }
    return std::make_shared<const AudioClip>(std::move(name), lengthSeconds, sampleRate, std::move(samples));
}

float AudioClip::SampleAt(double seconds) const {
    if (samples_.empty() || seconds < 0.0) return 0.0f;
    auto index = static_cast<size_t>(seconds * sampleRate_);
    return index < samples_.size() ? samples_[index] : 0.0f;
}

}  // namespace engine
