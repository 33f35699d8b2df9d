#include "app/desktop/AudioOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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

TEST(AudioOutput, ClipsEndOrLoopAndSilentClipsTakeNoChannel) {
    app::AudioOutput out;
    const auto clip = Ramp(100);
    out.Submit({V(1, clip, 0.0f, 0.4f), V(2, clip, 0.0f, 0.4f, true)}, 1.0f);
    auto b = Mix(out, 250);
    EXPECT_NEAR(b[150], 0.4f * 0.5f, 1e-3f);  // only the loop is left, on its second pass
    out.Submit({V(5, engine::AudioClip::Silent("quiet", 1.0f), 0.0f)}, 1.0f);
    EXPECT_EQ(out.channelCount(), 0u);
}

// A sine of `hz` at `amplitude`, one second.
engine::AudioClipRef Sine(float hz, float amplitude) {
    std::vector<float> s(44100);
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = amplitude * std::sin(6.2831853f * hz * static_cast<float>(i) / 44100.0f);
    return engine::AudioClip::FromSamples("sine", std::move(s));
}

TEST(AudioOutput, ALoudMixIsLimitedUnderTheCeilingNeverClippedAndQuietOnesPassUntouched) {
    app::AudioOutput out;
    // Eight full-scale voices and a burst of cues on top: eight times what the device can play.
    std::vector<Voice> voices;
    for (uint64_t i = 1; i <= 8; ++i)
        voices.push_back(V(i, Sine(440.0f + 30.0f * static_cast<float>(i), 0.95f), 0.0f, 1.0f, true));
    out.Submit(voices, 1.0f);
    for (int i = 0; i < 20; ++i) out.Play(Sine(1000.0f, 0.9f), 1.0f);
    float peak = 0.0f;
    int atCeiling = 0;
    for (int block = 0; block < 20; ++block)
        for (float v : Mix(out, 1024)) {
            peak = std::max(peak, std::abs(v));
            if (std::abs(v) > app::AudioOutput::kCeiling - 1e-4f) ++atCeiling;
        }
    EXPECT_LE(peak, app::AudioOutput::kCeiling + 1e-5f);
    EXPECT_GT(peak, 0.5f);
    // Squeezed, not flattened: a clipped wave would sit at the ceiling for long runs.
    EXPECT_LT(atCeiling, 20 * 1024 / 50);

    app::AudioOutput quiet;
    const auto clip = Sine(440.0f, 0.3f);
    quiet.Submit({V(1, clip, 0.0f)}, 1.0f);
    const auto b = Mix(quiet, 512);
    for (int i = 0; i < 512; ++i)
        ASSERT_NEAR(b[static_cast<size_t>(i)], clip->samples()[static_cast<size_t>(i)], 1e-5f);
}

TEST(AudioOutput, WindowCuesPlayOnceAtTheirOwnPitchBesideTheGamesVoices) {
    app::AudioOutput out;
    const auto clip = Ramp(1000);
    out.Play(clip, 0.5f, 2.0f);
    const auto b = Mix(out, 600);
    EXPECT_NEAR(b[100], 0.5f * 200.0f / 1000.0f, 1e-3f);  // twice as fast through the clip
    EXPECT_EQ(b[550], 0.0f);                              // and over after half the time
    out.Submit({}, 0.0f);                                 // a frozen game does not hold the window's cues
    out.Play(clip, 1.0f);
    EXPECT_GT(Mix(out, 200)[150], 0.1f);
}

}  // namespace
