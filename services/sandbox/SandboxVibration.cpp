/*
 * Plays vibration by recording each call in the trace and counting the three kinds of buzz
 * together; initializing is recorded but leaves the count alone.
 */
#include "services/sandbox/SandboxVibration.h"

namespace services {

SandboxVibration::SandboxVibration(engine::World& world, std::shared_ptr<Trace> trace)
    : SandboxService(world, std::move(trace), "vibration") {}

void SandboxVibration::Initialize() { Record("initialize"); }
void SandboxVibration::Vibrate() {
    Record("vibrate");
    ++count_;
}
void SandboxVibration::VibratePeek() {
    Record("peek");
    ++count_;
}
void SandboxVibration::VibratePop() {
    Record("pop");
    ++count_;
}

}  // namespace services
