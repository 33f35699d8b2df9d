/*
 * Checks the pool's promises about memory: neighbouring records are adjacent, addresses stay fixed
 * while the pool grows, and freed slots are reused. A live count in the test record shows that
 * construction and destruction really run.
 */
#include "engine/physics/RecordPool.h"

#include <gtest/gtest.h>

#include <vector>

using engine::RecordPool;

namespace {

// Counts its lives, so a test can see that the pool runs constructors and destructors.
struct Counted {
    static inline int alive = 0;
    int value = 7;
    Counted() { ++alive; }
    ~Counted() { --alive; }
};

TEST(RecordPool, RecordsMadeInARowSitNextToEachOtherAndKeepTheirAddresses) {
    // Declared before the pointers, so it is destroyed after them and they can still give their
    // records back.
    RecordPool<Counted> pool;
    std::vector<RecordPool<Counted>::Ptr> records;
    std::vector<Counted*> addresses;
    for (int i = 0; i < 200; ++i) {  // several chunks
        records.push_back(pool.Make());
        records.back()->value = i;
        addresses.push_back(records.back().get());
    }
    // Only the first three are compared, since records on either side of a chunk boundary need not
    // be adjacent.
    EXPECT_EQ(addresses[1], addresses[0] + 1);
    EXPECT_EQ(addresses[2], addresses[1] + 1);
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(records[static_cast<size_t>(i)].get(), addresses[static_cast<size_t>(i)]);
        EXPECT_EQ(records[static_cast<size_t>(i)]->value, i);
    }
    EXPECT_EQ(Counted::alive, 200);
    records.clear();
    EXPECT_EQ(Counted::alive, 0);
}

TEST(RecordPool, AFreedSlotIsReusedByTheNextRecordFreshlyMade) {
    RecordPool<Counted> pool;
    auto a = pool.Make();
    auto b = pool.Make();
    auto c = pool.Make();
    Counted* middle = b.get();
    b->value = 99;
    b.reset();
    EXPECT_EQ(Counted::alive, 2);
    auto d = pool.Make();
    // The same address proves that the slot was reused.
    EXPECT_EQ(d.get(), middle);
    EXPECT_EQ(d->value, 7);  // constructed anew, nothing left from the record before
    EXPECT_EQ(Counted::alive, 3);
}

}  // namespace
