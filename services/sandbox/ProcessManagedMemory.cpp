#include "services/sandbox/ProcessManagedMemory.h"

#include <malloc.h>

namespace services {

int64_t ProcessManagedMemory::HeapBytesInUse() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<int64_t>(info.uordblks + info.hblkhd);
}

void ProcessManagedMemory::CollectGeneration(int /*generation*/) { malloc_trim(0); }

void ProcessManagedMemory::CollectAll() { malloc_trim(0); }

bool ProcessManagedMemory::CollectIncremental(uint64_t /*budgetNanoseconds*/) {
    // Trimming walks the whole heap and cannot keep to a budget, so a step (asked for every frame
    // by the pacing) does nothing; only the explicit collections trim.
    return false;
}

}  // namespace services
