#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"
#include "engine/scene/Template.h"

namespace adkit {

// A short notice telling the player how a rewarded advertisement ended when it paid nothing.
// It sits over the game without catching touches and removes itself after `secondsOnScreen`
// seconds of real time, so a paused game (a rating prompt) does not keep it up.
// Resource paths: "RewardCancelled" and "NoVideoAvailable".
class RewardNotice : public engine::Component {
public:
    static constexpr const char* kRewardCancelledPath = "RewardCancelled";
    static constexpr const char* kNoVideoAvailablePath = "NoVideoAvailable";

    float secondsOnScreen = 3.0f;

    void Start() override;

    static engine::TemplateRef RewardCancelled();
    static engine::TemplateRef NoVideoAvailable();
    // Each under its path, unless content has registered its own there.
    static void Register();

private:
    engine::Routine RemoveLater();
};

}  // namespace adkit
