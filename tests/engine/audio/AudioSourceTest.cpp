/*
 * Plays silent and generated clips in a small test world and checks both the state of the source
 * and the voices the mixer reports for it. Game time moves only when a test calls Frames with a
 * count and a step, so playback positions can be worked out exactly. The last two tests turn to
 * the clips themselves: their samples, their lookup by name and when they are made.
 */
#include "WorldFixture.h"
#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"

#include <atomic>
#include <cmath>
#include <thread>

using namespace engine;

namespace {

class AudioSourceTest : public testing_support::WorldFixture {
protected:
    // Adds a source to the given object, or to a new one when none is given. It is set up inside
    // Build with playOnAwake off, so it stays silent until the test calls Play. The reference
    // lasts only as long as its object in the world.
    AudioSource& Source(AudioClipRef clip, bool loop = false, GameObject* on = nullptr) {
        AudioSource* s = nullptr;
        world->Build([&] {
            s = &(on ? *on : Object("speaker")).AddComponent<AudioSource>();
            s->playOnAwake = false;
            s->loop = loop;
            s->SetClip(std::move(clip));
        });
        return *s;
    }
    std::vector<AudioMixer::Voice> Voices() { return world->System<AudioMixer>().activeVoices(); }

    AudioClipRef halfSecond = AudioClip::Silent("beep", 0.5f);
};

TEST_F(AudioSourceTest, NonLoopingSourceStopsAtTheClipsEnd) {
    auto& s = Source(halfSecond);
    s.Play();
    // Four steps of 0.1 s reach 0.4 of the 0.5 s clip. The fifth reaches the end, which stops the
    // source and puts its time back to 0.
    Frames(4, 0.1f);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_NEAR(s.time(), 0.4f, 1e-5f);
    Frames(1, 0.1f);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(s.time(), 0.0f);
    EXPECT_TRUE(Voices().empty());
}

TEST_F(AudioSourceTest, LoopingSourceWrapsAndKeepsPlaying) {
    auto& s = Source(halfSecond, true);
    s.Play();
    // 0.7 s of play in a 0.5 s loop leaves 0.2 s.
    Frames(7, 0.1f);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_NEAR(s.time(), 0.2f, 1e-5f);
}

TEST_F(AudioSourceTest, TimeFollowsGameTimeAndPitch) {
    auto& s = Source(AudioClip::Silent("hum", 10.0f), true);
    s.Play();
    s.pitch = 2.0f;
    // Two steps of 0.1 s at pitch 2 advance the clip by 0.4 s, and the single step after UnPause
    // adds another 0.2.
    Frames(2, 0.1f);
    EXPECT_NEAR(s.time(), 0.4f, 1e-5f);
    world->SetTimeScale(0.0f);
    Frames(5, 0.1f);
    EXPECT_NEAR(s.time(), 0.4f, 1e-5f) << "a paused game holds its sounds";
    s.Pause();
    EXPECT_FALSE(s.isPlaying());
    world->SetTimeScale(1.0f);
    // Game time runs again here, so it is Pause alone that holds the position.
    Frames(2, 0.1f);
    EXPECT_NEAR(s.time(), 0.4f, 1e-5f);
    s.UnPause();
    Frames(1, 0.1f);
    EXPECT_NEAR(s.time(), 0.6f, 1e-5f);
}

TEST_F(AudioSourceTest, VolumeIsClampedAndReachesTheMixerWithPosition) {
    auto& s = Source(halfSecond, true);
    s.transform().SetPosition({1, 2, 3});
    // NaN needs its own row because every comparison with it is false, so a plain clamp would let
    // it through.
    for (auto [set, expected] : {std::pair{0.25f, 0.25f}, {1.5f, 1.0f}, {-1.0f, 0.0f}, {NAN, 0.0f}}) {
        s.SetVolume(set);
        EXPECT_EQ(s.volume(), expected) << set;
    }
    s.SetVolume(0.5f);
    world->System<AudioMixer>().SetMasterVolume(0.5f);
    s.Play();
    auto voices = Voices();
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_EQ(voices[0].clip, halfSecond);
    // The mixer reports the source's volume times the master volume, 0.5 * 0.5.
    EXPECT_FLOAT_EQ(voices[0].volume, 0.25f);
    EXPECT_EQ(voices[0].position, glm::vec3(1, 2, 3));
    EXPECT_TRUE(voices[0].loop);
    EXPECT_EQ(voices[0].id, s.voiceId());
}

TEST_F(AudioSourceTest, PlayRestartsAndANewClipCutsOff) {
    auto& s = Source(halfSecond, true);
    s.Play();
    uint64_t first = s.voiceId();
    Frames(2, 0.1f);
    s.Play();
    EXPECT_EQ(s.time(), 0.0f);
    EXPECT_NE(s.voiceId(), first) << "the mixer must hear a restart";

    // Setting another clip stops the source and does not start the new one; that takes another
    // Play.
    s.SetClip(AudioClip::Silent("fail", 1.0f));
    EXPECT_FALSE(s.isPlaying());
    s.Play();
    EXPECT_EQ(s.clip()->name(), "fail");

    s.SetClip(nullptr);
    s.Play();
    EXPECT_FALSE(s.isPlaying()) << "nothing to play";
}

TEST_F(AudioSourceTest, OneShotsOverlayAndEndOnTheirOwn) {
    auto& s = Source(AudioClip::Silent("hum", 10.0f), true);
    s.SetVolume(0.8f);
    s.Play();
    s.PlayOneShot(AudioClip::Silent("chirp", 0.25f), 0.5f);
    s.PlayOneShot(AudioClip::Silent("chirp", 0.25f));
    auto voices = Voices();
    ASSERT_EQ(voices.size(), 3u);
    EXPECT_EQ(voices[0].clip->name(), "hum");
    // A one-shot's own scale multiplies the source's volume: 0.5 * 0.8 = 0.4.
    EXPECT_FLOAT_EQ(voices[1].volume, 0.4f);
    EXPECT_NE(voices[1].id, voices[2].id);
    // 0.3 s outlasts both 0.25 s chirps but not the 10 s hum.
    Frames(3, 0.1f);
    EXPECT_EQ(Voices().size(), 1u);
    EXPECT_TRUE(s.isPlaying());

    s.PlayOneShot(halfSecond);
    s.Stop();
    EXPECT_TRUE(Voices().empty()) << "Stop silences the one-shots too";
}

TEST_F(AudioSourceTest, PlayOnAwakeAndDeactivation) {
    auto& o = Object("speaker");
    AudioSource* s = nullptr;
    // playOnAwake is left at its default here, so the source starts by itself after Build, and
    // again when its object is reactivated.
    world->Build([&] {
        s = &o.AddComponent<AudioSource>();
        s->SetClip(halfSecond);
        s->loop = true;
    });
    EXPECT_TRUE(s->isPlaying());
    o.SetActive(false);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(Voices().empty());
    o.SetActive(true);
    EXPECT_TRUE(s->isPlaying());
    // The source goes with its object, so from here on only the mixer may be asked.
    world->DestroyImmediate(&o);
    EXPECT_TRUE(Voices().empty());
}

TEST_F(AudioSourceTest, GeneratedClipsAreSynthesisedAndFoundByName) {
    auto tone = AudioClip::FromGenerator(
        "tone", 0.01f, [](double t) { return static_cast<float>(std::sin(t * 1000.0)) * 2.0f; }, 1000);
    // 0.01 s at 1000 samples a second makes 10 samples.
    EXPECT_EQ(tone->samples().size(), 10u);
    EXPECT_FLOAT_EQ(tone->length(), 0.01f);
    // 0.0015 s lies between samples 1 and 2. The generator gives about 1.68 and 1.82 there, and
    // both are clamped to 1.
    EXPECT_FLOAT_EQ(tone->SampleAt(0.0015), std::clamp(std::sin(1.0f) * 2.0f, -1.0f, 1.0f));
    // Past the end of the clip the sample is silence.
    EXPECT_EQ(tone->SampleAt(1.0), 0.0f);

    auto pcm = AudioClip::FromSamples("pcm", std::vector<float>(22050, 0.5f));
    EXPECT_FLOAT_EQ(pcm->length(), 0.5f);

    AudioClips::Register(tone);
    EXPECT_EQ(AudioClips::Find("tone"), tone);
    EXPECT_EQ(AudioClips::Find("missing"), nullptr);
    // The registry is static and outlives the test, so the clip is taken out again.
    AudioClips::Unregister("tone");
    EXPECT_EQ(AudioClips::Find("tone"), nullptr);
}

// A synthesised clip has its length at once and makes its samples only when they are first asked
// for, once, however many threads ask at the same time.
TEST_F(AudioSourceTest, SynthesisedClipsAreMadeOnceWhenFirstHeard) {
    // Atomic because the samples may be made on any of the reader threads.
    std::atomic<int> renders = 0;
    auto clip = AudioClip::Deferred("hum", 441, [&renders] {
        ++renders;
        return std::vector<float>(441, 0.25f);
    });
    EXPECT_FLOAT_EQ(clip->length(), 0.01f);
    // True although nothing has been made yet: it tells that the clip can supply samples.
    EXPECT_TRUE(clip->hasSamples());

    // A source plays it to its end without the samples being made: only the length counts.
    auto& source = Source(clip);
    source.Play();
    Frames(1, 0.02f);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(renders.load(), 0);

    AudioClips::Register(clip);
    std::vector<std::thread> readers;
    for (int i = 0; i < 4; ++i) readers.emplace_back([&clip] { EXPECT_EQ(clip->samples().size(), 441u); });
    for (auto& reader : readers) reader.join();
    // The clip is registered, so RenderAll covers it too, but its samples exist by now and the
    // count has to stay at 1.
    AudioClips::RenderAll();
    EXPECT_EQ(renders.load(), 1);
    EXPECT_FLOAT_EQ(clip->SampleAt(0.005), 0.25f);
    AudioClips::Unregister("hum");
}

}  // namespace
