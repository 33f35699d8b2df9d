/*
 * Calls the game-event operations of AnalyticsManager with empty, odd and out-of-range arguments,
 * then pauses and resumes the world. The test passes when no analytics event was sent, no trace
 * line was written and TimeSpentAnalytics is still true.
 */
#include "KitFixture.h"
#include "adkit/analytics/AnalyticsManager.h"
#include "engine/core/Preferences.h"

#include <limits>

namespace {

using adkit::AnalyticsManager;

class GameEvents : public kit_test::KitFixture {};

TEST_F(GameEvents, EveryOperationTakesAnyArgumentsAndChangesNothing) {
    Sandbox();
    // The test builds no such component itself, so Instance() has to supply one.
    AnalyticsManager* stubs = AnalyticsManager::Instance();
    ASSERT_NE(stubs, nullptr);
    Frames(1);
    // Drops what start-up wrote; any line found at the end then comes from the calls below.
    Clear();
    const int low = std::numeric_limits<int>::min();
    // The explicit length of 13 keeps the leading zero byte. Without it the string would end there
    // and repeat the empty case.
    const std::string odd = std::string("\0\xff odd \"text\"", 13);
    for (const std::string& text : {std::string(), odd}) {
        stubs->MoreGamesQuit();
        stubs->MoreGamesCancel();
        stubs->MoreGamesMore();
        stubs->PrivacyPolicyConsentYes();
        stubs->PrivacyPolicyConsentNo();
        stubs->PrivacyPolicyDocumentReading();
        stubs->HouseAdsNameEvent(text);
        stubs->HouseAds_SpecificGameEvent_Click(text, text);
        stubs->otherads(low);
        stubs->adsServed(text);
        stubs->currentVersion();
        stubs->GameStartStatus();
        stubs->userTimeSpent();
        stubs->rateus();
        stubs->moregames();
        stubs->InternetConnection(false);
        stubs->characterUnlock(-1);
        stubs->characterDeath(low, -7);
        stubs->miniEvents(text, text);
        stubs->rewarded_watch(static_cast<AnalyticsManager::rewardedstate>(99), -1, low);
        stubs->LevelStatus(AnalyticsManager::levelState::OTHER_MODES, -3);
        stubs->AdsLoadStatus(text);
        stubs->InHouseLoadStatus(text);
        stubs->languageSelect(text);
        stubs->inAppPurchaseAnalytics(text, true);
        stubs->AutoFire(text, false);
        stubs->MatchesWon();
        stubs->MatchesLoss();
        stubs->NeverAskAgainForRemoveAds();
        stubs->crossPromotionAnalysis(text);
    }
    // Pausing, resuming and two more frames give the object's own callbacks a chance to send or
    // log something too.
    world->Pause(true);
    world->Pause(false);
    Frames(2);
    EXPECT_TRUE(sandbox->analytics().events().empty());
    EXPECT_TRUE(lines.empty()) << lines.front();
    EXPECT_TRUE(stubs->TimeSpentAnalytics);
}

}  // namespace
