/*
 * Declares a vibration service that keeps one count across all three kinds of vibration, so a
 * caller learns how many were requested, not which.
 */
#pragma once
#include "services/Vibration.h"
#include "services/sandbox/SandboxService.h"

namespace services {

class SandboxVibration final : public Vibration, public SandboxService {
public:
    SandboxVibration(engine::World& world, std::shared_ptr<Trace> trace);

    void Initialize() override;
    void Vibrate() override;
    void VibratePeek() override;
    void VibratePop() override;

    int count() const { return count_; }

private:
    int count_ = 0;
};

}  // namespace services
