#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

// A sound: a name, a length and, when it is to be heard, mono PCM samples in -1..1. Clips are
// immutable once made and shared by handle, so the desktop's mixing thread may read them while
// the game runs. A clip without samples is silent but still has its length, which is all the
// game needs (a source stops at the clip's end). A synthesised clip knows its length at once and
// makes its samples the first time they are asked for (once, whichever thread asks), so a run that
// plays nothing aloud never pays for them.
class AudioClip {
public:
    static constexpr int kDefaultSampleRate = 44100;
    // A sample for the time t in seconds from the clip's start; called once per sample.
    using Generator = std::function<float(double t)>;

    static std::shared_ptr<const AudioClip> Silent(std::string name, float lengthSeconds);
    static std::shared_ptr<const AudioClip> FromSamples(std::string name, std::vector<float> samples,
                                                        int sampleRate = kDefaultSampleRate);
    // `generate` gives the sample for each time from 0 to the clip's length, called when the samples
    // are first asked for (engine hum, pickup chirps); AudioClips::RenderAll makes them ahead of play.
    static std::shared_ptr<const AudioClip> FromGenerator(std::string name, float lengthSeconds, Generator generate,
                                                          int sampleRate = kDefaultSampleRate);
    // `sampleCount` samples that `render` makes when they are first asked for; the clip is as long as they are.
    using Renderer = std::function<std::vector<float>()>;
    static std::shared_ptr<const AudioClip> Deferred(std::string name, size_t sampleCount, Renderer render,
                                                     int sampleRate = kDefaultSampleRate);

    const std::string& name() const { return name_; }
    float length() const { return length_; }
    int sampleRate() const { return sampleRate_; }
    // Makes a synthesised clip's samples on the first call.
    const std::vector<float>& samples() const;
    bool hasSamples() const { return sampleCount_ > 0; }
    // The sample at `seconds` into the clip (nearest earlier sample); 0 outside or when silent.
    float SampleAt(double seconds) const;

    AudioClip(std::string name, float length, int sampleRate, std::vector<float> samples);
    AudioClip(std::string name, float length, int sampleRate, size_t sampleCount, Renderer render);

private:
    std::string name_;
    float length_;
    int sampleRate_;
    size_t sampleCount_;
    Renderer render_;
    mutable std::once_flag rendered_;
    mutable std::vector<float> samples_;
};

using AudioClipRef = std::shared_ptr<const AudioClip>;

}  // namespace engine
