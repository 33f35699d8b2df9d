#pragma once
#include "adkit/ads/GenericSingletonClass.h"

#include <string>

namespace adkit {

// The game-event operations the studio's menus, house advertisements, characters, purchases and
// matches call. This game sends none of these events: every operation accepts its arguments and
// does nothing, so callers need no checks of their own.
class AnalyticsManager : public GenericSingletonClass<AnalyticsManager> {
public:
    enum class rewardedstate {
        FREE_COINS = 0,
        EXTRA_LIFE = 1,
        POWER_INCREASE = 2,
        HEALTH_INCREASE = 3,
        UNLOCK_LEVEL = 4,
        NO_VIDEO = 5,
        UNLOCK_PLAYER = 6,
        DOUBLE_COINS = 7,
    };
    enum class levelState {
        LEVEL_STARTED = 0,
        LEVEL_ENDED = 1,
        HIGH_LEVEL_STARTED = 2,
        HIGH_LEVEL_ENDED = 3,
        OTHER_MODES = 4
    };

    bool TimeSpentAnalytics = true;

    void MoreGamesQuit() {}
    void MoreGamesCancel() {}
    void MoreGamesMore() {}
    void PrivacyPolicyConsentYes() {}
    void PrivacyPolicyConsentNo() {}
    void PrivacyPolicyDocumentReading() {}
    void HouseAdsNameEvent(const std::string& /*name*/) {}
    void HouseAds_SpecificGameEvent_Click(const std::string& /*name*/, const std::string& /*input*/) {}
    void otherads(int /*adCompany*/) {}
    void adsServed(const std::string& /*type*/) {}
    void currentVersion() {}
    void GameStartStatus() {}
    void userTimeSpent() {}
    void rateus() {}
    void moregames() {}
    void InternetConnection(bool /*check*/) {}
    void characterUnlock(int /*characterId*/) {}
    void characterDeath(int /*levelId*/, int /*characterId*/) {}
    void miniEvents(const std::string& /*events*/, const std::string& /*status*/) {}
    void rewarded_watch(rewardedstate /*state*/, int /*playerId*/, int /*levelNumber*/) {}
    void LevelStatus(levelState /*state*/, int /*levelNumber*/) {}
    void AdsLoadStatus(const std::string& /*location*/) {}
    void InHouseLoadStatus(const std::string& /*location*/) {}
    void languageSelect(const std::string& /*language*/) {}
    void inAppPurchaseAnalytics(const std::string& /*itemName*/, bool /*status*/) {}
    void AutoFire(const std::string& /*itemName*/, bool /*status*/) {}
    void MatchesWon() {}
    void MatchesLoss() {}
    void NeverAskAgainForRemoveAds() {}
    void crossPromotionAnalysis(const std::string& /*status*/) {}
};

}  // namespace adkit
