#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// How well the autopilot plays, as a person would: how late it reacts to what it sees, how
// precisely it aims, how fast its finger moves on the screen and how far ahead it looks. The
// expert is the pilot as built: no delay, no noise, no limit on the finger, the full look-ahead.
struct PilotSkill {
    std::string name = "expert";
    float reactionSeconds = 0.0f;   // from seeing something to acting on it
    float aimNoise = 0.0f;          // m/s: how far off the aimed velocity wanders, sideways and up
    float aimWander = 0.6f;         // s: how long an aiming error lasts before it is corrected
    float fingerSpeed = 0.0f;       // pixels per second the finger moves the drag at most; 0: no limit
    float holdSeconds = 0.0f;       // the shortest press, release or change of thrust direction
    float lookAheadSeconds = 1.8f;  // how far along its path it checks for danger

    // The pilot as built, bit for bit: none of the limits above apply.
    bool expert() const;

    static PilotSkill Expert();
    static PilotSkill Casual();
    static PilotSkill Novice();
    // "expert", "casual", "novice"; nullopt for anything else.
    static std::optional<PilotSkill> Named(std::string_view name);
    static std::vector<std::string> Names();
};

}  // namespace game
