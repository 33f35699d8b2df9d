#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// A sound: a name, a length and, when it is to be heard, mono PCM samples in -1..1. Clips are
// immutable once made and shared by handle, so the desktop's mixing thread may read them while
// the game runs. A clip without samples is silent but still has its length, which is all the
// game needs (a source stops at the clip's end).
class AudioClip {
public:
    static constexpr int kDefaultSampleRate = 44100;
    // A sample for the time t in seconds from the clip's start; called once per sample, at creation.
    using Generator = std::function<float(double t)>;

    static std::shared_ptr<const AudioClip> Silent(std::string name, float lengthSeconds);
    static std::shared_ptr<const AudioClip> FromSamples(std::string name, std::vector<float> samples,
                                                        int sampleRate = kDefaultSampleRate);
    // Synthesises the samples now (engine hum, pickup chirps), so nothing runs on playback.
    static std::shared_ptr<const AudioClip> FromGenerator(std::string name, float lengthSeconds,
                                                          const Generator& generate,
                                                          int sampleRate = kDefaultSampleRate);

    const std::string& name() const { return name_; }
    float length() const { return length_; }
    int sampleRate() const { return sampleRate_; }
    const std::vector<float>& samples() const { return samples_; }
    bool hasSamples() const { return !samples_.empty(); }
    // The sample at `seconds` into the clip (nearest earlier sample); 0 outside or when silent.
    float SampleAt(double seconds) const;

    AudioClip(std::string name, float length, int sampleRate, std::vector<float> samples);

private:
    std::string name_;
    float length_;
    int sampleRate_;
    std::vector<float> samples_;
};

using AudioClipRef = std::shared_ptr<const AudioClip>;

}  // namespace engine
