#include "game/autopilot/PlayerHabits.h"

#include "engine/input/InputSystem.h"
#include "engine/scene/World.h"
#include "engine/ui/UiSystem.h"
#include "game/autopilot/Autopilot.h"
#include "game/level/GameManager.h"

namespace game {

namespace {
constexpr const char* kSkipButton = "skipBtn";
// Below the middle of the screen, clear of the buttons.
constexpr float kTouchX = 270.0f, kTouchY = 300.0f;
}  // namespace

PlayerHabits& PlayerHabits::Install(engine::World& world, double skipAfterLoss, uint64_t seed) {
    PlayerHabits* habits = nullptr;
    for (engine::GameObject* root : world.rootObjects())
        if ((habits = root->GetComponent<PlayerHabits>())) break;
    if (!habits) {
        engine::GameObject& o = world.CreateObject("PlayerHabits");
        world.DontDestroyOnLoad(&o);
        habits = &o.AddComponent<PlayerHabits>();
    }
    habits->skipAfterLoss = skipAfterLoss;
    habits->random_.Seed(seed);
    return *habits;
}

void PlayerHabits::Update() {
    GameManager* gm = GameManager::instance;
    if (!gm) return;
    engine::GameObject* level = gm->currentLevel.get();
    if (firstTouch_ != FirstTouch::Done && level) {
        // A player's first contact with the game is a tap on the screen. The pilot lets go for it
        // and takes the finger's place again after it.
        auto& input = world().System<engine::InputSystem>();
        Autopilot* pilot = Autopilot::Find(world());
        if (firstTouch_ == FirstTouch::NotYet) {
            pilotWasOn_ = pilot && pilot->enabled();
            if (pilotWasOn_) pilot->SetEnabled(false);
            input.FeedTouch(engine::TouchPhase::Press, kTouchX, kTouchY);
            firstTouch_ = FirstTouch::Pressed;
        } else {
            input.FeedTouch(engine::TouchPhase::Release, kTouchX, kTouchY);
            if (pilot && pilotWasOn_) pilot->SetEnabled(true);
            firstTouch_ = FirstTouch::Done;
        }
    }
    if (gm->isLevelLost && level && level != lostLevel_.get()) {
        lostLevel_ = level;
        deciding_ = true;
    }
    if (deciding_ && !gm->isLevelLost && level && level != lostLevel_.get()) {
        // The same level has started again: now the player chooses.
        deciding_ = false;
        pressing_ = static_cast<double>(random_.Next() >> 11) * 0x1.0p-53 < skipAfterLoss;
        retried_ = level;
        sinceRestart_ = 0.0;
    }
    if (!pressing_) return;
    sinceRestart_ += world().deltaTime();
    if (sinceRestart_ < reactionSeconds) return;
    pressing_ = false;
    if (level == retried_.get() && !gm->isLevelLost && !gm->isLevelEnd)
        world().System<engine::UiSystem>().Click(kSkipButton);
}

}  // namespace game
