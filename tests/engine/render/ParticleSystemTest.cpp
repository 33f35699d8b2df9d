#include "WorldFixture.h"
#include "engine/render/ParticleSystem.h"

#include <cstring>
#include <limits>
#include <vector>

using namespace engine;

namespace {

class ParticleSystemTest : public testing_support::WorldFixture {
protected:
    ParticleSystem& Flame(GameObject& o) {
        ParticleSystem* ps = nullptr;
        world->Build([&] {
            ps = &o.AddComponent<ParticleSystem>();
            ps->playOnAwake = false;
            ps->emissionRate = 50.0f;
            ps->startLifetime = 0.5f;
        });
        return *ps;
    }
};

TEST_F(ParticleSystemTest, PlayEmitsAtTheRateAndStopLetsParticlesDieOut) {
    auto& flame = Flame(Object("flame"));
    Frames(10, 0.02f);
    EXPECT_FALSE(flame.isPlaying());
    EXPECT_EQ(flame.particleCount(), 0);

    flame.Play();
    EXPECT_TRUE(flame.isPlaying());
    Frames(10, 0.02f);  // 0.2 s at 50 per second
    EXPECT_EQ(flame.particleCount(), 10);

    flame.Stop();
    EXPECT_FALSE(flame.isPlaying());
    Frames(1, 0.02f);
    EXPECT_EQ(flame.particleCount(), 10) << "stopping ends the emission, not the particles";
    Frames(25, 0.02f);
    EXPECT_EQ(flame.particleCount(), 0);

    flame.Play();
    Frames(5, 0.02f);
    flame.Stop(true);
    EXPECT_EQ(flame.particleCount(), 0);
}

TEST_F(ParticleSystemTest, OneShotBurstEndsPlayingWhenItsParticlesAreGone) {
    ParticleSystem* burst = nullptr;
    world->Build([&] {
        burst = &Object("burst").AddComponent<ParticleSystem>();
        burst->looping = false;
        burst->duration = 0.2f;
        burst->emissionRate = 0.0f;
        burst->bursts = {{0.0f, 12}};
        burst->startLifetime = 0.3f;
    });
    EXPECT_TRUE(burst->isPlaying()) << "plays on awake";
    Frames(1, 0.02f);
    EXPECT_EQ(burst->particleCount(), 12);
    Frames(10, 0.02f);
    EXPECT_FALSE(burst->isEmitting());
    EXPECT_TRUE(burst->isPlaying());
    Frames(10, 0.02f);
    EXPECT_EQ(burst->particleCount(), 0);
    EXPECT_FALSE(burst->isPlaying());
    Frames(20, 0.02f);
    EXPECT_EQ(burst->particleCount(), 0) << "the burst fires once per Play";
}

TEST_F(ParticleSystemTest, LoopingBurstsFireEveryCycleEvenAcrossALongFrame) {
    auto& ps = Flame(Object());
    ps.emissionRate = 0.0f;
    ps.startLifetime = 100.0f;
    ps.duration = 1.0f;
    ps.bursts = {{0.5f, 3}};
    ps.Play();
    Frames(105, 0.02f);  // 2.1 s: two cycles
    EXPECT_EQ(ps.particleCount(), 6);
    Frames(1, 3.0f);  // crosses three more
    EXPECT_EQ(ps.particleCount(), 15);
}

TEST_F(ParticleSystemTest, DeactivationClearsAndPlayOnAwakeRestarts) {
    auto& o = Object();
    auto& ps = Flame(o);
    ps.playOnAwake = true;
    ps.Play();
    Frames(5, 0.02f);
    ASSERT_GT(ps.particleCount(), 0);
    o.SetActive(false);
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_EQ(ps.particleCount(), 0);
    o.SetActive(true);
    EXPECT_TRUE(ps.isPlaying());
}

TEST_F(ParticleSystemTest, LocalParticlesFollowAndScaleWithTheEmitter) {
    auto& parent = Object("parent");
    auto& child = world->CreateObject("flame", &parent);
    auto& ps = Flame(child);
    ps.coneAngle = 0.0f;
    ps.startSpeed = 1.0f;
    ps.startSize = 0.5f;
    ps.fadeOut = false;
    ps.Emit(1);
    Frames(1, 0.1f);  // flies 0.1 along forward
    parent.transform().SetPosition({5, 0, 0});
    parent.transform().SetLocalScale({2, 2, 2});

    std::vector<ParticleSystem::Billboard> out;
    ps.billboards(out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_NEAR(out[0].position.x, 5.0f, 1e-5f);
    EXPECT_NEAR(out[0].position.z, 0.2f, 1e-5f);
    EXPECT_FLOAT_EQ(out[0].size, 1.0f);
}

TEST_F(ParticleSystemTest, SameSeedSameParticles) {
    auto run = [this] {
        world.reset();
        world = std::make_unique<World>(77);
        auto& ps = Flame(Object());
        ps.worldSpace = true;
        ps.shapeRadius = 0.5f;
        ps.gravityModifier = 1.0f;
        ps.Play();
        Frames(30, 1.0f / 60.0f);
        std::vector<ParticleSystem::Billboard> out;
        ps.billboards(out);
        return out;
    };
    auto first = run();
    auto second = run();
    ASSERT_EQ(first.size(), second.size());
    ASSERT_FALSE(first.empty());
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].position, second[i].position);
        EXPECT_EQ(first[i].color, second[i].color);
    }
    EXPECT_NE(first[0].position, first[1].position) << "spread comes from the random generator";
}

