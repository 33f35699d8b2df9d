/*
 * Tests the simulated device: its clock, network reachability and managed heap. The clock and the
 * network follow simulated real time as the fixture advances it. The heap can replay scripted
 * readings, follow a model of live data plus growing garbage, or report the process's own
 * allocator. The parsing tests need no fixture, because they work on text alone.
 */
#include "SandboxFixture.h"

#include <chrono>

using namespace std::chrono;
using services::SandboxDeviceClock;

namespace {

using SandboxDeviceTest = testing_support::SandboxFixture;

TEST(SandboxDeviceClockParse, AcceptsLocalTimesWithTheirZone) {
    auto utc = SandboxDeviceClock::Parse("2025-03-01T23:30:00Z");
    auto east = SandboxDeviceClock::Parse("2025-03-02T01:30:00+02:00");
    auto west = SandboxDeviceClock::Parse("2025-03-01T18:00:00-05:30");
    ASSERT_TRUE(utc && east && west);
    // All three texts name one instant: 01:30 less 2 hours and 18:00 plus 5 hours 30 minutes both
    // give 23:30 UTC on 1 March.
    EXPECT_EQ(utc->utc, east->utc);
    EXPECT_EQ(utc->utc, west->utc);
    EXPECT_EQ(east->utcOffsetMinutes, 120);
    // The sign covers the minutes too: -(5 * 60 + 30) is -330, not -270.
    EXPECT_EQ(west->utcOffsetMinutes, -330);
    // Compares with an independently built instant, since the equalities above would also hold if
    // all three were wrong by the same amount.
    EXPECT_EQ(utc->utc.time_since_epoch(),
              duration_cast<system_clock::duration>(sys_days(year(2025) / 3 / 1).time_since_epoch() + hours(23) +
                                                    minutes(30)));
}

TEST(SandboxDeviceClockParse, RejectsAnythingElse) {
    // The texts cover a missing time or zone, a day or hour that does not exist, a wrong
    // separator, a one-digit offset hour, trailing text and empty input.
    for (const char* bad : {"2025-03-01", "2025-03-01T23:30:00", "2025-02-30T10:00:00Z", "2025-03-01T24:00:00Z",
                            "2025-03-01 10:00:00Z", "2025-03-01T10:00:00+2:00", "2025-03-01T10:00:00Zjunk", "",
                            // Years the clock cannot hold.
                            "1012-06-02T09:00:00+02:00", "-999-01-01T00:00:00Z", "9999-12-31T23:59:59Z"})
        EXPECT_FALSE(SandboxDeviceClock::Parse(bad)) << bad;
}

TEST_F(SandboxDeviceTest, TheClockRunsWithSimulatedRealTimeNotGameTime) {
    services::SandboxConfig config;
    config.clockStart = *SandboxDeviceClock::Parse("2025-01-01T12:00:00+01:00");
    auto& clock = Install(config).clock();
    const auto start = clock.UtcNow();
    EXPECT_EQ(clock.LocalNow() - start, hours(1));
    // Game time stands still from here on, so the 90 seconds can only come from real time.
    world->SetTimeScale(0.0f);
    RunFor(90.0, 0.5f);
    // The cast drops fractions: a small overshoot passes, but any shortfall would read 89.
    EXPECT_EQ(duration_cast<seconds>(clock.UtcNow() - start), seconds(90));
}

TEST_F(SandboxDeviceTest, ReachabilityFollowsItsTimelineAndTracesChanges) {
    services::SandboxConfig config;
    config.network.initial = services::Reachability::ViaCarrierData;
    // Times count from the installation, not from the previous entry: the checks fall at 2.1 and
    // 4.1 seconds.
    config.network.timeline = {{2.0, services::Reachability::NotReachable},
                               {4.0, services::Reachability::ViaLocalNetwork}};
    auto& network = Install(config).network();
    EXPECT_EQ(network.Current(), services::Reachability::ViaCarrierData);
    RunFor(2.1);
    EXPECT_EQ(network.Current(), services::Reachability::NotReachable);
    RunFor(2.0);
    EXPECT_EQ(network.Current(), services::Reachability::ViaLocalNetwork);
    // Two entries give two notices, so the initial state is not reported as a change.
    EXPECT_EQ(Notices("network"), (std::vector<std::string>{"onChanged", "onChanged"}));
}

TEST_F(SandboxDeviceTest, ScriptedHeapReadingsRepeatTheLast) {
    services::SandboxConfig config;
    config.memory.readingsMB = {50, 40, 48.5};
    auto& memory = Install(config).memory();
    std::vector<int64_t> got;
    // Each read takes one scripted value, so an extra call anywhere would shift the results.
    for (int i = 0; i < 4; ++i) got.push_back(memory.HeapBytesInUse());
    constexpr int64_t MB = 1024 * 1024;
    EXPECT_EQ(got, (std::vector<int64_t>{50 * MB, 40 * MB, 48 * MB + MB / 2, 48 * MB + MB / 2}));
}

TEST_F(SandboxDeviceTest, ModelledHeapGrowsUntilCollected) {
    services::SandboxConfig config;
    config.memory.liveMB = 32;
    config.memory.garbageMBPerSecond = 4;
    config.memory.youngFraction = 0.5;
    auto& memory = Install(config).memory();
    constexpr double MB = 1024.0 * 1024.0;
    memory.SetMode(services::CollectorMode::Disabled);
    RunFor(10.0);
    // 32 MB live plus 4 MB a second for 10 seconds makes 72. Each figure below builds on the one
    // before, so the order of these steps matters.
    EXPECT_NEAR(memory.HeapBytesInUse() / MB, 72.0, 0.1);  // no automatic collection while disabled
    memory.CollectGeneration(0);
    // Half of the 40 MB of garbage counts as young; freeing those 20 MB leaves 52.
    EXPECT_NEAR(memory.HeapBytesInUse() / MB, 52.0, 0.1);
    EXPECT_TRUE(memory.CollectIncremental(1'000'000));  // a 1 ms budget frees about 1 MB
    EXPECT_NEAR(memory.HeapBytesInUse() / MB, 51.05, 0.1);
    memory.CollectAll();
    // A full collection removes all garbage and leaves just the live 32 MB. The counters below
    // show that it is not counted as a generation collection.
    EXPECT_NEAR(memory.HeapBytesInUse() / MB, 32.0, 0.01);
    EXPECT_EQ(memory.counters().generationCollections, 1);
    EXPECT_EQ(memory.counters().incrementalSteps, 1);
    memory.SetMode(services::CollectorMode::Enabled);
    RunFor(10.0);
    // Ten more seconds would add 40 MB; with automatic collection on, garbage must stay within
    // autoCollectMB.
    EXPECT_LT(memory.HeapBytesInUse() / MB, 32.0 + config.memory.autoCollectMB + 0.1);
}

TEST_F(SandboxDeviceTest, TheDesktopHeapIsTheProcessAllocators) {
    services::SandboxConfig config;
    config.heapFromProcess = true;
    Install(config);
    auto* memory = world->GetService<services::ManagedMemory>();
    // With this option the world offers a different memory service from the sandbox's own model,
    // so the test has to ask the world for it.
    ASSERT_NE(memory, &sandbox->memory());
    const int64_t before = memory->HeapBytesInUse();
    auto block = std::make_unique<char[]>(32 << 20);
    block[0] = 1;
    EXPECT_GE(memory->HeapBytesInUse() - before, int64_t{32} << 20);
    block.reset();
    memory->CollectAll();
    // Allows 1 MB of slack for other allocations while still proving that the 32 MB block was
    // given back.
    EXPECT_LT(memory->HeapBytesInUse() - before, int64_t{1} << 20);
}

}  // namespace
