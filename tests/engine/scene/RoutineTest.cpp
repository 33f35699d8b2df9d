/*
 * Checks coroutines that run on a component and are resumed by the world's frames. A routine runs
 * at once up to its first wait, then continues when the frame, time, condition or future it awaits
 * is ready. The tests watch progress through references to local variables, and check that a
 * routine ends with its object, on deactivation, by its handle or through an exception.
 */
#include "WorldFixture.h"
#include "engine/core/Log.h"

#include <stdexcept>
#include <string>
#include <vector>

using namespace engine;

namespace {

struct Host : Component {};
using Routines = testing_support::WorldFixture;

// Counts before it waits, so the value is 1 right after the start and grows by one per frame. It
// never returns by itself, which lets the tests see exactly when something else ended it.
Routine CountFrames(int& counter) {
    for (;;) {
        ++counter;
        co_await NextFrame();
    }
}

Routine WaitThenMark(double seconds, bool realTime, bool& done) {
    if (realTime)
        co_await WaitForSecondsRealtime(seconds);
    else
        co_await WaitForSeconds(seconds);
    done = true;
}

TEST_F(Routines, RunToFirstWaitAtOnceThenOncePerFrame) {
    auto& host = Object().AddComponent<Host>();
    int counter = 0;
    host.StartRoutine(CountFrames(counter));
    EXPECT_EQ(counter, 1);
    Frames(3);
    EXPECT_EQ(counter, 4);
}

TEST_F(Routines, GameTimeWaitsStandStillAtTimeScaleZeroRealTimeDoesNot) {
    auto& host = Object().AddComponent<Host>();
    bool game = false, real = false;
    host.StartRoutine(WaitThenMark(1.0, false, game));
    host.StartRoutine(WaitThenMark(1.0, true, real));
    // Both waits last one second. With game time stopped, the first RunFor can finish only the
    // real time one, and the second then supplies the missing game second.
    world->SetTimeScale(0.0f);
    RunFor(1.0);
    EXPECT_FALSE(game);
    EXPECT_TRUE(real);
    world->SetTimeScale(1.0f);
    RunFor(1.0);
    EXPECT_TRUE(game);
}

TEST_F(Routines, EndWithTheirObjectOrItsDeactivation) {
    auto& a = Object("a").AddComponent<Host>();
    auto& b = Object("b").AddComponent<Host>();
    int ca = 0, cb = 0;
    RoutineHandle ha = a.StartRoutine(CountFrames(ca));
    b.StartRoutine(CountFrames(cb));
    world->DestroyImmediate(&a.gameObject());
    b.gameObject().SetActive(false);
    Frames(3);
    EXPECT_EQ(ca, 1);
    EXPECT_EQ(cb, 1);
    // The handle can still be asked after its object has been destroyed.
    EXPECT_TRUE(ha.done());
    b.gameObject().SetActive(true);
    Frames(3);
    EXPECT_EQ(cb, 1);  // a deactivated routine does not come back
}

TEST_F(Routines, WaitUntilAndFutures) {
    auto& host = Object().AddComponent<Host>();
    bool flag = false;
    std::vector<int> got;
    Future<int> result;
    // The lambda captures nothing and takes what it needs as parameters, because those are stored
    // with the coroutine while captures would stay in the lambda object.
    auto routine = [](bool& f, Future<int> r, std::vector<int>& out) -> Routine {
        co_await WaitUntil([&f] { return f; });
        out.push_back(1);
        int v = co_await r;
        out.push_back(v);
    };
    host.StartRoutine(routine(flag, result, got));
    Frames(2);
    EXPECT_TRUE(got.empty());
    flag = true;
    Frames(1);
    EXPECT_EQ(got, std::vector<int>{1});
    // The routine holds its own copy of the future, so completing this one must reach the copy.
    // The value is read after one more frame.
    result.Complete(42);
    Frames(1);
    EXPECT_EQ(got, (std::vector<int>{1, 42}));
}

TEST_F(Routines, AnErrorEndsOnlyThatRoutineWithALogLine) {
    auto& host = Object().AddComponent<Host>();
    std::vector<std::string> errors;
    int id = Log::AddListener([&](std::string_view text, std::string_view, LogKind kind) {
        if (kind == LogKind::Error) errors.emplace_back(text);
    });
    int counter = 0;
    auto failing = []() -> Routine {
        // Waiting first makes the exception surface during a frame instead of inside StartRoutine.
        co_await NextFrame();
        throw std::runtime_error("boom");
    };
    host.StartRoutine(failing());
    host.StartRoutine(CountFrames(counter));
    Frames(3);
    // Removed before the assertion, which can leave the test early, since the listener refers to
    // the local errors vector.
    Log::RemoveListener(id);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("boom"), std::string::npos);
    // One count at the start and three from the frames: the failing routine did not stop its
    // neighbour on the same component.
    EXPECT_EQ(counter, 4);
}

TEST_F(Routines, StopRoutineByHandle) {
    auto& host = Object().AddComponent<Host>();
    int counter = 0;
    RoutineHandle h = host.StartRoutine(CountFrames(counter));
    host.StopRoutine(h);
    Frames(3);
    EXPECT_EQ(counter, 1);
    EXPECT_TRUE(h.done());
}

}  // namespace
