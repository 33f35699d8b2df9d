/*
 * Lets the game steer a garbage collector through an interface: choose its mode, read the heap in
 * use, and collect by generation, completely or in time-limited steps.
 */
#pragma once
#include "engine/core/EnumNames.h"
#include <cstdint>

namespace services {

enum class CollectorMode { Disabled, Enabled, Manual };

// The runtime's managed-memory collector.
class ManagedMemory {
public:
    virtual ~ManagedMemory() = default;

    virtual void SetMode(CollectorMode mode) = 0;
    virtual CollectorMode Mode() = 0;
    virtual int64_t HeapBytesInUse() = 0;
    virtual void CollectGeneration(int generation) = 0;
    virtual void CollectAll() = 0;
    // One incremental step within the budget; true when more work is left.
    virtual bool CollectIncremental(uint64_t budgetNanoseconds) = 0;
    // Uses the same unit as the CollectIncremental budget, so the slice can be passed on without
    // conversion; one millisecond is 1,000,000.
    virtual uint64_t IncrementalTimeSliceNanoseconds() = 0;
};

}  // namespace services

template <>
struct engine::EnumNames<services::CollectorMode> {
    static constexpr std::array<std::pair<services::CollectorMode, std::string_view>, 3> values{
        {{services::CollectorMode::Disabled, "Disabled"},
         {services::CollectorMode::Enabled, "Enabled"},
         {services::CollectorMode::Manual, "Manual"}}};
};