// Ages are followed through the oldest particle while all share a lifetime; a shorter-lived one
// behind it still dies on its own frame, and a frame time that is not a number stops no death.
TEST_F(ParticleSystemTest, EachParticleDiesOnItsOwnFrameWhateverTheLifetimes) {
    struct Case {
        const char* name;
        float laterLifetime;
        std::vector<int> counts;  // after each frame of 0.02 s from the second emission on
    };
    const Case cases[] = {
        {"shorter later", 0.05f, {5, 5, 3, 3, 0}},
        {"same", 0.1f, {5, 5, 5, 5, 2, 0}},  // five float sums of 0.02 stay under 0.1
        {"longer later", 0.2f, {5, 5, 5, 5, 2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.reset();
        world = std::make_unique<World>(3);
        auto& ps = Flame(Object());
        ps.startLifetime = 0.1f;
        ps.Emit(3);
        Frames(1, 0.02f);
        ps.startLifetime = c.laterLifetime;
        ps.Emit(2);
        std::vector<int> counts;
        for (size_t i = 0; i < c.counts.size(); ++i) {
            Frames(1, 0.02f);
            counts.push_back(ps.particleCount());
        }
        EXPECT_EQ(counts, c.counts);
    }

    auto& ps = Flame(Object());
    ps.startLifetime = 0.05f;
    ps.Emit(2);
    world->Step(std::numeric_limits<float>::quiet_NaN());
    ps.Emit(1);
    Frames(3, 0.02f);
    EXPECT_EQ(ps.particleCount(), 2) << "the younger one dies, the two that saw no number live on";
}

// A particle born on a run of equal frames has its age looked up by the number of frames it has
// seen; the count must still be the one that adding up each particle's frames one by one gives,
// across a change of frame time and with particles born on every frame.
TEST_F(ParticleSystemTest, DeathsOnRunsOfEqualFramesMatchAgesAddedUpFrameByFrame) {
    struct Case {
        const char* name;
        std::vector<float> frames;
    };
    const float sixtieth = 1.0f / 60.0f, third = 1.0f / 30.0f;
    const Case cases[] = {
        {"one frame time", std::vector<float>(60, sixtieth)},
        {"a longer frame midway", [&] {
             std::vector<float> f(30, sixtieth);
             f.push_back(third);
             f.insert(f.end(), 30, sixtieth);
             return f;
         }()},
        {"alternating", [&] {
             std::vector<float> f;
             for (int i = 0; i < 60; ++i) f.push_back(i % 2 ? third : sixtieth);
             return f;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.reset();
        world = std::make_unique<World>(7);
        auto& ps = Flame(Object());
        // Six sixtieths added up one by one fall just short of six times one: a sum worked out
        // any other way lets the particle die a frame early.
        const float lifetime = 6.0f * sixtieth;
        ps.startLifetime = lifetime;
        std::vector<float> ages;  // the plain way: each particle's own sum
        for (float dt : c.frames) {
            ps.Emit(1);
            ages.push_back(0.0f);
            world->Step(dt);
            std::vector<float> alive;
            for (float age : ages)
                if (age + dt < lifetime) alive.push_back(age + dt);
            ages = alive;
            ASSERT_EQ(ps.particleCount(), static_cast<int>(ages.size()));
        }
    }
}

// Flight is worked out when the particles are looked at: looking every frame or only at the end
// must give the same bits, on a turning emitter with gravity and with particles born and dying.
TEST_F(ParticleSystemTest, LookingEveryFrameOrOnceGivesTheSameParticles) {
    for (bool worldSpace : {false, true}) {
        SCOPED_TRACE(worldSpace ? "world space" : "local space");
        auto run = [&](bool lookEveryFrame) {
            world.reset();
            world = std::make_unique<World>(5);
            GameObject& emitter = Object();
            auto& ps = Flame(emitter);
            ps.worldSpace = worldSpace;
            ps.gravityModifier = 0.7f;
            ps.startLifetime = 0.3f;
            ps.Play();
            std::vector<ParticleSystem::Billboard> out;
            for (int frame = 0; frame < 40; ++frame) {
                emitter.transform().SetLocalEulerAngles({frame * 7.0f, frame * 3.0f, 0.0f});
                world->Step(frame % 3 ? 1.0f / 60.0f : 1.0f / 30.0f);
                if (lookEveryFrame) ps.billboards(out);
            }
            ps.billboards(out);
            return out;
        };
        auto once = run(false);
        auto every = run(true);
        ASSERT_EQ(once.size(), every.size());
        ASSERT_FALSE(once.empty());
        for (size_t i = 0; i < once.size(); ++i) {
            EXPECT_EQ(std::memcmp(&once[i].position, &every[i].position, sizeof(glm::vec3)), 0) << i;
            EXPECT_EQ(once[i].size, every[i].size) << i;
        }
    }
}

}  // namespace
