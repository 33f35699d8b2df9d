// The full-screen half of AdController: interstitials under a cooldown, rewarded advertisements
// and their one outcome, impression revenue and the rating prompt.
#include "adkit/ads/AdConstants.h"
#include "adkit/ads/AdController.h"
#include "adkit/ads/AdsAnalysisManager.h"
#include "adkit/analytics/KeshAnalysisManager.h"
#include "adkit/rating/InappReviewManager.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"

#include <chrono>

namespace adkit {

using engine::Log;
using State = AdsAnalysisManager::AdState;

// Both ends of a cooldown comparison come from here, so they share one clock as long as the
// service stays available. The system clock stands in when there is no such service.
services::WallTime AdController::LocalNow() const {
    if (auto* clock = world().GetService<services::DeviceClock>()) return clock->LocalNow();
    return std::chrono::system_clock::now();
}

int AdController::InterstitialCooldownSeconds() const {
    // The designer puts the interval first in the hub's list; without a hub or an entry there is none.
    KeshAnalysisManager* hub = KeshAnalysisManager::Instance;
    // An interval of 0 makes the test in ShowInterstitial compare the present with a moment
    // already reached, so nothing is held back.
    if (!hub || hub->remote_Data.empty()) return 0;
    // Position decides, not a key: reordering the hub's list changes which number is used as the
    // interval.
    return hub->remote_Data.front().DefaultValue_Number;
}

// ---------------------------------------------------------------- requests by kind

void AdController::LoadAd(AdType type) {
    // Other kinds are ignored. Rewarded advertisements have no load request here; the network
    // announces them through its availability notice.
    if ((type == AdType::STATIC || type == AdType::INTERSTITIAL) && AdConstants::shouldDisplayAds()) LoadInterstitial();
}

void AdController::ShowAd(AdType type) {
    switch (type) {
    case AdType::STATIC:
    case AdType::INTERSTITIAL:
        // ShowInterstitial repeats this check, because it can also be called directly.
        if (AdConstants::shouldDisplayAds()) ShowInterstitial();
        break;
    case AdType::REWARDED:
    case AdType::REWARDED_INTERSTITIAL:
        // Rewarded advertisements are the player's choice, so removing advertisements keeps them.
        ShowRewardedAd();
        break;
    case AdType::NO_AD:
    case AdType::OPEN_AD:
    case AdType::OPEN_AD_MAX:
    case AdType::INTERSTITIAL_LIMITED:
        break;
    }
}

// ---------------------------------------------------------------- interstitials

void AdController::InitializeInterstitialAds() {
    // The cooldown starts at start-up, so the first interstitial has to wait as well. With an
    // interval of 30, a request 20 seconds in is refused.
    ResetInterstitialTime();
    Log::Info("-------- Initializing interstitial Ad --------");
    if (services::AdMediation* sdk = Sdk()) {
        Listen(sdk->interstitialReady, &AdController::InterstitialOnAdReadyEvent);
        Listen(sdk->interstitialLoadFailed, &AdController::InterstitialOnAdLoadFailed);
        Listen(sdk->interstitialOpened, &AdController::InterstitialOnAdOpenedEvent);
        Listen(sdk->interstitialClicked, &AdController::InterstitialOnAdClickedEvent);
        Listen(sdk->interstitialShowSucceeded, &AdController::InterstitialOnAdShowSucceededEvent);
        Listen(sdk->interstitialShowFailed, &AdController::InterstitialOnAdShowFailedEvent);
        Listen(sdk->interstitialClosed, &AdController::InterstitialOnAdClosedEvent);
    }
    isInterstitialAdisbeingLoaded = false;
}

void AdController::LoadInterstitial() {
    // A retry, a close, a failed show and a request that found nothing ready can all end up here.
    // The flag folds them into one outstanding load until the ready or load-failed notice clears
    // it.
    if (!AdConstants::shouldDisplayAds() || isInterstitialAdisbeingLoaded) return;
    services::AdMediation* sdk = Sdk();
    if (!sdk) return;
    sdk->LoadInterstitial();
    isInterstitialAdisbeingLoaded = true;
}

void AdController::ResetInterstitialTime() { currentTime_Interstitial = LocalNow(); }

void AdController::ShowInterstitial() {
    if (!AdConstants::shouldDisplayAds()) return;
    // Reported before the readiness test, so refused requests are counted as show calls too.
    if (adsAnalysisManager) adsAnalysisManager->intersititalAnalysis(State::SHOWCALL, "call from adcontroller");
    services::AdMediation* sdk = Sdk();
    if (!sdk || !sdk->IsInterstitialReady()) {
        if (adsAnalysisManager)
            adsAnalysisManager->intersititalAnalysis(State::FAIL, "ad not ready yet return adcontroller");
        Log::Info("-------- Interstitial Ad is not ready yet --------");
        // Makes up for the missing advertisement so a later request may succeed. The player is not
        // shown this one when it arrives.
        LoadInterstitial();
        return;
    }
    // Read afresh each time: remote configuration may have changed the interval since.
    if (LocalNow() < currentTime_Interstitial + std::chrono::seconds(InterstitialCooldownSeconds())) {
        // Returns before anything is muted or shown, and reports no failure, since an
        // advertisement was ready.
        Log::Info("Interstitial Cooldown");
        return;
    }
    if (KeshAnalysisManager* hub = KeshAnalysisManager::Instance) hub->AdAnalysis(AdType::INTERSTITIAL);
    // Sound and the resume flag change before the show call, so they already hold when its notices
    // arrive. The closed or the show-failed notice undoes both.
    UpdateGameSound(false);
    AdConstants::resumeFromAds = true;
    sdk->ShowInterstitial();
}

void AdController::InterstitialOnAdReadyEvent() {
    Log::Info("-------- Interstitial loaded --------");
    isInterstitialAdisbeingLoaded = false;
    // The next run of failures starts again at a 2 second delay.
    interstitialRetryAttempt = 0;
}

void AdController::InterstitialOnAdLoadFailed(const services::ServiceError& error) {
    ++interstitialRetryAttempt;
    const float delay = RetryDelaySeconds(interstitialRetryAttempt);
    Log::Info("-------- Interstitial failed to load with error code: " + error.message + " --------");
    // Must be cleared before the retry fires, or LoadInterstitial would take the failed load as
    // still running and return, ending the chain of retries.
    isInterstitialAdisbeingLoaded = false;
    // No ads check is needed in the callback, as LoadInterstitial makes it. Retries have no upper
    // count; their spacing levels off at 64 seconds.
    Invoke("LoadInterstitial", delay, [this] { LoadInterstitial(); });
}

void AdController::InterstitialOnAdOpenedEvent() {
    // Success is reported when the advertisement opens, not when it is requested, so a failed
    // display is not counted as served.
    if (adsAnalysisManager) adsAnalysisManager->intersititalAnalysis(State::SUCESS, "ad served");
}

// Undoes what ShowInterstitial set and loads a replacement. The cooldown is not restarted, so a
// failed display costs no extra wait.
void AdController::InterstitialOnAdShowFailedEvent(const services::ServiceError& error) {
    AdConstants::resumeFromAds = false;
    Log::Info("-------- Interstitial failed to display with error code: " + error.message + " --------");
    UpdateGameSound(true);
    LoadInterstitial();
    if (adsAnalysisManager) adsAnalysisManager->intersititalAnalysis(State::FAIL, error.message);
}

void AdController::InterstitialOnAdClosedEvent() {
    AdConstants::resumeFromAds = false;
    AdConstants::IsAdWasShowing = true;
    Log::Info("-------- Interstitial dismissed --------");
    // The interval runs from the close, not from the opening. With 30 seconds, a close at 12:00:00
    // refuses a request at 12:00:29 and lets one through at 12:00:30.
    ResetInterstitialTime();
    UpdateGameSound(true);
    // Fetches the next one right away, so it has the length of the cooldown to arrive.
    LoadInterstitial();
}

// ---------------------------------------------------------------- rewarded

void AdController::InitializeRewardedAds() {
    services::AdMediation* sdk = Sdk();
    if (!sdk) return;
    Listen(sdk->rewardedOpened, &AdController::RewardedVideoOnAdOpenedEvent);
    Listen(sdk->rewardedClosed, &AdController::RewardedVideoOnAdClosedEvent);
    // Only the "now available" side of the availability notice is listened to.
    Listen(sdk->rewardedAvailabilityChanged, [](AdController& c, bool available) {
        // The notice carries a bool that the member handler does not take, so this small adapter
        // filters it and calls the member.
        if (available) c.RewardedVideoOnAdAvailableEvent();
    });
    Listen(sdk->rewardedShowFailed, &AdController::RewardedVideoOnAdShowFailedEvent);
    Listen(sdk->rewardedRewarded, &AdController::RewardedVideoOnAdRewardedEvent);
    Listen(sdk->rewardedClicked, &AdController::RewardedVideoOnAdClickedEvent);
}

// Needs a ready advertisement, the run-time switch and a short pause since the last rewarded
// close, 1 second by default. The last close starts at the earliest representable time, so the
// first request passes the pause test. The stored ads setting plays no part.
bool AdController::IsRewardedAdAvailable() {
    services::AdMediation* sdk = Sdk();
    return sdk && sdk->IsRewardedAvailable() && AdConstants::showRewardedAd &&
           LocalNow() >= currentTime_Rewarded + std::chrono::seconds(AdConstants::AdDelayReward);
}

bool AdController::IsRewardedAdReadyToLoad() const { return AdConstants::showRewardedAd && !isRewardedAdisbeingLoaded; }

void AdController::ResetRewardedTime() { currentTime_Rewarded = LocalNow(); }

void AdController::ShowRewardedAd() {
    // Without this, a reward left over from the previous advertisement would pay the player for
    // skipping this one.
    AdConstants::sawRewarded = false;
    if (adsAnalysisManager) adsAnalysisManager->rewardedAnalysis(State::SHOWCALL, "show call from adcontroller");
    if (IsRewardedAdAvailable()) {
        if (KeshAnalysisManager* hub = KeshAnalysisManager::Instance) hub->AdAnalysis(AdType::REWARDED);
        UpdateGameSound(false);
        AdConstants::resumeFromAds = true;
        // Used without a null check because IsRewardedAdAvailable has just returned true, which
        // requires the service.
        Sdk()->ShowRewarded();
        return;
    }
    Log::Info("-------- Rewarded Ad is not ready yet --------");
    if (adsAnalysisManager) adsAnalysisManager->rewardedAnalysis(State::FAIL, "ad not ready yet return from AC");
    // The request still ends in an outcome, so a caller waiting on the rewarded events is not left
    // hanging.
    NoAdAvailable();
}

void AdController::RewardedVideoOnAdAvailableEvent() {
    Log::Info("-------- Rewarded ad loaded --------");
    isRewardedAdisbeingLoaded = false;
    CancelInvoke("resetRewardedAdisbeingLoaded");
    rewardedRetryAttempt = 0;
}

void AdController::RewardedVideoOnAdOpenedEvent() {
    if (adsAnalysisManager) adsAnalysisManager->rewardedAnalysis(State::SUCESS, "ad served");
}

// Only records the reward. Game code hears of it at the close, once the advertisement is off the
// screen.
void AdController::RewardedVideoOnAdRewardedEvent(const std::string&) {
    Log::Info("-------- Rewarded ad received reward --------");
    AdConstants::sawRewarded = true;
}

void AdController::RewardedVideoOnAdClosedEvent() {
    AdConstants::resumeFromAds = false;
    Log::Info("-------- Rewarded ad dismissed --------");
    ResetRewardedTime();
    UpdateGameSound(true);
    AdConstants::IsAdWasShowing = true;
    // Comes last, so subscribers that react to the outcome find the sound restored, the resume
    // flag cleared and the pause already running.
    DecideForReward();
}

// A failed display is reported as no advertisement available, not as a cancelled one, and leaves
// the time of the last rewarded close unchanged.
void AdController::RewardedVideoOnAdShowFailedEvent(const services::ServiceError& error) {
    ++rewardedRetryAttempt;
    AdConstants::resumeFromAds = false;
    Log::Info("-------- Rewarded ad failed to display --------");
    UpdateGameSound(true);
    NoAdAvailable();
    if (adsAnalysisManager) adsAnalysisManager->rewardedAnalysis(State::FAIL, error.message);
}

void AdController::DecideForReward() {
    // Decided once, at the close: a reward notice that comes after it pays nothing.
    if (AdConstants::sawRewarded) {
        Log::Info("DecideForReward GaveReward");
        GaveReward();
    } else {
        Log::Info("DecideForReward CancelReward");
        CancelReward();
    }
}

void AdController::GaveReward() {
    // When the designer asks for it, a watched rewarded advertisement restarts the interstitial
    // cooldown too, so an interstitial cannot follow it before the interval has passed.
    if (shouldResetIntersititialTimeOnReward) ResetInterstitialTime();
    Log::Info("-------- Gave Reward --------");
    gaveRewardMethod.Raise();
}

void AdController::CancelReward() {
    Log::Info("-------- Reward Skipped --------");
    // Reached when the close finds no recorded reward, which is how leaving the advertisement
    // early shows up.
    cancelRewardedAdMethod.Raise();
}

// Shared by two cases: nothing could be shown on request, and a display that failed after the show
// call.
void AdController::NoAdAvailable() {
    Log::Info("-------- No Rewarded Ad Available --------");
    noRewardedVideoMethod.Raise();
}

// ---------------------------------------------------------------- revenue and rating

void AdController::InitializePaidAdEvent() {
    // Kept apart from the banner and full-screen subscriptions because this one notice reports
    // revenue for any impression the network measures.
    if (services::AdMediation* sdk = Sdk()) Listen(sdk->impressionDataReady, &AdController::ImpressionDataReadyEvent);
}

void AdController::ImpressionDataReadyEvent(const services::ImpressionData& data) {
    if (KeshAnalysisManager* hub = KeshAnalysisManager::instance()) hub->PaidAdAnalytics(data);
}

// The argument is not used; the stored rating fact alone decides, so a player who has rated is not
// asked again.
void AdController::PromptRateMenu(bool) {
    if (!AdConstants::shouldDisplayRateMenu()) return;
    // Takes the banner down before the prompt. Nothing here brings it back, so that needs a new
    // banner request.
    HideBanner();
    if (!instance) return;
    // The routine is started on the review component and so belongs to it, not to this controller.
    // A missing component means no prompt.
    if (InappReviewManager* review = instance->iapInstance.get()) review->StartRoutine(review->requireRate());
}

// Waits one frame and ends; the co_await is what makes this function a coroutine.
engine::Routine AdController::showingIOSRate() { co_await engine::NextFrame(); }

}  // namespace adkit
