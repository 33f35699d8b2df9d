#pragma once
#include "engine/scene/Routine.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Component;

// The World's timed calls (by name, owned by a component, or the world's own) and routines, in
// the order they were scheduled. The World owns one and hands it its clocks at every call, so
// the scheduler keeps no time of its own: during a fixed step it still sees the frame's clocks.
class Scheduler {
public:
    // Clock sums of float frame times drift by far less than this; without it a 1/60 s frame
    // would sometimes miss the call or the step that belongs to it.
    static constexpr double kClockEpsilon = 1e-6;

    struct Clocks {
        double time = 0.0;      // game time
        double realTime = 0.0;  // unscaled time
        uint64_t frame = 0;
    };

    Scheduler() = default;
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // ---- timed calls: due after `seconds` (0 means the next frame)
    void Invoke(const Clocks& now, Component& owner, const std::string& name, double seconds,
                std::function<void()> call);
    void Schedule(const Clocks& now, double seconds, std::function<void()> call, bool realTime);
    void CancelInvokes(const Component& owner, const std::string* name);  // all of the owner's when name is null
    bool HasInvoke(const Component& owner, const std::string& name) const;
    // Runs the calls that are due, earliest first, then in the order they were scheduled.
    void RunTimedCalls(const Clocks& now);

    // ---- routines
    // Runs the routine to its first wait; a finished handle when it ended there.
    RoutineHandle Start(const Clocks& now, Component& owner, Routine routine);
    void Stop(const RoutineHandle& handle);
    void StopAllOf(const Component& owner);
    // Resumes the routines whose wait is over, in the order they started; a routine whose owner
    // is gone or inactive ends.
    void RunRoutines(const Clocks& now);
    // Frees the routines that have ended.
    void Reap();
    // Frees everything without running anything (the world is going away).
    void Clear();

private:
    struct TimedCall {
        Component* owner;  // null for world calls
        std::weak_ptr<char> ownerToken;
        std::string name;
        double due;
        bool realTime;
        uint64_t scheduledFrame;
        uint64_t sequence;
        std::function<void()> call;
    };
    struct RunningRoutine {
        Routine::Handle handle;
        Component* owner;
        std::weak_ptr<char> ownerToken;
        std::shared_ptr<RoutineHandle::Control> control;
        double deadline = 0.0;
        uint64_t suspendedFrame = 0;
        bool stopped = false;
        bool running = false;
    };
    // How many entries each owner has in a list, so that destroying one of thousands of objects
    // that own nothing scheduled does not scan thousands of entries.
    using OwnerCounts = std::unordered_map<const Component*, size_t>;
    static void Count(OwnerCounts& counts, const Component* owner, bool add);

    bool Resume(const Clocks& now, RunningRoutine& r);  // false when the routine is over
    void MarkStopped(RunningRoutine& r) {
        r.stopped = true;
        reapDue_ = true;
    }
    static void Finish(RunningRoutine& r);

    std::vector<TimedCall> timedCalls_;
    std::vector<std::unique_ptr<RunningRoutine>> routines_;  // stable addresses: routines start routines
    OwnerCounts timedCallsOf_, routinesOf_;
    uint64_t callSequence_ = 0;
    bool reapDue_ = false;  // some routine was stopped and not yet freed
};

}  // namespace engine
