/*
 * Checks calls scheduled by name on a component or directly on the world, by stepping time in
 * known amounts and looking at which calls ran and in what order. Most timings sit one frame
 * either side of the due time, so a call that runs a frame early or late shows up.
 */
#include "WorldFixture.h"

#include <string>
#include <vector>

using namespace engine;

namespace {

struct Host : Component {};
using TimedCalls = testing_support::WorldFixture;

TEST_F(TimedCalls, RunWhenGameTimeIsDueAndZeroMeansNextFrame) {
    auto& host = Object().AddComponent<Host>();
    std::vector<std::string> ran;
    host.Invoke("later", 0.5f, [&] { ran.push_back("later"); });
    host.Invoke("now", 0.0f, [&] { ran.push_back("now"); });
    EXPECT_TRUE(host.IsInvoking("later"));
    world->Step(0.0f);  // no time passes, but it is the next frame
    EXPECT_EQ(ran, (std::vector<std::string>{"now"}));
    // 24 frames of 0.02 reach 0.48, short of 0.5; the next frame reaches 0.50 and the call is due.
    Frames(24, 0.02f);
    EXPECT_EQ(ran.size(), 1u);
    Frames(1, 0.02f);
    EXPECT_EQ(ran, (std::vector<std::string>{"now", "later"}));
    EXPECT_FALSE(host.IsInvoking("later"));
}

TEST_F(TimedCalls, CancelByNameLeavesOthers) {
    auto& host = Object().AddComponent<Host>();
    int a = 0, b = 0;
    host.Invoke("a", 0.1f, [&] { ++a; });
    host.Invoke("b", 0.1f, [&] { ++b; });
    host.CancelInvoke("a");
    Frames(10, 0.02f);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
}

TEST_F(TimedCalls, StandStillAtTimeScaleZeroAndEndWithTheirObject) {
    auto& host = Object().AddComponent<Host>();
    int ran = 0;
    host.Invoke("x", 0.1f, [&] { ++ran; });
    // With the scale at zero, 60 frames add no game time, so the call is still pending when its
    // object is destroyed below.
    world->SetTimeScale(0.0f);
    Frames(60);
    EXPECT_EQ(ran, 0);
    world->SetTimeScale(1.0f);
    world->Destroy(&host.gameObject());
    Frames(60);
    EXPECT_EQ(ran, 0);
}

TEST_F(TimedCalls, DueCallsRunInDueOrder) {
    auto& host = Object().AddComponent<Host>();
    std::string order;
    host.Invoke("late", 0.3f, [&] { order += "L"; });
    host.Invoke("early", 0.1f, [&] { order += "E"; });
    // One step passes both due times, so the order must come from the due times, not from the
    // order of the Invoke calls.
    world->Step(0.5f);
    EXPECT_EQ(order, "EL");
}

// Calls added after later ones are pending, from inside a call, and on the real-time clock while
// game time stands still each run when they are due, not when the earliest call seen before was.
TEST_F(TimedCalls, ACallAddedAfterLaterOnesRunsWhenItIsDueOnEitherClock) {
    auto& host = Object().AddComponent<Host>();
    std::vector<std::string> ran;
    host.Invoke("late", 1.0f, [&] { ran.push_back("late"); });
    Frames(5, 0.02f);
    // Game time is 0.1 here, so this is due at 0.2, well before the pending call at 1.0.
    host.Invoke("soon", 0.1f, [&] {
        ran.push_back("soon");
        // A zero delay asked for inside a running call waits for the next frame, as the two checks
        // below show.
        host.Invoke("chained", 0.0f, [&] { ran.push_back("chained"); });
    });
    Frames(4, 0.02f);
    EXPECT_TRUE(ran.empty());
    Frames(1, 0.02f);
    EXPECT_EQ(ran, (std::vector<std::string>{"soon"}));
    Frames(1, 0.02f);
    EXPECT_EQ(ran, (std::vector<std::string>{"soon", "chained"}));

    world->SetTimeScale(0.0f);
    world->Schedule(0.1, [&] { ran.push_back("real"); }, true);
    Frames(6, 0.02f);
    EXPECT_EQ(ran.back(), "real");
    world->SetTimeScale(1.0f);
    // The 11 earlier frames gave 0.22 of game time and the frozen ones none; 40 more reach 1.02,
    // past the 1.0 of "late".
    Frames(40, 0.02f);
    EXPECT_EQ(ran, (std::vector<std::string>{"soon", "chained", "real", "late"}));
}

}  // namespace
