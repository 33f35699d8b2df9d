#include "engine/audio/AudioClips.h"
#include "game/level/GameSounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

namespace {

// The share of a clip's energy below `hz`, from its discrete Fourier transform (Parseval: the
// bins below the cut against the whole signal's energy), over whole seconds of it.
double EnergyBelow(const std::vector<float>& samples, int rate, double hz) {
    const size_t n = samples.size();
    double total = 0.0;
    for (float s : samples) total += static_cast<double>(s) * s;
    if (total <= 0.0) return 0.0;
    const double binHz = static_cast<double>(rate) / static_cast<double>(n);
    double below = 0.0;
    for (size_t k = 0; static_cast<double>(k) * binHz < hz; ++k) {
        std::complex<double> sum = 0.0;
        const double w = -6.283185307179586 * static_cast<double>(k) / static_cast<double>(n);
        for (size_t i = 0; i < n; ++i)
            sum += static_cast<double>(samples[i]) * std::polar(1.0, w * static_cast<double>(i));
        below += (k == 0 ? 1.0 : 2.0) * std::norm(sum);
    }
    return below / (static_cast<double>(n) * total);
}

TEST(SynthesisedSounds, EveryCueExistsWithHeadroomAndPlaysWherePhoneSpeakersDo) {
    // The measure itself: a 100 Hz hum is all below the cut, a 1 kHz tone all above it.
    std::vector<float> low(8820), high(8820);
    for (size_t i = 0; i < low.size(); ++i) {
        low[i] = std::sin(6.2831853f * 100.0f * static_cast<float>(i) / 44100.0f);
        high[i] = std::sin(6.2831853f * 1000.0f * static_cast<float>(i) / 44100.0f);
    }
    ASSERT_GT(EnergyBelow(low, 44100, 300.0), 0.95);
    ASSERT_LT(EnergyBelow(high, 44100, 300.0), 0.01);

    game::GameSounds::Register();
    for (const char* name : {"engine-hum", "ui-click", "pickup-bell", "break-crunch", "portal-whoosh", "win-fanfare",
                             "strip-fanfare", "loss-sting"}) {
        SCOPED_TRACE(name);
        const engine::AudioClipRef clip = engine::AudioClips::Find(name);
        ASSERT_TRUE(clip && clip->hasSamples());
        float peak = 0.0f;
        for (float s : clip->samples()) peak = std::max(peak, std::abs(s));
        EXPECT_GT(peak, 0.3f);
        EXPECT_LE(peak, 0.81f);  // room for several at once before the limiter
        // A phone's speaker plays little under 300 Hz: the energy is above it.
        std::vector<float> head(clip->samples().begin(),
                                clip->samples().begin() + std::min<size_t>(clip->samples().size(), 8820));  // 0.2 s
        EXPECT_LT(EnergyBelow(head, clip->sampleRate(), 300.0), 0.1);
    }
}

TEST(SynthesisedSounds, TheJetpackLoopHasNoSeam) {
    game::GameSounds::Register();
    const engine::AudioClipRef hum = engine::AudioClips::Find("engine-hum");
    ASSERT_TRUE(hum);
    const std::vector<float>& s = hum->samples();
    ASSERT_EQ(s.size(), 44100u);
    float largestStep = 0.0f;
    for (size_t i = 1; i < s.size(); ++i) largestStep = std::max(largestStep, std::abs(s[i] - s[i - 1]));
    // Across the loop's seam the wave moves no more than it does anywhere inside it.
    EXPECT_LE(std::abs(s.front() - s.back()), largestStep * 1.01f);
}

}  // namespace
