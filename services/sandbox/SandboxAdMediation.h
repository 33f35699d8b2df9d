#pragma once
#include "services/AdMediation.h"
#include "services/sandbox/Outcome.h"
#include "services/sandbox/SandboxService.h"
#include "services/sandbox/ScriptRules.h"

#include <optional>
#include <string>

namespace services {

// The ad-mediation network played by a script. Latencies are seconds of real time on the world's
// clock. Outcome kinds: loads "ok" | "fail:<message>"; interstitial shows the same; rewarded shows
// "reward" (reward notice, then the close), "rewardAfterClose" (the close, then the reward notice a
// frame later), "noReward" (closed early) | "fail:<message>".
class SandboxAdMediation final : public AdMediation, public SandboxService {
public:
    // What one shown advertisement of a format earned.
    struct Impression {
        std::string network = "sandbox";
        std::string instanceName = "Bidding";
        double revenue = 0.0;

        // Written beside the keys of its format's script.
        template <class V>
        void Fields(V& v) {
            v("network", network, engine::NonEmpty{});
            v("instanceName", instanceName, engine::NonEmpty{});
            v("revenue", revenue, engine::Range{0.0, 1000.0});
        }
    };
    struct BannerScript {
        OutcomeSequence load;
        double latency = 1.0;
        Impression impression{"sandbox", "Bidding", 0.0005};

        template <class V>
        void Fields(V& v) {
            v("load", load, OutcomeRule{{"ok"}});
            v("latency", latency, kScriptSeconds);
            impression.Fields(v);
        }
    };
    struct InterstitialScript {
        OutcomeSequence load;
        OutcomeSequence show;
        double latency = 1.0;      // load to ready or failed
        double viewSeconds = 5.0;  // opened to closed
        Impression impression{"sandbox", "Bidding", 0.01};

        template <class V>
        void Fields(V& v) {
            v("load", load, OutcomeRule{{"ok"}});
            v("show", show, OutcomeRule{{"ok"}});
            v("latency", latency, kScriptSeconds);
            v("viewSeconds", viewSeconds, kScriptSeconds);
            impression.Fields(v);
        }
    };
    struct RewardedScript {
        bool available = true;  // the network finds rewarded fill at all
        OutcomeSequence show{Outcome{"reward", {}}};
        double latency = 1.0;  // start, or the last close, to available
        double viewSeconds = 5.0;
        Impression impression{"sandbox", "Bidding", 0.02};

        template <class V>
        void Fields(V& v) {
            v("available", available);
            v("show", show, OutcomeRule{{"reward", "rewardAfterClose", "noReward"}});
            v("latency", latency, kScriptSeconds);
            v("viewSeconds", viewSeconds, kScriptSeconds);
            impression.Fields(v);
        }
    };
    struct Script {
        double initLatency = 0.5;
        double showLatency = 0.1;  // a show request to opened, or to show failed
        std::string pluginVersion = "8.4.0";
        float screenWidth = 411.0f;  // device-independent pixels
        // Each format's script is a key of its own beside the network's (see their field lists).
        BannerScript banner;
        InterstitialScript interstitial;
        RewardedScript rewarded;

        template <class V>
        void Fields(V& v) {
            v("initLatency", initLatency, kScriptSeconds);
            v("showLatency", showLatency, kScriptSeconds);
            v("pluginVersion", pluginVersion);
            v("screenWidth", screenWidth, engine::Range{1.0, 10000.0});
        }
    };

    SandboxAdMediation(engine::World& world, std::shared_ptr<Trace> trace, Script script);
    // Nested scripts cannot be default arguments inside their own class.
    SandboxAdMediation(engine::World& world, std::shared_ptr<Trace> trace);

    void SetMetaData(const std::string& key, const std::string& value) override;
    void SetPauseGameWhileShowing(bool pause) override;
    void SetConsent(bool granted) override;
    void ValidateIntegration() override;
    std::string PluginVersion() override;
    void Start(const std::string& appKey) override;
    void SetAppPaused(bool paused) override;

    void LoadBanner(const BannerSize& size, BannerPosition position) override;
    void DisplayBanner() override;
    void DestroyBanner() override;
    float ScreenWidth() override;
    float AdaptiveBannerHeight(float width) override;

    void LoadInterstitial() override;
    bool IsInterstitialReady() override;
    void ShowInterstitial() override;

    bool IsRewardedAvailable() override;
    void ShowRewarded() override;

    void ShowConsentView(const std::string& type) override;

    Script& script() { return script_; }
    // For tests and QA: what the network holds right now.
    bool started() const { return started_; }
    bool bannerVisible() const { return bannerVisible_; }
    bool fullScreenShowing() const { return fullScreenShowing_; }
    const std::string& metaData(const std::string& key) const;
    bool consentGiven() const { return consent_; }
    bool appPaused() const { return paused_; }
    bool pausesGameWhileShowing() const { return pauseGameWhileShowing_; }

    // What a front end shows for the network: the banner as last requested, and the full-screen
    // advertisement from its opened notice to its close.
    BannerPosition bannerPosition() const { return bannerPosition_; }
    const BannerSize& bannerSize() const { return bannerSize_; }
    enum class FullScreenKind { Interstitial, Rewarded };
    struct Showing {
        FullScreenKind kind;
        double openedAt;     // real seconds on the world's clock
        double viewSeconds;  // the close comes by itself this long after the opening
    };
    const std::optional<Showing>& showing() const { return showing_; }
    // The player closes the advertisement on screen before its view time is up: it leaves the
    // screen now, its close notice comes in the next frame, and a rewarded advertisement closed
    // this way pays no reward. False when nothing is showing.
    bool CloseByPlayer();

private:
    enum class Format { Banner, Interstitial, Rewarded };
    void RaiseImpression(Format format);
    void Fail(std::string_view notice, engine::Event<const ServiceError&>& event, const std::string& message);
    void SetRewardedAvailable(bool available);
    void ScheduleRewardedFill();
    void CloseInterstitial();
    void CloseRewarded();

    Script script_;
    bool started_ = false;
    bool starting_ = false;
    bool consent_ = false;
    bool paused_ = false;
    bool pauseGameWhileShowing_ = false;
    std::vector<std::pair<std::string, std::string>> metaData_;
    // Each request gets a number so a late answer for a destroyed banner is dropped.
    uint64_t bannerGeneration_ = 0;
    bool bannerLoaded_ = false;
    bool bannerVisible_ = false;
    bool interstitialLoading_ = false;
    bool interstitialReady_ = false;
    bool rewardedAvailable_ = false;
    bool rewardedFillPending_ = false;
    bool fullScreenShowing_ = false;
    BannerPosition bannerPosition_ = BannerPosition::Bottom;
    BannerSize bannerSize_;
    std::optional<Showing> showing_;
    // Bumped by every opening and by the player's close, so a view time that ran out for an
    // advertisement already closed is dropped.
    uint64_t showGeneration_ = 0;
};

}  // namespace services
