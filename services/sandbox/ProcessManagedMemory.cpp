#include "services/sandbox/ProcessManagedMemory.h"

#include <malloc.h>

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
// From the sanitizer runtime's public interface; GCC ships no header for it.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace services {

int64_t ProcessManagedMemory::HeapBytesInUse() {
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer replaces the C allocator; glibc's counters would stay at zero.
    return static_cast<int64_t>(__sanitizer_get_current_allocated_bytes());
#endif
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
