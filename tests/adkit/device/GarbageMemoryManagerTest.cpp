#include "adkit/device/GarbageMemoryManager.h"

#include "ServiceFakes.h"
#include "WorldFixture.h"

namespace {

using adkit::GarbageMemoryManager;
using testing_support::FakeMemory;

constexpr int64_t MiB = 1024 * 1024;

class GarbageMemoryManagerTest : public testing_support::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        memory = &testing_support::Install<services::ManagedMemory, FakeMemory>(*world);
        manager = &Object("Memory").AddComponent<GarbageMemoryManager>();
    }
    struct Requests {
        size_t incremental, generation0;
    };
    // One frame at the given heap size; what it asked of the collector.
    Requests Frame(int64_t heap) {
        const size_t incremental = memory->incrementalBudgets.size();
        const size_t generation0 = memory->generationCollections.size();
        memory->heap = heap;
        Frames(1);
        return {memory->incrementalBudgets.size() - incremental, memory->generationCollections.size() - generation0};
    }

    FakeMemory* memory = nullptr;
    GarbageMemoryManager* manager = nullptr;
};

TEST_F(GarbageMemoryManagerTest, StepsOnlyAfterTheHeapGrew8MiBPastItsLowPoint) {
    const struct {
        int64_t heap;
        size_t steps;
        int64_t nextCollectAt;
    } frames[] = {
        {50 * MiB, 1, 0},         // no low point yet: the mark is 0
        {40 * MiB, 0, 48 * MiB},  // shrank: new low point
        {45 * MiB, 0, 48 * MiB}, {48 * MiB + MiB / 2, 1, 48 * MiB},
        {48 * MiB, 0, 56 * MiB},  // shrank a little: the mark follows the new low point
        {56 * MiB, 1, 56 * MiB},
    };
    memory->slice = 3000000;
    for (const auto& f : frames) {
        Requests r = Frame(f.heap);
        EXPECT_EQ(r.incremental, f.steps) << f.heap / MiB << " MiB";
        EXPECT_EQ(r.generation0, 0u);
        EXPECT_EQ(manager->nextCollectAt, f.nextCollectAt) << f.heap / MiB << " MiB";
    }
    EXPECT_EQ(memory->mode, services::CollectorMode::Disabled);
    // The budget is a millionth of the slice, both in nanoseconds.
    EXPECT_EQ(memory->incrementalBudgets.front(), 3u);
}

TEST_F(GarbageMemoryManagerTest, YoungestGenerationIsCollectedAbove128MiB) {
    const struct {
        int64_t heap;
        size_t generation0;
        size_t steps;
    } frames[] = {
        {GarbageMemoryManager::kHighWater, 0, 1},
        {GarbageMemoryManager::kHighWater + 1, 1, 0},
        {GarbageMemoryManager::kHighWater + 2, 1, 0},  // every frame it stays above
        {GarbageMemoryManager::kHighWater + 1, 1, 0},  // shrank and still above: mark moves, no step
    };
    for (const auto& f : frames) {
        Requests r = Frame(f.heap);
        EXPECT_EQ(r.generation0, f.generation0) << f.heap;
        EXPECT_EQ(r.incremental, f.steps) << f.heap;
    }
    EXPECT_EQ(manager->nextCollectAt,
              GarbageMemoryManager::kHighWater + 1 + GarbageMemoryManager::kCollectAfterAllocating);
    EXPECT_EQ(memory->generationCollections, (std::vector<int>{0, 0, 0}));
}

}  // namespace
