#pragma once
#include "engine/core/Random.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <cstdint>

namespace engine {
class GameObject;
}

namespace game {

// What a simulated player does besides steering: taps the screen once when the first level is up,
// and after losing a level, when the same level starts again, presses the skip button with a
// chance, a moment later, as a player would. It decides with a generator of its own, so the
// game's own random draws stay as they were.
class PlayerHabits : public engine::Component {
public:
    double skipAfterLoss = 0.0;    // chance to press skip after a loss
    double reactionSeconds = 1.5;  // from the level's new start to the press

    // Finds or makes the world's one set of habits, kept across scene loads.
    static PlayerHabits& Install(engine::World& world, double skipAfterLoss, uint64_t seed);

    void Update() override;

private:
    enum class FirstTouch { NotYet, Pressed, Done };
    FirstTouch firstTouch_ = FirstTouch::NotYet;
    bool pilotWasOn_ = false;
    engine::Random random_{1};
    engine::Ref<engine::GameObject> lostLevel_;  // the level copy whose loss was seen last
    engine::Ref<engine::GameObject> retried_;    // the copy that started after it
    bool deciding_ = false;                      // a loss was seen, its restart not yet
    bool pressing_ = false;                      // the retried copy gets the press
    double sinceRestart_ = 0.0;
};

}  // namespace game
