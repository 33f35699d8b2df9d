/*
 * Checks the two callback lists: one keyed by the subscriber's address, the other handing out an
 * id to remove a listener by. Callbacks push into local vectors or counters, so the order and
 * number of calls can be compared after each raise. The keyed list is also tested for changes
 * during a raise, use from several threads and clearing when a world ends.
 */
#include "WorldFixture.h"
#include "engine/scene/Event.h"
#include "engine/scene/StaticCallbackList.h"

#include <atomic>
#include <thread>
#include <vector>

using namespace engine;

namespace {

TEST(StaticCallbackListTest, RaisesSubscribersInOrderAndEmptyDoesNothing) {
    StaticCallbackList<int> list;
    list.Raise(1);
    std::vector<int> got;
    int a = 0, b = 0;
    list.Subscribe(&a, [&](int v) { got.push_back(v); });
    list.Subscribe(&b, [&](int v) { got.push_back(v * 10); });
    list.Raise(2);
    list.Unsubscribe(&a);
    list.Raise(3);
    EXPECT_EQ(got, (std::vector<int>{2, 20, 30}));
}

TEST(StaticCallbackListTest, RaiseCallsTheSubscribersPresentAtThatMoment) {
    StaticCallbackList<> list;
    int late = 0, owner = 0;
    // The callback adds a subscriber while the list is being raised. The newcomer is stored, so
    // the size is 2, but it has to wait for the next raise.
    list.Subscribe(&owner, [&] { list.Subscribe(&late, [&] { ++late; }); });
    list.Raise();
    EXPECT_EQ(late, 0);
    EXPECT_EQ(list.size(), 2u);
}

TEST(StaticCallbackListTest, ConcurrentSubscribeAndUnsubscribeLoseNothing) {
    StaticCallbackList<> list;
    constexpr int kThreads = 8, kPerThread = 500;
    // Sized once up front, so every key has its own address and none moves while the threads run.
    std::vector<int> keys(kThreads * kPerThread);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                int* key = &keys[static_cast<size_t>(t * kPerThread + i)];
                list.Subscribe(key, [] {});
                // Each thread removes its odd entries and keeps 250 of 500, so 8 threads leave
                // 2000.
                if (i % 2) list.Unsubscribe(key);
            }
        });
    for (auto& th : threads) th.join();
    EXPECT_EQ(list.size(), static_cast<size_t>(kThreads * kPerThread / 2));
}

TEST(StaticCallbackListTest, WorldTeardownClearsStaticLists) {
    // Being static, the list outlives the world below, so only the world's teardown can have
    // emptied it.
    static StaticCallbackList<> list;
    {
        World world;
        int owner = 0;
        list.Subscribe(&owner, [] {});
        EXPECT_EQ(list.size(), 1u);
    }
    EXPECT_TRUE(list.empty());
}

TEST(EventTest, ListenersRunInOrderAndCanBeRemoved) {
    Event<int> e;
    std::vector<int> got;
    int first = e.AddListener([&](int v) { got.push_back(v); });
    e.AddListener([&](int v) { got.push_back(-v); });
    e.Invoke(1);
    e.RemoveListener(first);
    e.Invoke(2);
    EXPECT_EQ(got, (std::vector<int>{1, -1, -2}));
}

}  // namespace
