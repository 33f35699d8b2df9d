#pragma once
#include "engine/scene/Component.h"

#include <cstdint>

namespace adkit {

// Takes the managed-memory collector out of automatic mode and paces collection itself, once per
// frame: a small incremental step whenever the heap has grown 8 MiB past its last low point, and a
// youngest-generation collection every frame the heap stays above 128 MiB.
// AdConstants::EnableGC hands control back to the collector.
class GarbageMemoryManager : public engine::Component {
public:
    static constexpr int64_t kCollectAfterAllocating = 8388608;  // 8 MiB
    static constexpr int64_t kHighWater = 134217728;             // 128 MiB

    void Start() override;
    void Update() override;

    int64_t lastFrameMemory = 0;
    int64_t nextCollectAt = 0;
};

}  // namespace adkit
