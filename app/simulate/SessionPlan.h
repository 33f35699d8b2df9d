#pragma once
#include "app/simulate/Cohort.h"
#include "engine/core/Json.h"
#include "engine/core/Preferences.h"

#include <string>
#include <vector>

namespace app::simulate {

// Who a player of a cohort is: drawn once, the same in every session.
struct PlayerProfile {
    int device = 0;  // index into Cohort::devices
    PilotSkill skill = PilotSkill::Expert;
};
PlayerProfile DrawPlayer(const Cohort& cohort, int player);

// One session of one player as an ordinary scenario: the device with the session's clock, the
// network it starts on and its drops, the preferences the previous session left, the networks'
// outcomes drawn from the cohort's ad behaviour, the remote values, and the player's steps
// (the autopilot, the habits, going to the background, the quit at the session's end).
struct SessionPlan {
    PlayerProfile profile;
    double seconds = 0.0;  // the session's length
    engine::Json scenario;
};
SessionPlan PlanSession(const Cohort& cohort, int player, int session,
                        const std::vector<engine::Preferences::Entry>& prefs);

}  // namespace app::simulate
