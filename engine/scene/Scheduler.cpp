/*
 * Runs delayed calls and coroutines against clocks passed in by the caller. RunTimedCalls drains
 * one list by due time; RunRoutines steps the other and ends with Reap. Stopping a routine only
 * marks it, and Reap frees its coroutine frame later, because that frame may be the one executing.
 * Per-owner counts mirror both lists, so adding or removing an entry must update them too.
 */
#include "engine/scene/Scheduler.h"

#include "engine/core/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

#include <algorithm>

namespace engine {

Scheduler::~Scheduler() { Clear(); }

// Drops the key when its count reaches zero, so contains() alone tells whether an owner has
// entries: two calls go 2, 1, then no key. World calls have a null owner and are not counted.
void Scheduler::Count(OwnerCounts& counts, const Component* owner, bool add) {
    if (!owner) return;
    if (add) {
        ++counts[owner];
    } else if (auto it = counts.find(owner); it != counts.end() && --it->second == 0) {
        counts.erase(it);
    }
}

// ---------------------------------------------------------------- timed calls

void Scheduler::Invoke(const Clocks& now, Component& owner, const std::string& name, double seconds,
                       std::function<void()> call) {
    timedCalls_.push_back({&owner, owner.Token(), name, now.time + std::max(0.0, seconds), false, now.frame,
                           ++callSequence_, std::move(call)});
    Count(timedCallsOf_, &owner, true);
}

void Scheduler::Schedule(const Clocks& now, double seconds, std::function<void()> call, bool realTime) {
    double from = realTime ? now.realTime : now.time;
    timedCalls_.push_back(
        {nullptr, {}, {}, from + std::max(0.0, seconds), realTime, now.frame, ++callSequence_, std::move(call)});
}

void Scheduler::CancelInvokes(const Component& owner, const std::string* name) {
    if (!timedCallsOf_.contains(&owner)) return;
    // The predicate runs once per entry, so each removed call lowers the count exactly once.
    std::erase_if(timedCalls_, [&](const TimedCall& t) {
        if (t.owner != &owner || (name && t.name != *name)) return false;
        Count(timedCallsOf_, &owner, false);
        return true;
    });
}

bool Scheduler::HasInvoke(const Component& owner, const std::string& name) const {
    if (!timedCallsOf_.contains(&owner)) return false;
    return std::any_of(timedCalls_.begin(), timedCalls_.end(),
                       [&](const TimedCall& t) { return t.owner == &owner && t.name == name; });
}

void Scheduler::RunTimedCalls(const Clocks& now) {
    if (timedCalls_.empty()) return;
    auto isDue = [&now](const TimedCall& t) {
        // The frame test keeps a zero-delay call made in frame 7 from running before frame 8,
        // although its due time has already come.
        return t.scheduledFrame < now.frame && (t.realTime ? now.realTime : now.time) + kClockEpsilon >= t.due;
    };
    // Due calls leave the list before the first one runs, since a callback may add or cancel calls
    // and so invalidate iterators into timedCalls_.
    std::vector<TimedCall> due;
    for (auto it = timedCalls_.begin(); it != timedCalls_.end();) {
        if (isDue(*it)) {
            Count(timedCallsOf_, it->owner, false);
            due.push_back(std::move(*it));
            it = timedCalls_.erase(it);
        } else {
            ++it;
        }
    }
    std::stable_sort(due.begin(), due.end(), [](const TimedCall& a, const TimedCall& b) {
        return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
    });
    for (auto& t : due) {
        // An earlier callback in this batch may have destroyed the owner. A world call's empty
        // token also reads as expired, so the owner is tested first.
        if (t.owner && t.ownerToken.expired()) continue;
        t.call();
    }
}

// ---------------------------------------------------------------- routines

RoutineHandle Scheduler::Start(const Clocks& now, Component& owner, Routine routine) {
    auto control = std::make_shared<RoutineHandle::Control>();
    RoutineHandle handle(control);
    if (!owner.gameObject().activeInHierarchy()) {
        Log::Warning("Routine not started: object '" + owner.name() + "' is inactive");
        control->done = true;
        return handle;
    }
    auto r = std::make_unique<RunningRoutine>();
    r->handle = routine.Release();
    r->owner = &owner;
    r->ownerToken = owner.Token();
    r->control = control;
    // Stays valid if the routine starts others while resuming: the vector may reallocate, but the
    // entry itself lives on the heap.
    RunningRoutine& ref = *r;
    routines_.push_back(std::move(r));
    Count(routinesOf_, &owner, true);
    if (!Resume(now, ref)) MarkStopped(ref);
    return handle;
}

bool Scheduler::Resume(const Clocks& now, RunningRoutine& r) {
    r.running = true;
    r.handle.resume();
    r.running = false;
    auto& promise = r.handle.promise();
    // An exception is logged here and ends only this routine, so the others still get their turn.
    if (promise.error) {
        try {
            std::rethrow_exception(promise.error);
        } catch (const std::exception& e) {
            Log::Error(std::string("Routine ended by an error: ") + e.what());
        } catch (...) {
            Log::Error("Routine ended by an unknown error");
        }
        return false;
    }
    // A routine that stopped itself while running is over even if its coroutine is merely
    // suspended.
    if (r.handle.done() || r.stopped) return false;
    const RoutineWait& wait = promise.wait;
    r.suspendedFrame = now.frame;
    // Deadlines count from the clocks of this resume: a 0.5 s wait begun at game time 2.0 ends at
    // 2.5.
    if (wait.kind == RoutineWait::Kind::GameSeconds)
        r.deadline = now.time + wait.seconds;
    else if (wait.kind == RoutineWait::Kind::RealSeconds)
        r.deadline = now.realTime + wait.seconds;
    return true;
}

void Scheduler::Finish(RunningRoutine& r) {
    if (r.handle) r.handle.destroy();
    r.handle = {};
    r.control->done = true;
}

void Scheduler::RunRoutines(const Clocks& now) {
    // Routines started during the loop have already run to their first wait in Start, so the count
    // is fixed beforehand and they are first checked on the next pass.
    size_t count = routines_.size();
    for (size_t i = 0; i < count; ++i) {
        RunningRoutine& r = *routines_[i];
        if (r.stopped) continue;
        // The token is checked first, because the owner pointer may dangle once it has expired.
        if (r.ownerToken.expired() || !r.owner->gameObject().activeInHierarchy()) {
            MarkStopped(r);
            continue;
        }
        const RoutineWait& wait = r.handle.promise().wait;
        bool wake = false;
        switch (wait.kind) {
        case RoutineWait::Kind::NextFrame:
            wake = now.frame > r.suspendedFrame;
            break;
        case RoutineWait::Kind::GameSeconds:
            wake = now.time + kClockEpsilon >= r.deadline;
            break;
        case RoutineWait::Kind::RealSeconds:
            wake = now.realTime + kClockEpsilon >= r.deadline;
            break;
        case RoutineWait::Kind::Until:
            wake = !wait.condition || wait.condition();
            break;
        }
        if (wake && !Resume(now, r)) MarkStopped(r);
    }
    Reap();
}

void Scheduler::Reap() {
    if (!reapDue_) return;
    reapDue_ = false;
    for (auto& r : routines_) {
        if (!r->stopped || !r->handle) continue;
        // A coroutine still on the call stack can't be destroyed, so the flag is raised again for
        // a later Reap.
        if (r->running)
            reapDue_ = true;  // freed once it has returned
        else
            Finish(*r);
    }
    // A null handle marks a finished entry. Its owner may be gone by now, so the pointer serves
    // only as a map key.
    std::erase_if(routines_, [this](const auto& r) {
        if (r->handle) return false;
        Count(routinesOf_, r->owner, false);
        return true;
    });
}

void Scheduler::Stop(const RoutineHandle& handle) {
    for (auto& r : routines_)
        if (r->control == handle.control()) MarkStopped(*r);
    // Set at once, so the handle reads as done before Reap frees the routine.
    if (handle.control()) handle.control()->done = true;
}

void Scheduler::StopAllOf(const Component& owner) {
    if (!routinesOf_.contains(&owner)) return;
    for (auto& r : routines_)
        if (r->owner == &owner) {
            MarkStopped(*r);
            r->control->done = true;
        }
}

void Scheduler::Clear() {
    for (auto& r : routines_)
        if (r->handle) r->handle.destroy();
    routines_.clear();
    reapDue_ = false;
    timedCalls_.clear();
    routinesOf_.clear();
    timedCallsOf_.clear();
}

}  // namespace engine
