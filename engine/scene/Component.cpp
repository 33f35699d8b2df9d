/*
 * Forwards a component's timed calls and routines to its world's scheduler, and reports changes of
 * its enabled flag to that world.
 */
#include "engine/scene/Component.h"

#include "engine/scene/World.h"

namespace engine {

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // The flag is already stored, so callbacks that ask isActiveAndEnabled() get the new answer.
    world().NotifyEnabledState(*this);
}

// object_ is null until GameObject::Attach sets it, so a component's constructor gets false here.
bool Component::isActiveAndEnabled() const { return enabled_ && object_ && object_->activeInHierarchy(); }

void Component::Invoke(const std::string& name, float seconds, std::function<void()> call) {
    world().scheduler_.Invoke(world().clocks(), *this, name, seconds, std::move(call));
}
void Component::CancelInvoke(const std::string& name) { world().scheduler_.CancelInvokes(*this, &name); }
void Component::CancelInvoke() { world().scheduler_.CancelInvokes(*this, nullptr); }
bool Component::IsInvoking(const std::string& name) const { return world().scheduler_.HasInvoke(*this, name); }

RoutineHandle Component::StartRoutine(Routine routine) {
    return world().scheduler_.Start(world().clocks(), *this, std::move(routine));
}
void Component::StopRoutine(const RoutineHandle& handle) { world().scheduler_.Stop(handle); }

}  // namespace engine
