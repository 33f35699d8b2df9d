/*
 * Plays an ad network from a script: a request is recorded in the trace, and its answer arrives
 * through Later as a recorded notice followed by an event. Loads fail until Start has completed,
 * which also begins the first rewarded fill. Interstitials are loaded on request, while rewarded
 * ads refill by themselves after a start, a close or a failed show. Both full-screen formats share
 * one showing flag, so only one can be up at a time. Generation numbers let a delayed callback
 * notice that its banner or its showing is no longer current.
 */
#include "services/sandbox/SandboxAdMediation.h"

#include "engine/scene/World.h"
#include "services/BuildSettings.h"

#include <algorithm>
#include <cmath>

namespace services {

namespace {
constexpr const char* kNotInitialized = "Mediation SDK not initialized";
constexpr const char* kNoFill = "No ads to show";
constexpr const char* kAlreadyShowing = "An ad is already showing";
}  // namespace

SandboxAdMediation::SandboxAdMediation(engine::World& world, std::shared_ptr<Trace> trace, Script script)
    : SandboxService(world, std::move(trace), "ad_mediation"), script_(std::move(script)) {}

void SandboxAdMediation::SetMetaData(const std::string& key, const std::string& value) {
    Record("setMetaData", {{"key", key}, {"value", value}});
    // A repeated key overwrites its value in place, so the list holds a key at most once.
    auto it = std::find_if(metaData_.begin(), metaData_.end(), [&](const auto& kv) { return kv.first == key; });
    if (it != metaData_.end())
        it->second = value;
    else
        metaData_.emplace_back(key, value);
}

const std::string& SandboxAdMediation::metaData(const std::string& key) const {
    // An absent key needs a string that outlives the call, because the result is a reference.
    static const std::string none;
    auto it = std::find_if(metaData_.begin(), metaData_.end(), [&](const auto& kv) { return kv.first == key; });
    return it == metaData_.end() ? none : it->second;
}

void SandboxAdMediation::SetPauseGameWhileShowing(bool pause) {
    Record("setPauseGame", {{"pause", pause}});
    pauseGameWhileShowing_ = pause;
}

void SandboxAdMediation::SetConsent(bool granted) {
    Record("setConsent", {{"granted", granted}});
    consent_ = granted;
}

void SandboxAdMediation::ValidateIntegration() { Record("validateIntegration"); }

std::string SandboxAdMediation::PluginVersion() {
    Record("pluginVersion", {{"result", script_.pluginVersion}});
    return script_.pluginVersion;
}

void SandboxAdMediation::Start(const std::string& appKey) {
    // The key is used only for this record, so its value has no influence on whether the start
    // succeeds.
    Record("start", {{"appKey", MaskSecret(appKey)}});
    // The network starts once per process; a second start is ignored, as the real one does.
    if (started_ || starting_) return;
    starting_ = true;
    Later(script_.initLatency, [this] {
        starting_ = false;
        // Set before the event, so a handler that loads an ad straight away finds the network
        // started.
        started_ = true;
        Record("onInitializationCompleted");
        initializationCompleted.Invoke();
        // With the default latencies the first rewarded ad becomes available about 1.5 seconds
        // after Start: 0.5 to initialise, then 1.0 to fill.
        ScheduleRewardedFill();
    });
}

void SandboxAdMediation::SetAppPaused(bool paused) {
    Record("setAppPaused", {{"paused", paused}});
    paused_ = paused;
}

// Common end of the failure paths. The notice is recorded before the event, so whatever a handler
// records in response follows it in the trace.
void SandboxAdMediation::Fail(std::string_view notice, engine::Event<const ServiceError&>& event,
                              const std::string& message) {
    Record(notice, {{"message", message}});
    event.Invoke(ServiceError{0, message});
}

// ---------------------------------------------------------------- banners

void SandboxAdMediation::LoadBanner(const BannerSize& size, BannerPosition position) {
    Record("loadBanner", {{"adaptive", size.adaptive},
                          {"width", size.width},
                          {"height", size.height},
                          {"position", position == BannerPosition::Top ? "top" : "bottom"}});
    // Position and size change at the request, so a banner still visible from an earlier load is
    // reported with the new ones before the answer comes.
    bannerPosition_ = position;
    bannerSize_ = size;
    // Makes answers pending for earlier loads stale: of two loads within the latency only the
    // second reports back, though both have drawn a scripted outcome.
    const uint64_t generation = ++bannerGeneration_;
    const bool initialised = started_;
    // Taken at the request, so outcomes follow the order of the requests.
    const Outcome outcome = initialised ? script_.banner.load.Next() : Outcome::Fail(kNotInitialized);
    Later(script_.banner.latency, [this, generation, outcome] {
        if (generation != bannerGeneration_) return;  // destroyed or replaced meanwhile
        if (outcome.is("fail")) {
            // A failed load also takes down a banner that an earlier load had put up.
            bannerLoaded_ = bannerVisible_ = false;
            Fail("onBannerLoadFailed", bannerLoadFailed, outcome.message);
            return;
        }
        // A loaded banner is visible at once, without a DisplayBanner call.
        bannerLoaded_ = bannerVisible_ = true;
        Record("onBannerLoaded");
        bannerLoaded.Invoke();
        RaiseImpression(Format::Banner);
    });
}

void SandboxAdMediation::DisplayBanner() {
    Record("displayBanner");
    if (bannerLoaded_) bannerVisible_ = true;
}

void SandboxAdMediation::DestroyBanner() {
    Record("destroyBanner");
    // Drops a load still in flight, so the banner cannot appear after it was destroyed.
    ++bannerGeneration_;
    bannerLoaded_ = bannerVisible_ = false;
}

float SandboxAdMediation::ScreenWidth() {
    Record("screenWidth", {{"result", script_.screenWidth}});
    return script_.screenWidth;
}

// A width of 411 gives 61.65, rounded to 62; 320 gives 48, raised to 50; 800 gives 120, cut to 90.
float SandboxAdMediation::AdaptiveBannerHeight(float width) {
    // The networks size adaptive banners at about 15% of the width, within the standard 50..90.
    const float height = std::clamp(std::round(width * 0.15f), 50.0f, 90.0f);
    Record("adaptiveBannerHeight", {{"width", width}, {"result", height}});
    return height;
}

// ---------------------------------------------------------------- interstitials

void SandboxAdMediation::LoadInterstitial() {
    Record("loadInterstitial");
    if (interstitialLoading_) return;  // one load at a time; the answer comes for the first
    interstitialLoading_ = true;
    // Decided at the request: a load made before the start completes fails even if the network is
    // up when the answer comes, and it uses up no scripted outcome.
    const Outcome outcome = started_ ? script_.interstitial.load.Next() : Outcome::Fail(kNotInitialized);
    Later(script_.interstitial.latency, [this, outcome] {
        // Cleared before the events, so a handler can ask for the next load immediately.
        interstitialLoading_ = false;
        if (outcome.is("fail")) {
            // A failed reload also discards an interstitial that was ready from before.
            interstitialReady_ = false;
            Fail("onInterstitialLoadFailed", interstitialLoadFailed, outcome.message);
            return;
        }
        interstitialReady_ = true;
        Record("onInterstitialReady");
        interstitialReady.Invoke();
    });
}

bool SandboxAdMediation::IsInterstitialReady() {
    // A loaded interstitial is kept while another ad is on screen, but reads as not ready until
    // that one closes.
    const bool ready = interstitialReady_ && !fullScreenShowing_;
    Record("isInterstitialReady", {{"result", ready}});
    return ready;
}

void SandboxAdMediation::ShowInterstitial() {
    Record("showInterstitial");
    auto failLater = [this](std::string message) {
        Later(script_.showLatency,
              [this, message] { Fail("onInterstitialShowFailed", interstitialShowFailed, message); });
    };
    // Both refusals come before the script is read, so they use up neither the loaded ad nor a
    // scripted outcome.
    if (fullScreenShowing_) return failLater(kAlreadyShowing);
    if (!interstitialReady_) return failLater(kNoFill);
    // Cleared ahead of the scripted outcome, so a show that fails by script spends the ad too and
    // a new load is needed.
    interstitialReady_ = false;  // an interstitial is shown once
    const Outcome outcome = script_.interstitial.show.Next();
    if (outcome.is("fail")) return failLater(outcome.message);

    // Set at the request rather than at the opening, so a second show during the show latency is
    // refused.
    fullScreenShowing_ = true;
    Later(script_.showLatency, [this] {
        // Taken before the events, so if a handler closes the ad at once, the timer set below
        // already carries an outdated number.
        const uint64_t generation = ++showGeneration_;
        showing_ =
            Showing{FullScreenKind::Interstitial, world_.realtimeSinceStartup(), script_.interstitial.viewSeconds};
        Record("onInterstitialOpened");
        interstitialOpened.Invoke();
        RaiseImpression(Format::Interstitial);
        Record("onInterstitialShowSucceeded");
        interstitialShowSucceeded.Invoke();
        Later(script_.interstitial.viewSeconds, [this, generation] {
            if (generation != showGeneration_) return;  // the player closed it
            CloseInterstitial();
        });
    });
}

// ---------------------------------------------------------------- rewarded

void SandboxAdMediation::SetRewardedAvailable(bool available) {
    if (rewardedAvailable_ == available) return;
    rewardedAvailable_ = available;
    Record("onRewardedAvailabilityChanged", {{"available", available}});
    rewardedAvailabilityChanged.Invoke(available);
}

void SandboxAdMediation::ScheduleRewardedFill() {
    // Callers may ask at any time: at most one fill is pending, and none starts while an ad is
    // available.
    if (!started_ || !script_.rewarded.available || rewardedFillPending_ || rewardedAvailable_) return;
    rewardedFillPending_ = true;
    Later(script_.rewarded.latency, [this] {
        rewardedFillPending_ = false;
        // Checked again because script() allows the setting to change while the fill is pending.
        if (script_.rewarded.available) SetRewardedAvailable(true);
    });
}

bool SandboxAdMediation::IsRewardedAvailable() {
    const bool available = rewardedAvailable_ && !fullScreenShowing_;
    Record("isRewardedAvailable", {{"result", available}});
    return available;
}

void SandboxAdMediation::ShowRewarded() {
    Record("showRewarded");
    auto failLater = [this](std::string message) {
        Later(script_.showLatency, [this, message] {
            Fail("onRewardedShowFailed", rewardedShowFailed, message);
            // A show that failed by script has given up its ad, so the refill has to start here;
            // no close will follow to do it.
            ScheduleRewardedFill();
        });
    };
    if (fullScreenShowing_) return failLater(kAlreadyShowing);
    if (!rewardedAvailable_) return failLater(kNoFill);
    // The fallback must be "reward" for an empty sequence; the usual "ok" would match neither
    // reward branch below and pay nothing.
    const Outcome outcome = script_.rewarded.show.Next(Outcome{"reward", {}});
    // Listeners hear of the lost availability inside this call, before the ad opens or fails.
    SetRewardedAvailable(false);  // the network hands its one rewarded advertisement out
    if (outcome.is("fail")) return failLater(outcome.message);

    fullScreenShowing_ = true;
    Later(script_.showLatency, [this, outcome] {
        const uint64_t generation = ++showGeneration_;
        showing_ = Showing{FullScreenKind::Rewarded, world_.realtimeSinceStartup(), script_.rewarded.viewSeconds};
        Record("onRewardedOpened");
        rewardedOpened.Invoke();
        RaiseImpression(Format::Rewarded);
        Later(script_.rewarded.viewSeconds, [this, outcome, generation] {
            if (generation != showGeneration_) return;  // the player closed it
            auto reward = [this] {
                Record("onRewardedRewarded", {{"placement", "DefaultRewardedVideo"}});
                rewardedRewarded.Invoke("DefaultRewardedVideo");
            };
            if (outcome.is("reward")) {
                reward();
                CloseRewarded();
            } else if (outcome.is("rewardAfterClose")) {
                CloseRewarded();
                // The reward carries no generation check, so a new show started after the close
                // cannot cancel it.
                Later(0.0, reward);
            } else {
                CloseRewarded();
            }
        });
    });
}

void SandboxAdMediation::CloseInterstitial() {
    // Released before the event, so a close handler can show another ad directly.
    fullScreenShowing_ = false;
    showing_.reset();
    Record("onInterstitialClosed");
    interstitialClosed.Invoke();
}

void SandboxAdMediation::CloseRewarded() {
    fullScreenShowing_ = false;
    showing_.reset();
    Record("onRewardedClosed");
    rewardedClosed.Invoke();
    // With the default latency the next rewarded ad arrives 1.0 second after the close, unless a
    // fill was already pending or done.
    ScheduleRewardedFill();
}

bool SandboxAdMediation::CloseByPlayer() {
    if (!showing_) return false;
    const FullScreenKind kind = showing_->kind;
    // Outdates the view timer, which is also the only place a rewarded ad pays out, so closing
    // early earns nothing.
    ++showGeneration_;
    // The ad leaves the screen here, but fullScreenShowing_ stays set until the close notice. New
    // shows are refused in between, and a second call returns false.
    showing_.reset();
    Record("closedByPlayer", {{"format", kind == FullScreenKind::Interstitial ? "interstitial" : "rewarded"}});
    Later(0.0, [this, kind] { kind == FullScreenKind::Interstitial ? CloseInterstitial() : CloseRewarded(); });
    return true;
}

void SandboxAdMediation::RaiseImpression(Format format) {
    // Read when the impression is raised, so script changes made after the load or show request
    // still count.
    const Impression& s = format == Format::Banner         ? script_.banner.impression
                          : format == Format::Interstitial ? script_.interstitial.impression
                                                           : script_.rewarded.impression;
    ImpressionData data;
    data.adNetwork = s.network;
    data.adUnit = format == Format::Banner         ? "Banner"
                  : format == Format::Interstitial ? "Interstitial"
                                                   : "Rewarded_Video";
    data.instanceName = s.instanceName;
    data.revenue = s.revenue;
    Record("onImpressionDataReady", {{"adNetwork", data.adNetwork},
                                     {"adUnit", data.adUnit},
                                     {"instanceName", data.instanceName},
                                     {"revenue", data.revenue}});
    impressionDataReady.Invoke(data);
}

// ---------------------------------------------------------------- consent view

void SandboxAdMediation::ShowConsentView(const std::string& type) {
    // The type is only recorded; whatever it is, the shown notice follows.
    Record("showConsentView", {{"type", type}});
    Later(script_.showLatency, [this] {
        Record("onConsentViewShown");
        consentViewShown.Invoke();
    });
}

// The default script has empty load sequences, which Next answers with "ok", and rewarded shows
// that pay.
SandboxAdMediation::SandboxAdMediation(engine::World& world, std::shared_ptr<Trace> trace)
    : SandboxAdMediation(world, std::move(trace), Script()) {}

}  // namespace services
