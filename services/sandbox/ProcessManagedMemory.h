#pragma once
#include "services/ManagedMemory.h"

namespace services {

// The desktop build has no managed heap of its own: heap in use is what the C allocator has handed
// out, and a collection gives the allocator's free pages back to the system.
class ProcessManagedMemory final : public ManagedMemory {
public:
    void SetMode(CollectorMode mode) override { mode_ = mode; }
    CollectorMode Mode() override { return mode_; }
    int64_t HeapBytesInUse() override;
    void CollectGeneration(int generation) override;
    void CollectAll() override;
    bool CollectIncremental(uint64_t budgetNanoseconds) override;
    uint64_t IncrementalTimeSliceNanoseconds() override { return 3'000'000; }

private:
    CollectorMode mode_ = CollectorMode::Enabled;
};

}  // namespace services
