#include "app/desktop/AudioOutput.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Voice = engine::AudioMixer::Voice;

// A ramp clip: sample i is i / n, so the mixed value tells where in the clip the device is.
engine::AudioClipRef Ramp(int samples, int rate = app::AudioOutput::kSampleRate) {
    std::vector<float> s(static_cast<size_t>(samples));
    for (int i = 0; i < samples; ++i) s[static_cast<size_t>(i)] = static_cast<float>(i) / static_cast<float>(samples);
    return engine::AudioClip::FromSamples("ramp", std::move(s), rate);
}

Voice V(uint64_t id, engine::AudioClipRef clip, float time, float volume = 1.0f, bool loop = false) {
    return Voice{id, std::move(clip), volume, 1.0f, time, loop, glm::vec3(0.0f), nullptr};
}

std::vector<float> Mix(app::AudioOutput& out, int frames) {
    std::vector<float> buffer(static_cast<size_t>(frames));
    out.Mix(buffer.data(), frames);
    return buffer;
}

TEST(AudioOutput, AVoiceStartsWhereTheGameSaysAndRunsOnInTheDevice) {
    app::AudioOutput out;
    const auto clip = Ramp(44100);
    out.Submit({V(1, clip, 0.5f)}, 1.0f);
    auto first = Mix(out, 64);
    EXPECT_NEAR(first[0], 0.5f, 1e-3f);
    // The same voice next frame, a little later by the game's clock: no jump back.
    out.Submit({V(1, clip, 0.5f + 64.0f / 44100.0f)}, 1.0f);
    auto next = Mix(out, 1);
    EXPECT_NEAR(next[0], first[63] + 1.0f / 44100.0f, 1e-4f);
}

TEST(AudioOutput, TheGamesTimeScaleAndVolumeAndJumpsAreFollowed) {
    app::AudioOutput out;
    const auto clip = Ramp(44100);
    out.Submit({V(1, clip, 0.25f)}, 0.0f);
    for (float s : Mix(out, 32)) EXPECT_EQ(s, 0.0f);  // a frozen game: held, and silent
    out.Submit({V(1, clip, 0.25f, 0.5f)}, 1.0f);
    Mix(out, 1024);  // the volume ramps down across one buffer
    EXPECT_NEAR(Mix(out, 1)[0], 0.5f * (0.25f + 1024.0f / 44100.0f), 1e-3f);
    out.Submit({V(1, clip, 0.9f, 0.5f)}, 1.0f);  // the source was moved on
    EXPECT_NEAR(Mix(out, 1)[0], 0.5f * 0.9f, 1e-3f);
    out.Submit({}, 1.0f);  // stopped
    EXPECT_EQ(out.channelCount(), 0u);
    EXPECT_EQ(Mix(out, 1)[0], 0.0f);
}

TEST(AudioOutput, ClipsEndOrLoopAndLoudMixesAreClipped) {
    app::AudioOutput out;
    const auto clip = Ramp(100);
    out.Submit({V(1, clip, 0.0f), V(2, clip, 0.0f, 1.0f, true)}, 1.0f);
    auto b = Mix(out, 250);
    EXPECT_NEAR(b[150], 0.5f, 1e-3f);  // only the loop is left, on its second pass
    const auto loud = engine::AudioClip::FromSamples("loud", std::vector<float>(100, 0.9f));
    out.Submit({V(3, loud, 0.0f), V(4, loud, 0.0f)}, 1.0f);
    EXPECT_EQ(Mix(out, 1)[0], 1.0f);
    // Silent clips (no samples) take no channel.
    out.Submit({V(5, engine::AudioClip::Silent("quiet", 1.0f), 0.0f)}, 1.0f);
    EXPECT_EQ(out.channelCount(), 0u);
}

}  // namespace
