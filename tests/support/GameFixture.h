#pragma once
#include "ServiceFakes.h"
#include "WorldFixture.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Preferences.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"
#include "game/body/RagdollController.h"
#include "game/level/GameComponents.h"
#include "game/level/GameManager.h"
#include "game/level/GameSounds.h"
#include "game/player/Player.h"
#include "game/player/PlayerTemplate.h"

namespace testing_support {

// A game scene in miniature: the level flow with two flat levels (ground only, far below the
// spawn unless asked otherwise), the real player template, and recording services.
class GameFixture : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        game::RegisterGameComponents();
        game::GameSounds::Register();
        analytics = std::make_shared<RecordingAnalytics>();
        vibration = std::make_shared<RecordingVibration>();
        world->SetService<services::EventAnalytics>(analytics);
        world->SetService<services::Vibration>(vibration);
    }

    // Starts the level flow; the first frame spawns the level and the player.
    game::GameManager& StartGame(float groundY = -50.0f, glm::vec3 spawn = {0, 3, 0}) {
        auto ground = engine::MakeTemplate("Flat", [groundY](engine::GameObject& root) {
            engine::GameObject& g = root.world().CreateObject("Ground", &root);
            g.SetTag("Ground");
            g.transform().SetPosition({0, groundY - 0.5f, 0});
            g.AddComponent<engine::BoxCollider>().size = {200, 1, 400};
        });
        world->Build([&] {
            gm = &Object("GameManager").AddComponent<game::GameManager>();
            gm->levels = {ground, ground};
            gm->playerPrefab = game::PlayerTemplate::Player();
            gm->spawnPosition = spawn;
        });
        world->Step(0.02f);
        return *gm;
    }
    game::RagdollController& Body() { return *game::Player::instance->ragdollController; }
    void Steps(int n) { Frames(n, 0.02f); }

    game::GameManager* gm = nullptr;
    std::shared_ptr<RecordingAnalytics> analytics;
    std::shared_ptr<RecordingVibration> vibration;
};

}  // namespace testing_support
