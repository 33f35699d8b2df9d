#pragma once
#include "engine/scene/Template.h"
#include "engine/scene/World.h"

#include <string>

namespace adkit {

// Build index 1: the managers that live for the whole run, then the hand-over to the game.
//   "AdController"   AdController, KeshAnalysisManager (first remote entry "Interstitial_Cooldown",
//                    30 s; fetches once analytics is up, re-applies the device settings after each
//                    fetch), DeviceSettingsManager, AdsAnalysisManager, InappReviewManager
//   MobileAdsInitializationManager, AppOpenAdLauncher, InternetCheckScript with its panel,
//   ProgressionAnalyticsManager (starts game analytics), KeshSessionAnalyticsManager (every
//   point on), GarbageMemoryManager, AnalyticsManager, and LoadSceneManager naming `nextScene`.
struct StartupScene {
    static constexpr const char* kName = "Startup";
    static constexpr const char* kInterstitialCooldownEntry = "Interstitial_Cooldown";
    static constexpr int kInterstitialCooldownSeconds = 30;

    struct Options {
        engine::TemplateRef adsSettings;  // the device-settings template (AdsSettings::LoadTemplate)
        std::string nextScene;
    };

    static engine::SceneDefinition Definition(Options options);
    static void Build(engine::World& world, const Options& options);
};

}  // namespace adkit
