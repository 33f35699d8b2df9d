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
    world->Step(0.5f);
    EXPECT_EQ(order, "EL");
}

}  // namespace
