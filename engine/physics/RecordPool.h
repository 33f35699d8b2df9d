#pragma once
// Storage for the records of one kind, in chunks: records made one after another sit next to each
// other, so the passes that walk every record in creation order read memory in order instead of
// jumping between scattered allocations. A record keeps its address for its whole life; the slot
// of a removed record is reused by the next one made.
#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace engine {

template <class R>
class RecordPool {
public:
    struct Release {
        RecordPool* pool = nullptr;
        void operator()(R* record) const { pool->Destroy(record); }
    };
    using Ptr = std::unique_ptr<R, Release>;

    RecordPool() = default;
    RecordPool(const RecordPool&) = delete;
    RecordPool& operator=(const RecordPool&) = delete;

    Ptr Make() {
        if (free_.empty()) Grow();
        void* slot = free_.back();
        free_.pop_back();
        return Ptr(::new (slot) R(), Release{this});
    }

private:
    static constexpr size_t kChunk = 64;
    struct alignas(R) Slot {
        std::byte bytes[sizeof(R)];
    };

    void Grow() {
        chunks_.push_back(std::make_unique<Slot[]>(kChunk));
        Slot* chunk = chunks_.back().get();
        // Handed out from the front of the chunk first.
        for (size_t i = kChunk; i-- > 0;) free_.push_back(&chunk[i]);
    }

    void Destroy(R* record) {
        record->~R();
        free_.push_back(record);
    }

    std::vector<std::unique_ptr<Slot[]>> chunks_;
    std::vector<void*> free_;
};

}  // namespace engine
