#include "game/autopilot/PilotSkill.h"

namespace game {

bool PilotSkill::expert() const {
    const PilotSkill e = Expert();
    return reactionSeconds <= 0.0f && aimNoise <= 0.0f && fingerSpeed <= 0.0f && holdSeconds <= 0.0f &&
           lookAheadSeconds == e.lookAheadSeconds;
}

PilotSkill PilotSkill::Expert() { return {}; }

// A player who has played a few levels: reacts a fifth of a second late, holds a line within
// about half a metre per second, and slides the finger quickly but not instantly.
PilotSkill PilotSkill::Casual() {
    return {.name = "casual",
            .reactionSeconds = 0.2f,
            .aimNoise = 0.4f,
            .fingerSpeed = 3000.0f,
            .holdSeconds = 0.05f,
            .lookAheadSeconds = 1.2f};
}

// A first-time player: a typical human reaction time, a wandering aim, a slower finger and an
// eye on what is just ahead.
PilotSkill PilotSkill::Novice() {
    return {.name = "novice",
            .reactionSeconds = 0.3f,
            .aimNoise = 0.8f,
            .fingerSpeed = 2000.0f,
            .holdSeconds = 0.1f,
            .lookAheadSeconds = 0.9f};
}

std::optional<PilotSkill> PilotSkill::Named(std::string_view name) {
    for (PilotSkill s : {Expert(), Casual(), Novice()})
        if (s.name == name) return s;
    return std::nullopt;
}

std::vector<std::string> PilotSkill::Names() { return {"novice", "casual", "expert"}; }

}  // namespace game
