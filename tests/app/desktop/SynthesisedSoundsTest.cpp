#include "app/desktop/AudioOutput.h"
#include "app/desktop/FeedbackCues.h"
#include "engine/audio/AudioClips.h"
#include "game/level/GameSounds.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// The fundamental of a tone in Hz, from its autocorrelation: the first lag (from 4 kHz down to
// 300 Hz) at which the signal lines up with itself nearly as well as at any, refined between
// samples by a parabola through that lag and its neighbours.
double Fundamental(const std::vector<float>& x, int rate) {
    const int shortest = rate / 4000, longest = rate / 300;
    if (x.size() <= static_cast<size_t>(longest) * 2) return 0.0;
    const size_t n = x.size() - static_cast<size_t>(longest) - 1;
    std::vector<double> r(static_cast<size_t>(longest) + 2, 0.0);
    for (int lag = shortest - 1; lag <= longest + 1; ++lag)
        for (size_t i = 0; i < n; ++i)
            r[static_cast<size_t>(lag)] += static_cast<double>(x[i]) * x[i + static_cast<size_t>(lag)];
    const double best = *std::max_element(r.begin() + shortest, r.begin() + longest + 1);
    for (int lag = shortest; lag <= longest; ++lag) {
        const double a = r[static_cast<size_t>(lag) - 1], b = r[static_cast<size_t>(lag)],
                     c = r[static_cast<size_t>(lag) + 1];
        if (b < 0.9 * best || b < a || b < c) continue;
        const double shift = 0.5 * (a - c) / (a - 2.0 * b + c);
        return rate / (lag + shift);
    }
    return 0.0;
}

// What the window plays for a cue: the clip through the audio device's mixer at the cue's rate,
// 20 to 120 ms in (past the strike).
std::vector<float> Played(const app::FeedbackCues::Cue& cue) {
    app::AudioOutput out;
    out.Play(engine::AudioClips::Find(cue.clip), 1.0f, cue.rate);
    std::vector<float> mixed(static_cast<size_t>(app::AudioOutput::kSampleRate) * 12 / 100);
    out.Mix(mixed.data(), static_cast<int>(mixed.size()));
    return {mixed.begin() + app::AudioOutput::kSampleRate / 50, mixed.end()};
}

TEST(SynthesisedSounds, ThePickupChimeClimbsAMajorScaleForPickupsInARowAndStartsAgainAfterAPause) {
    // The measure itself, on plain tones at both ends of the chime's range.
    for (double hz : {523.25, 2637.0}) {
        std::vector<float> tone(4410);
        for (size_t i = 0; i < tone.size(); ++i) tone[i] = static_cast<float>(std::sin(6.283185307179586 * hz * i / 44100.0));
        ASSERT_NEAR(Fundamental(tone, 44100), hz, hz * 0.002);
    }

    game::GameSounds::Register();
    app::FeedbackCues cues;
    const struct {
        double at;      // seconds: when the pickup joins
        int semitones;  // above the first chime
    } pickups[] = {
        {10.0, 0}, {10.6, 2}, {11.9, 4}, {13.8, 5}, {14.0, 7}, {14.3, 9}, {15.0, 11}, {15.1, 12},  // a run
        {17.5, 0},                                                                            // after a pause
        {18.0, 2}, {20.5, 0},  // a second run, cut short
    };
    double first = 0.0, previous = 0.0;
    for (const auto& pickup : pickups) {
        SCOPED_TRACE(pickup.at);
        const app::FeedbackCues::Cue cue = cues.Pickup(pickup.at);
        const double hz = Fundamental(Played(cue), app::AudioOutput::kSampleRate);
        if (first == 0.0) {
            first = hz;
            EXPECT_NEAR(hz, 1046.5, 1046.5 * 0.01) << "the chime is a C6";
        }
        EXPECT_NEAR(hz / first, std::pow(2.0, pickup.semitones / 12.0), 0.01) << hz << " Hz";
        if (pickup.semitones > 0) {
            EXPECT_GT(hz, previous * 1.04) << "no higher than the pickup before";
        }
        previous = hz;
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
