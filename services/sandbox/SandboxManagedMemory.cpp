/*
 * Models a heap whose garbage grows with the world's real time and shrinks when collected. Nothing
 * ticks: Advance adds the growth since its last run, so it must come before any use of
 * garbageBytes_ or change of mode. If the script lists readings, HeapBytesInUse returns those
 * instead.
 */
#include "services/sandbox/SandboxManagedMemory.h"

#include "engine/scene/World.h"

#include <algorithm>
#include <cmath>

namespace services {

namespace {
constexpr double kMB = 1024.0 * 1024.0;
}

SandboxManagedMemory::SandboxManagedMemory(engine::World& world, Script script)
    : world_(world), script_(std::move(script)), lastRealTime_(world.realtimeSinceStartup()) {}

void SandboxManagedMemory::Advance() {
    const double now = world_.realtimeSinceStartup();
    // At the default 2 MB per second, 3 seconds add 6 MB; max ignores a clock that went backwards.
    garbageBytes_ += std::max(0.0, now - lastRealTime_) * script_.garbageMBPerSecond * kMB;
    lastRealTime_ = now;
    if (mode_ == CollectorMode::Enabled && garbageBytes_ > script_.autoCollectMB * kMB) garbageBytes_ = 0.0;
}

void SandboxManagedMemory::SetMode(CollectorMode mode) {
    // Settles the time already passed under the old mode.
    Advance();
    mode_ = mode;
}

int64_t SandboxManagedMemory::HeapBytesInUse() {
    if (!script_.readingsMB.empty()) {
        // Readings of 10 and 20 give 10, 20, 20 and so on.
        const size_t i = std::min(readingsTaken_, script_.readingsMB.size() - 1);
        ++readingsTaken_;
        return std::llround(script_.readingsMB[i] * kMB);
    }
    Advance();
    return std::llround(script_.liveMB * kMB + garbageBytes_);
}

void SandboxManagedMemory::CollectGeneration(int generation) {
    Advance();
    ++counters_.generationCollections;
    // Older generations hold what survived earlier collections; collecting one takes the younger too.
    const double fraction = generation <= 0 ? script_.youngFraction : 1.0;
    // With a fraction of 0.8, 10 MB of garbage becomes 2 MB.
    garbageBytes_ *= (1.0 - std::clamp(fraction, 0.0, 1.0));
}

void SandboxManagedMemory::CollectAll() {
    Advance();
    ++counters_.fullCollections;
    garbageBytes_ = 0.0;
}

bool SandboxManagedMemory::CollectIncremental(uint64_t budgetNanoseconds) {
    Advance();
    ++counters_.incrementalSteps;
    counters_.lastIncrementalBudget = budgetNanoseconds;
    garbageBytes_ = std::max(0.0, garbageBytes_ - static_cast<double>(budgetNanoseconds) * script_.bytesPerNanosecond);
    return garbageBytes_ > 0.0;
}

SandboxManagedMemory::SandboxManagedMemory(engine::World& world) : SandboxManagedMemory(world, Script()) {}

}  // namespace services
