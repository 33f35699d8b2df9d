#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Template.h"

#include <glm/vec3.hpp>
#include <vector>

namespace engine {
class Text;
class Button;
}  // namespace engine

namespace game {

class SoundManager;

// The level flow of the game scene: picks the level template from the persisted counters,
// spawns it with the player, and runs the three ends of a level (won, lost, skipped).
class GameManager : public engine::Component {
public:
    static GameManager* instance;
    // A level index must be above this for the start-of-level interstitial.
    static int adStart;

    std::vector<engine::TemplateRef> levels;
    engine::Ref<engine::GameObject> currentLevel;
    engine::Ref<engine::Text> currentLevelNoText;
    engine::Ref<engine::Button> skipBtn;
    engine::Ref<engine::Button> resetBtn;
    engine::Ref<engine::GameObject> congratulationsText;
    engine::Ref<engine::GameObject> lostText;
    glm::vec3 spawnPosition{0.0f};
    engine::TemplateRef playerPrefab;
    engine::Ref<engine::GameObject> playerInstance;
    engine::Ref<SoundManager> soundManager;
    bool isLevelEnd = false;
    bool isLevelLost = false;

    void StartLevel();
    void RestartLevel();
    // The guarded win: runs at most once per level.
    void EndLevel();
    void EndLevel(float delay);
    void IncreaseLevel();
    void StartNextLevel();
    void LostLevel(float delay);
    void OnClickSkipLevel();
    void SkipLevel();

    bool isRewardedSkipPending() const { return isRewardedSkip; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void DestroyLevelAndPlayer();
    void SetButtonsVisible(bool visible);
    void SendLevelEvent(const char* parameter, int level);

    bool isRewardedSkip = false;
    bool endLevelCalled = false;
};

}  // namespace game
