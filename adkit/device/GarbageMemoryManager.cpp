#include "adkit/device/GarbageMemoryManager.h"

#include "engine/scene/World.h"
#include "services/ManagedMemory.h"

namespace adkit {

void GarbageMemoryManager::Start() {
    if (auto* memory = world().GetService<services::ManagedMemory>())
        memory->SetMode(services::CollectorMode::Disabled);
}

void GarbageMemoryManager::Update() {
    auto* memory = world().GetService<services::ManagedMemory>();
    if (!memory) return;
    const int64_t inUse = memory->HeapBytesInUse();
    if (inUse < lastFrameMemory) nextCollectAt = inUse + kCollectAfterAllocating;
    if (inUse > kHighWater) {
        memory->CollectGeneration(0);
    } else if (inUse >= nextCollectAt) {
        // Slice and budget are both nanoseconds: the step gets a millionth of the slice, keeping it
        // well inside one frame.
        memory->CollectIncremental(memory->IncrementalTimeSliceNanoseconds() / 1000000);
    }
    lastFrameMemory = inUse;
}

}  // namespace adkit
