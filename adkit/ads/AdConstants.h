#pragma once
#include <string>
#include <string_view>

namespace adkit {

// The kit's process-wide ad switches, delays and flags, plus the few ad facts that outlive a run
// (kept in the world's preferences). Never instantiated. The switches go back to their initial
// values whenever a World is torn down, so every run and every test starts from the same state.
class AdConstants {
public:
    enum class States {
        OnGameOver = 0,
        OnPlaying = 1,
        OnBecomeActive = 2,
        OnPause = 3,
        OnMainMenu = 4,
        OnMoreGames = 5,
        OnHalfSummaryMenu = 6,
        Default = 7,
        OnRewarded = 8,
        OnRewardedInterstitial = 9,
    };
    enum class RewardedAdsShowState { None = 0, Rewarded = 1, RewardedInterstitial = 2 };

    AdConstants() = delete;

    static bool& isAdmobSDKInitilized;
    static bool& isLowEndDevice;
    static bool& limitAds;
    static bool& showBannerAd;
    static bool& showAdaptiveBannerAd;
    static bool& showNativeBannerAd;
    static bool& showStaticAd;
    static bool& showInterstitialAd;
    static bool& showRewardedAd;
    static bool& showRewardedInterstitialAd;
    static bool& showApplovinAppOpen;
    static bool& showAdmobAppOpen;
    static int& adDelay;        // seconds
    static int& AdDelayReward;  // seconds
    static bool& sawRewarded;
    static bool& resumeFromAds;
    static bool& IsAdWasShowing;
    static int& firstAppOpenSession;
    static States& currentState;
    static bool& shouldShowRateMenu;
    static bool& isfirstTime;
    static bool& isUiOverNgui;
    static bool& showAppOpenAfterAd;

    // Every switch above back to its initial value.
    static void ResetToInitialValues();

    // ---- persisted ad facts ("exactly 1" means on; any other stored value means off) ----
    static bool shouldDisplayAds();
    static void disableAds();
    static void EnableAds();
    static bool shouldDisplayRateMenu();
    static void userHasRatedApp();
    static int getGameSession();
    static void CountGameSession();
    static bool CanShowFirstAppOpen();
    static bool shouldDisplayCPMenu();

    // ---- helpers ----
    static bool GetInternetStatus();
    static bool isInternetReachable();
    static void DebugGreen(std::string_view message);
    static std::string Colorize(std::string_view text, std::string_view color, bool bold);
    static void EnableGC();
    // False where the platform keeps no list of installed apps.
    static bool checkPackageAppIsPresent(std::string_view package);
};

}  // namespace adkit
