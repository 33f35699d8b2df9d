#pragma once
#include "services/ManagedMemory.h"
#include "services/sandbox/Outcome.h"
#include "services/sandbox/ScriptRules.h"

#include <vector>

namespace engine {
class World;
}

namespace services {

// A scripted managed heap. Either a list of readings (one per HeapBytesInUse call, the last one
// repeating; collections are only counted), or a model: `liveMB` that never goes away plus garbage
// growing at `garbageMBPerSecond` of real time. With the collector enabled the garbage is collected
// by itself whenever it passes `autoCollectMB`; a generation-0 collection frees `youngFraction` of
// it, a full one all of it, an incremental step `bytesPerNanosecond` times its budget.
class SandboxManagedMemory final : public ManagedMemory {
public:
    struct Script {
        std::vector<double> readingsMB;
        double liveMB = 32.0;
        double garbageMBPerSecond = 2.0;
        double autoCollectMB = 16.0;
        double youngFraction = 0.8;
        double bytesPerNanosecond = 1.0;
        uint64_t sliceNanoseconds = 3'000'000;

        template <class V>
        void Fields(V& v) {
            constexpr engine::Range kMegabytes{0.0, 1e6};
            v("readingsMB", readingsMB, kMegabytes);
            v("liveMB", liveMB, kMegabytes);
            v("garbageMBPerSecond", garbageMBPerSecond, kMegabytes);
            v("autoCollectMB", autoCollectMB, kMegabytes);
            v("youngFraction", youngFraction, engine::Range{0.0, 1.0});
            v("bytesPerNanosecond", bytesPerNanosecond, kMegabytes);
            v("sliceNanoseconds", sliceNanoseconds, engine::Range{0.0, static_cast<double>(int64_t{1} << 40)});
        }
    };
    struct Counters {
        int generationCollections = 0;
        int fullCollections = 0;
        int incrementalSteps = 0;
        uint64_t lastIncrementalBudget = 0;
    };

    SandboxManagedMemory(engine::World& world, Script script);
    // Nested scripts cannot be default arguments inside their own class.
    SandboxManagedMemory(engine::World& world);

    void SetMode(CollectorMode mode) override;
    CollectorMode Mode() override { return mode_; }
    int64_t HeapBytesInUse() override;
    void CollectGeneration(int generation) override;
    void CollectAll() override;
    bool CollectIncremental(uint64_t budgetNanoseconds) override;
    uint64_t IncrementalTimeSliceNanoseconds() override { return script_.sliceNanoseconds; }

    const Counters& counters() const { return counters_; }
    Script& script() { return script_; }

private:
    void Advance();

    engine::World& world_;
    Script script_;
    CollectorMode mode_ = CollectorMode::Enabled;
    Counters counters_;
    size_t readingsTaken_ = 0;
    double garbageBytes_ = 0.0;
    double lastRealTime_ = 0.0;
};

}  // namespace services
