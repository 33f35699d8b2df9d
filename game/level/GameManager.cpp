/*
 * Runs the level cycle from two counters kept in the preferences: the index of the template to
 * spawn and the level number shown to the player. StartLevel reads both and spawns the level and
 * the player. A win or a skip advances them through IncreaseLevel and then starts the next level
 * after a delay, while a loss leaves them alone and restarts the same one. The old level is
 * destroyed before the new one is created. Analytics and ads hang off these steps and are passed
 * over when their service is absent.
 */
#include "game/level/GameManager.h"

#include "adkit/ads/AdController.h"
#include "adkit/ads/PluginCallbackManager.h"
#include "adkit/analytics/ProgressionAnalyticsManager.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Preferences.h"
#include "engine/core/Random.h"
#include "engine/scene/StaticReset.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/level/SoundManager.h"
#include "services/EventAnalytics.h"
#include "services/Vibration.h"

namespace game {

using adkit::AdController;
using services::ProgressionStatus;

GameManager* GameManager::instance = nullptr;
int GameManager::adStart = 3;
// Statics outlive a world, so a reset puts both back to their starting values and leaves no
// pointer to a manager of the old world.
static engine::AtWorldReset resetStatics{[] {
    GameManager::instance = nullptr;
    GameManager::adStart = 3;
}};

namespace {
constexpr const char* kLevelKey = "levelNo";
// Kept apart from the index because the shown number goes on rising after the list is used up,
// while the index has to name a template.
constexpr const char* kLevelUiKey = "levelNo_UI";
// Level indices that ask for the store-rating prompt: 4, 6, 10 and 19.
constexpr unsigned kRatePromptMask = 0x80450;

void Progression(ProgressionStatus state, int level) {
    if (auto* analytics = adkit::ProgressionAnalyticsManager::instance) analytics->levelAnalytics(state, level);
}
}  // namespace

void GameManager::Awake() {
    instance = this;
    if (auto* vibration = world().GetService<services::Vibration>()) vibration->Initialize();
}

void GameManager::OnDestroy() {
    // A newer manager may have taken the static in its own Awake; clearing it without this test
    // would drop the live one.
    if (instance == this) instance = nullptr;
}

void GameManager::Start() {
    StartLevel();
    if (AdController* ads = AdController::instance) {
        if (!ads->isBannerAdShowing) ads->ShowBannerAd(AdController::BannerAdTypes::BANNER);
    } else {
        engine::Log::Warning("GameManager: no ad controller in the scene, banner not requested");
    }
}

void GameManager::SetButtonsVisible(bool visible) {
    if (resetBtn) resetBtn->gameObject().SetActive(visible);
    if (skipBtn) skipBtn->gameObject().SetActive(visible);
}

void GameManager::SendLevelEvent(const char* parameter, int level) {
    if (auto* analytics = world().GetService<services::EventAnalytics>())
        analytics->LogEvent("Levels", {{parameter, static_cast<int64_t>(level)}});
}

void GameManager::StartLevel() {
    isLevelEnd = false;
    isLevelLost = false;
    endLevelCalled = false;
    SetButtonsVisible(true);

    auto& prefs = world().prefs();
    int n = static_cast<int>(levels.size());
    int levelUi = prefs.GetInt(kLevelUiKey, 1);
    int k = prefs.GetInt(kLevelKey, 0);
    if (k >= n || k < 0) {
        // A stored index past the list (say, after the list was shortened) picks anew, never the first level.
        k = world().random().Range(1, n);
        prefs.SetInt(kLevelKey, k);
    }
    if (currentLevelNoText) currentLevelNoText->text = "LEVEL : " + std::to_string(levelUi);

    // An empty slot in the list is logged and the flow carries on, so the player is still spawned,
    // only without a level.
    if (k >= 0 && k < n && levels[static_cast<size_t>(k)])
        currentLevel = &world().Instantiate(*levels[static_cast<size_t>(k)]);
    else
        engine::Log::Error("GameManager: no level template at index " + std::to_string(k));
    if (playerPrefab) playerInstance = &world().Instantiate(*playerPrefab, spawnPosition, glm::quat(1, 0, 0, 0));

    if (congratulationsText) congratulationsText->SetActive(false);
    if (lostText) lostText->SetActive(false);

    // With adStart at 3 the first index to ask for an interstitial is 4, the fifth level in the
    // list. A pending rewarded skip uses up its flag here in place of the ad.
    if (k > adStart) {
        if (isRewardedSkip)
            isRewardedSkip = false;
        else if (AdController::instance)
            AdController::instance->ShowAd(AdController::AdType::INTERSTITIAL);
    }
    // The range test comes first and keeps the shift within the mask's width. For k = 6 the mask
    // shifts to 0x2011, whose low bit is set, so the prompt is shown; for k = 5 it shifts to
    // 0x4022 and nothing happens.
    if (k >= 0 && k < 20 && (kRatePromptMask >> k) & 1u)
        if (AdController::instance) AdController::instance->PromptRateMenu(false);

    int started = prefs.GetInt(kLevelUiKey, 1);
    SendLevelEvent("LevelStarted", started);
    Progression(ProgressionStatus::Started, started);
    engine::Log::Info("LevelStarted: " + std::to_string(started));
}

void GameManager::DestroyLevelAndPlayer() {
    if (currentLevel) world().DestroyImmediate(currentLevel.get());
    if (playerInstance) world().DestroyImmediate(playerInstance.get());
}

void GameManager::RestartLevel() {
    DestroyLevelAndPlayer();
    StartLevel();
}

void GameManager::EndLevel() {
    if (endLevelCalled) return;
    endLevelCalled = true;
    EndLevel(3.0f);
    // EndLevel(3.0f) has already advanced the counter, so the level just won is one less: a player
    // on level 5 has 6 stored by now, and 5 is reported.
    int won = engine::math::SaturatingAdd(world().prefs().GetInt(kLevelUiKey, 1), -1);
    SendLevelEvent("LevelEnded", won);
    Progression(ProgressionStatus::Completed, won);
    engine::Log::Info("LevelEnded: " + std::to_string(won));
}

void GameManager::EndLevel(float delay) {
    if (congratulationsText) congratulationsText->SetActive(true);
    IncreaseLevel();
    SetButtonsVisible(false);
    Invoke("StartNextLevel", delay, [this] { StartNextLevel(); });
}

void GameManager::IncreaseLevel() {
    auto& prefs = world().prefs();
    int n = static_cast<int>(levels.size());
    int i = prefs.GetInt(kLevelKey, 0);
    int u = prefs.GetInt(kLevelUiKey, 1);
    const int nextUi = engine::math::SaturatingAdd(u, 1);
    // While the new number fits the list the index steps by one: with 10 levels, number 9 and
    // index 8 give number 10 and index 9. The next win gives 11, which is past the list, so from
    // then on the index is drawn at random from 1 up, leaving out the first level.
    int next = nextUi > n ? world().random().Range(1, n) : (n > 0 ? (i + 1) % n : 0);
    prefs.SetInt(kLevelKey, next);
    prefs.SetInt(kLevelUiKey, nextUi);
}

void GameManager::StartNextLevel() {
    DestroyLevelAndPlayer();
    StartLevel();
}

void GameManager::LostLevel(float delay) {
    isLevelEnd = true;
    if (lostText) lostText->SetActive(true);
    // Hidden until StartLevel shows them again, so neither button can be clicked while the restart
    // is waiting.
    SetButtonsVisible(false);
    if (soundManager) soundManager->PlaySound(soundManager->failSound);
    Invoke("RestartLevel", delay, [this] { RestartLevel(); });
    int level = world().prefs().GetInt(kLevelUiKey, 1);
    SendLevelEvent("LevelLost", level);
    Progression(ProgressionStatus::Failed, level);
    engine::Log::Info("LevelLost: " + std::to_string(level));
}

void GameManager::OnClickSkipLevel() {
    // The reward arrives later, when this manager may be gone with its scene; the Ref then tests
    // false and the callback does nothing. It is stored before the ad is shown so that it is in
    // place when the reward comes.
    engine::Ref<GameManager> self(this);
    adkit::PluginCallbackManager::reward = [self] {
        if (self) self->SkipLevel();
    };
    if (AdController::instance) AdController::instance->ShowAd(AdController::AdType::REWARDED);
}

void GameManager::SkipLevel() {
    SetButtonsVisible(false);
    // Calls the delay overload directly, so a skip sends no LevelEnded or Completed event, only
    // RA_LevelSkipped.
    EndLevel(0.0f);
    isRewardedSkip = true;
    if (auto* analytics = world().GetService<services::EventAnalytics>()) analytics->LogEvent("RA_LevelSkipped");
}

}  // namespace game
