/*
 * Shows a debug panel that drives the advertising kit and reports on the running game. A log
 * listener collects the latest lines under a mutex, and the Log section works from a copy of them.
 * Draw first brings the TestingAds object in line with `visible_`, then fills the ImGui window
 * section by section: buttons call the test screen or open kit screens, and checkboxes write
 * straight into AdConstants' static flags.
 */
#include "app/desktop/DebugOverlay.h"

#include "adkit/ads/AdConstants.h"
#include "adkit/ads/RewardNotice.h"
#include "adkit/ads/TestingAds.h"
#include "adkit/rating/InappReviewManager.h"
#include "adkit/rating/RateUsTemplates.h"
#include "app/desktop/SceneRenderer.h"
#include "engine/core/Log.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "engine/ui/Text.h"
#include "services/sandbox/SandboxServices.h"

#include <imgui.h>

namespace app {

namespace {

// The size of a button taking half the panel's width, two to a row (asked at a row's start).
ImVec2 HalfWidth() {
    // With 400 pixels available and a spacing of 8, each button gets 196, and 196 + 8 + 196 fills
    // the row. The height of 0 lets ImGui use its default.
    return ImVec2((ImGui::GetContentRegionAvail().x - ImGui::GetStyle().ItemSpacing.x) * 0.5f, 0.0f);
}

}  // namespace

DebugOverlay::DebugOverlay() {
    // The listener captures `this`, so the destructor must remove it, and the object must stay at
    // the same address while it is registered. The text is stored as a string of its own, since a
    // string_view does not keep its characters alive.
    listener_ = engine::Log::AddListener([this](std::string_view text, std::string_view, engine::LogKind) {
        std::lock_guard lock(mutex_);
        lines_.push_back(engine::Log::StripMarkup(text));
        while (lines_.size() > kLogLines) lines_.pop_front();
    });
}

DebugOverlay::~DebugOverlay() { engine::Log::RemoveListener(listener_); }

std::vector<std::string> DebugOverlay::lastLines() const {
    // Returns a copy, so the caller can draw without holding the lock that the log listener needs.
    std::lock_guard lock(mutex_);
    return {lines_.begin(), lines_.end()};
}

void DebugOverlay::SyncTestScreen(engine::World& world) {
    // The object is made when the panel is first shown, so a run that never opens it gets no test
    // screen in its world.
    if (!testScreen_ && visible_) {
        world.Build([&] {
            engine::GameObject& o = world.CreateObject("TestingAds (F1)");
            auto& text = o.AddComponent<engine::Text>();  // read here; not under a canvas, so not drawn twice
            auto& screen = o.AddComponent<adkit::TestingAds>();
            screen.debugText = &text;
            testScreen_ = engine::Ref<adkit::TestingAds>(&screen);
        });
        world.DontDestroyOnLoad(&testScreen_->gameObject());
    }
    // SetActive is called only when the two states differ, not on each frame.
    if (testScreen_ && testScreen_->gameObject().activeSelf() != visible_)
        testScreen_->gameObject().SetActive(visible_);
}

void DebugOverlay::DrawTestScreen() {
    adkit::TestingAds* screen = testScreen_.get();
    if (!screen) return;
    using Screen = adkit::TestingAds;
    struct Entry {
        const char* label;
        void (Screen::*press)();
    };
    // Two buttons make a row, in this order. ImGui tells the buttons of a window apart by their
    // labels, so these must differ from each other and from those in KitScreens.
    static constexpr Entry kButtons[] = {
        {"Show banner", &Screen::ShowBanner},
        {"Hide banner", &Screen::HideBanner},
        {"Show adaptive banner", &Screen::ShowAdaptiveBanner},
        {"Destroy banner", &Screen::DestroyBanner},
        {"Request interstitial", &Screen::RequestInterstitilAd},
        {"Show interstitial", &Screen::ShowInterstitilAd},
        {"Request rewarded", &Screen::RequestRewardedAd},
        {"Show rewarded", &Screen::ShowRewardedAd},
        {"Request static", &Screen::RequestStaticAd},
        {"Show static", &Screen::ShowStaticAd},
        {"Show rewarded interstitial", &Screen::ShowRewardedInterstitialAd},
        {"Show rate us", &Screen::ShowRateUs},
    };
    const ImVec2 half = HalfWidth();
    int i = 0;
    for (const Entry& b : kButtons) {
        // An odd index joins the row opened by the even one before it: 0 starts a row and 1 goes
        // beside it.
        if (i++ % 2) ImGui::SameLine();
        if (ImGui::Button(b.label, half)) (screen->*b.press)();
    }
    ImGui::Separator();
    const engine::Text* text = screen->debugText.get();
    const std::string line = text ? engine::Log::StripMarkup(text->text) : std::string();
    // Printed through "%s" because a log line may itself contain percent signs.
    ImGui::TextWrapped("%s", line.empty() ? "(no log line since the panel opened)" : line.c_str());
}

const std::vector<DebugOverlay::KitScreen>& DebugOverlay::KitScreens() {
    // Each row holds the label, the resource name and the function giving the built-in template.
    // An empty name marks the review card, which Open handles on a path of its own.
    static const std::vector<KitScreen> screens{
        {"Rate dialog", "PotraitNativeAndroidRateDialogMenu", &adkit::RateUsTemplates::PortraitRateDialog},
        {"Rate dialog (landscape)", "NativeAndroidRateDialogMenu", &adkit::RateUsTemplates::RateDialog},
        {"Rate overlay", "IOSRateMenu", &adkit::RateUsTemplates::IOSRateMenu},
        {"Loading overlay", "InAppLoadingMenu", &adkit::RateUsTemplates::LoadingMenu},
        {"No-reward notice", adkit::RewardNotice::kRewardCancelledPath, &adkit::RewardNotice::RewardCancelled},
        {"No-video notice", adkit::RewardNotice::kNoVideoAvailablePath, &adkit::RewardNotice::NoVideoAvailable},
        {"Review card", "", nullptr},
    };
    return screens;
}

bool DebugOverlay::Open(engine::World& world, const KitScreen& screen) {
    if (screen.resource.empty()) {
        // The store's review card, asked for as the kit asks (without the rate menu's own conditions).
        adkit::InappReviewManager* review = world.FindObjectOfType<adkit::InappReviewManager>();
        if (!review) {
            engine::Log::Error("Debug panel: no in-app review manager in the scene");
            return false;
        }
        review->showRateMenu();
        return true;
    }
    // What content registered under the screen's name, as the kit loads it; else the kit's own.
    engine::TemplateRef tmpl = engine::Resources::Load(screen.resource);
    // Registered content wins over the built-in template. With neither, the error below is logged
    // and nothing is instantiated.
    if (!tmpl && screen.builtIn) tmpl = screen.builtIn();
    if (!tmpl) {
        engine::Log::Error("Debug panel: no screen registered as \"" + screen.resource + "\"");
        return false;
    }
    world.Instantiate(*tmpl);
    return true;
}

void DebugOverlay::DrawKitScreens(engine::World& world) {
    const ImVec2 half = HalfWidth();
    int i = 0;
    for (const KitScreen& screen : KitScreens()) {
        if (i++ % 2) ImGui::SameLine();
        // The result can be ignored here, since Open logs its own failures.
        if (ImGui::Button(screen.label.c_str(), half)) Open(world, screen);
    }
}

void DebugOverlay::Draw(engine::World& world, services::SandboxServices& sandbox, const SceneRenderer& renderer,
                        float frameSeconds) {
    // This comes before the visibility test so that closing the panel also switches the test
    // screen off: `visible_` goes false during one Draw, and the next one deactivates the object.
    SyncTestScreen(world);
    if (!visible_) return;
    // FirstUseEver applies the place and size only when ImGui has none stored for this window, so
    // later moving and resizing stand.
    ImGui::SetNextWindowPos(ImVec2(8, 8), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(430, 600), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowBgAlpha(0.88f);
    // Passing `&visible_` gives the window a close button that clears it. Begin returns false when
    // the window is collapsed, and End is needed even then.
    if (!ImGui::Begin("Debug (F1)", &visible_)) {
        ImGui::End();
        return;
    }
    const auto& stats = renderer.lastStats();
    ImGui::Text("%.1f ms  |  %d shapes, %d line pieces, %d particles", frameSeconds * 1000.0f, stats.meshes,
                stats.lines, stats.particles);
    ImGui::Text("time %.1f s  real %.1f s  scale %.2f  frame %llu", world.time(), world.realtimeSinceStartup(),
                world.timeScale(), static_cast<unsigned long long>(world.frameCount()));

    // Copied before the sections run, so a line logged by a button pressed in this frame appears
    // in the Log section on the next.
    const std::vector<std::string> lines = lastLines();
    if (ImGui::CollapsingHeader("Test screen", ImGuiTreeNodeFlags_DefaultOpen)) DrawTestScreen();
    if (ImGui::CollapsingHeader("Kit screens", ImGuiTreeNodeFlags_DefaultOpen)) DrawKitScreens(world);
    if (ImGui::CollapsingHeader("Ad switches and flags", ImGuiTreeNodeFlags_DefaultOpen)) {
        using adkit::AdConstants;
        // The reference member lets a checkbox edit the real flag; the array being const does not
        // extend to what the references name.
        struct Switch {
            const char* name;
            bool& value;
        };
        const Switch switches[] = {
            {"isAdmobSDKInitilized", AdConstants::isAdmobSDKInitilized},
            {"isLowEndDevice", AdConstants::isLowEndDevice},
            {"limitAds", AdConstants::limitAds},
            {"showBannerAd", AdConstants::showBannerAd},
            {"showAdaptiveBannerAd", AdConstants::showAdaptiveBannerAd},
            {"showNativeBannerAd", AdConstants::showNativeBannerAd},
            {"showStaticAd", AdConstants::showStaticAd},
            {"showInterstitialAd", AdConstants::showInterstitialAd},
            {"showRewardedAd", AdConstants::showRewardedAd},
            {"showRewardedInterstitialAd", AdConstants::showRewardedInterstitialAd},
            {"showApplovinAppOpen", AdConstants::showApplovinAppOpen},
            {"showAdmobAppOpen", AdConstants::showAdmobAppOpen},
            {"sawRewarded", AdConstants::sawRewarded},
            {"resumeFromAds", AdConstants::resumeFromAds},
            {"IsAdWasShowing", AdConstants::IsAdWasShowing},
        };
        // Unlike End after Begin, EndTable may be called only when BeginTable returned true.
        if (ImGui::BeginTable("switches", 2)) {
            for (const Switch& s : switches) {
                ImGui::TableNextColumn();
                ImGui::Checkbox(s.name, &s.value);
            }
            ImGui::EndTable();
        }
        ImGui::Text("adDelay %d s  AdDelayReward %d s  firstAppOpenSession %d", AdConstants::adDelay,
                    AdConstants::AdDelayReward, AdConstants::firstAppOpenSession);
        ImGui::Text("ads %s  rate menu %s  session %d", AdConstants::shouldDisplayAds() ? "on" : "off",
                    AdConstants::shouldDisplayRateMenu() ? "on" : "off", AdConstants::getGameSession());
    }
    if (ImGui::CollapsingHeader("Sandbox networks")) {
        auto& m = sandbox.adMediation();
        ImGui::Text("mediation %s, banner %s, full screen %s", m.started() ? "started" : "not started",
                    m.bannerVisible() ? "visible" : "hidden", m.fullScreenShowing() ? "showing" : "none");
        ImGui::Text("mobile ads %s, app-open %s", sandbox.mobileAds().initialized() ? "ready" : "not ready",
                    sandbox.mobileAds().appOpenShowing() ? "showing" : "none");
        ImGui::Text("vibrations %d", sandbox.vibration().count());
    }
    if (ImGui::CollapsingHeader("Log", ImGuiTreeNodeFlags_DefaultOpen)) {
        for (const std::string& line : lines) ImGui::TextWrapped("%s", line.c_str());
    }
    ImGui::End();
}

}  // namespace app
