#pragma once
#include "engine/content/DesignerFields.h"
#include "engine/core/JsonTypes.h"
#include "engine/scene/Component.h"

#include <array>
#include <string_view>
#include <utility>

namespace game {

// What a level object is to whoever reads the level (the autopilot's view, level checks): a
// hazard and how it moves, or a pickup. Templates carry it beside the components that make the
// object behave, so a reader never needs those classes: a new hazard brings its own role and
// every reader sees it. Anything solid without a role is taken as a still obstacle.
class LevelRole : public engine::Component {
public:
    // Its designer fields, declared in LevelRole.cpp.
    static void DeclareFields(engine::content::ComponentFields<LevelRole> fields);

    enum class Kind { Hazard, Pickup };
    // How a hazard moves, which says where a reader looks to follow it each frame.
    enum class Motion {
        Still,   // stays where it was placed
        Sweeps,  // back and forth over a fixed stretch (a laser beam): the stretch is what is deadly
        Flies,   // moved by its transform, straight on
        Homes,   // moved by its transform, turning after the body
        Falls,   // a rigid body: its velocity, gravity and drag are read from the body
    };

    Kind kind = Kind::Hazard;
    Motion motion = Motion::Still;

    // A pickup on its way to the body or already taken: nothing left to fetch. Set by the pickup.
    bool claimed() const { return claimed_; }
    void Claim() { claimed_ = true; }

    // The role on this object, or null; a pickup's behaviour uses it to say it is claimed.
    static void ClaimOn(engine::GameObject& object);

private:
    bool claimed_ = false;
};

}  // namespace game

template <>
struct engine::EnumNames<game::LevelRole::Kind> {
    static constexpr std::array<std::pair<game::LevelRole::Kind, std::string_view>, 2> values{{
        {game::LevelRole::Kind::Hazard, "Hazard"},
        {game::LevelRole::Kind::Pickup, "Pickup"},
    }};
};

template <>
struct engine::EnumNames<game::LevelRole::Motion> {
    static constexpr std::array<std::pair<game::LevelRole::Motion, std::string_view>, 5> values{{
        {game::LevelRole::Motion::Still, "Still"},
        {game::LevelRole::Motion::Sweeps, "Sweeps"},
        {game::LevelRole::Motion::Flies, "Flies"},
        {game::LevelRole::Motion::Homes, "Homes"},
        {game::LevelRole::Motion::Falls, "Falls"},
    }};
};
