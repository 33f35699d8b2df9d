/*
 * Builds clips from ready samples, from a deferred renderer or from a per-sample function, and
 * reads them back by time. A generator is wrapped into a renderer, so both synthesised kinds share
 * one path: the sample count is fixed at construction, and the renderer runs inside samples() on
 * first use. Asking for the length or whether there are samples therefore costs no synthesis,
 * while SampleAt can trigger it.
 */
#include "engine/audio/AudioClip.h"

#include "engine/core/Assert.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Members initialise in declaration order, and sampleCount_ is declared before samples_, so the
// size is read before the vector is moved away.
AudioClip::AudioClip(std::string name, float length, int sampleRate, std::vector<float> samples)
    : name_(std::move(name)),
      length_(length),
      sampleRate_(sampleRate),
      sampleCount_(samples.size()),
      samples_(std::move(samples)) {
    SKYWORM_ASSERT(sampleRate_ > 0, "an audio clip needs a positive sample rate");
    SKYWORM_ASSERT(length_ >= 0.0f && std::isfinite(length_), "an audio clip needs a finite length of 0 or more");
}

// An empty renderer forces the count to 0, which makes the clip silent whatever count was passed.
// The test reads the parameter, so sampleCount_ has to stay declared before render_, which moves
// from it.
AudioClip::AudioClip(std::string name, float length, int sampleRate, size_t sampleCount, Renderer render)
    : name_(std::move(name)),
      length_(length),
      sampleRate_(sampleRate),
      sampleCount_(render ? sampleCount : 0),
      render_(std::move(render)) {
    SKYWORM_ASSERT(sampleRate_ > 0, "an audio clip needs a positive sample rate");
    SKYWORM_ASSERT(length_ >= 0.0f && std::isfinite(length_), "an audio clip needs a finite length of 0 or more");
}

const std::vector<float>& AudioClip::samples() const {
    if (render_) {
        // Threads arriving during the first render wait here until it finishes. If the renderer
        // throws, the flag stays unset and the next call tries again.
        std::call_once(rendered_, [this] {
            samples_ = render_();
            // The length was promised before the samples were made: hold them to it.
            SKYWORM_ASSERT(samples_.size() == sampleCount_, "a synthesised clip made another number of samples");
            // Where execution goes on past the assertion, this cuts the surplus or pads with
            // silence, so the vector still agrees with sampleCount_.
            samples_.resize(sampleCount_, 0.0f);
        });
    }
    return samples_;
}

namespace {
float LengthOf(size_t sampleCount, int sampleRate) {
    // Divides in double because a float can't hold every count above 16777216. For example, 66150
    // samples at 44100 give 1.5 s. A rate of 0 or less yields 0 here and is left to the
    // constructor's assertion.
    return sampleRate > 0 ? static_cast<float>(static_cast<double>(sampleCount) / sampleRate) : 0.0f;
}
}  // namespace

std::shared_ptr<const AudioClip> AudioClip::Silent(std::string name, float lengthSeconds) {
    return std::make_shared<const AudioClip>(std::move(name), lengthSeconds, kDefaultSampleRate, std::vector<float>{});
}

std::shared_ptr<const AudioClip> AudioClip::FromSamples(std::string name, std::vector<float> samples, int sampleRate) {
    // Must come before the return, which moves the samples out.
    const float length = LengthOf(samples.size(), sampleRate);
    return std::make_shared<const AudioClip>(std::move(name), length, sampleRate, std::move(samples));
}

std::shared_ptr<const AudioClip> AudioClip::Deferred(std::string name, size_t sampleCount, Renderer render,
                                                     int sampleRate) {
    const float length = LengthOf(sampleCount, sampleRate);
    return std::make_shared<const AudioClip>(std::move(name), length, sampleRate, sampleCount, std::move(render));
}

std::shared_ptr<const AudioClip> AudioClip::FromGenerator(std::string name, float lengthSeconds, Generator generate,
                                                          int sampleRate) {
    SKYWORM_ASSERT(generate != nullptr, "a generated clip needs a generator");
    size_t count = 0;
    // Rounds up so a fraction of a sample still gets one: 0.0005 s at 44100 is 22.05, hence 23
    // samples. The clip keeps the length asked for, not one recomputed from the count.
    if (generate && sampleRate > 0 && lengthSeconds > 0.0f)
        count = static_cast<size_t>(std::ceil(static_cast<double>(lengthSeconds) * sampleRate));
    Renderer render;
    // With a count of 0 the renderer stays empty, leaving a silent clip that still has its length.
    if (count > 0)
        render = [generate = std::move(generate), count, sampleRate] {
            std::vector<float> samples(count);
            for (size_t i = 0; i < count; ++i)
                samples[i] = std::clamp(generate(static_cast<double>(i) / sampleRate), -1.0f, 1.0f);
            return samples;
        };
    return std::make_shared<const AudioClip>(std::move(name), lengthSeconds, sampleRate, count, std::move(render));
}

float AudioClip::SampleAt(double seconds) const {
    // Testing hasSamples() first keeps a silent clip from going through samples().
    if (!hasSamples() || seconds < 0.0) return 0.0f;
    const std::vector<float>& all = samples();
    // The cast drops the fraction, which picks the earlier sample: 0.00005 s at 44100 is 2.205, so
    // index 2.
    auto index = static_cast<size_t>(seconds * sampleRate_);
    return index < all.size() ? all[index] : 0.0f;
}

}  // namespace engine
