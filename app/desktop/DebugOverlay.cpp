#include "app/desktop/DebugOverlay.h"

#include "adkit/ads/AdConstants.h"
#include "app/desktop/SceneRenderer.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "services/sandbox/SandboxServices.h"

#include <imgui.h>

namespace app {

DebugOverlay::DebugOverlay() : buttons_(TestScreenButtons()) {
    listener_ = engine::Log::AddListener([this](std::string_view text, std::string_view, engine::LogKind) {
        std::lock_guard lock(mutex_);
        lines_.push_back(engine::Log::StripMarkup(text));
        while (lines_.size() > kLogLines) lines_.pop_front();
    });
}

DebugOverlay::~DebugOverlay() { engine::Log::RemoveListener(listener_); }

std::vector<std::string> DebugOverlay::lastLines() const {
    std::lock_guard lock(mutex_);
    return {lines_.begin(), lines_.end()};
}

void DebugOverlay::Draw(engine::World& world, services::SandboxServices& sandbox, const SceneRenderer& renderer,
                        float frameSeconds) {
    if (!visible_) return;
    ImGui::SetNextWindowPos(ImVec2(8, 8), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(380, 560), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowBgAlpha(0.88f);
    if (!ImGui::Begin("Debug (F1)", &visible_)) {
        ImGui::End();
        return;
    }
    const auto& stats = renderer.lastStats();
    ImGui::Text("%.1f ms  |  %d shapes, %d line pieces, %d particles", frameSeconds * 1000.0f, stats.meshes, stats.lines,
                stats.particles);
    ImGui::Text("time %.1f s  real %.1f s  scale %.2f  frame %llu", world.time(), world.realtimeSinceStartup(),
                world.timeScale(), static_cast<unsigned long long>(world.frameCount()));

    const std::vector<std::string> lines = lastLines();
    if (ImGui::CollapsingHeader("Test screen", ImGuiTreeNodeFlags_DefaultOpen)) {
        for (size_t i = 0; i < buttons_.size(); ++i) {
            if (i % 2) ImGui::SameLine();
            if (ImGui::Button(buttons_[i].label.c_str(), ImVec2(170, 0))) buttons_[i].press();
        }
        ImGui::Separator();
        ImGui::TextWrapped("%s", lines.empty() ? "(no log line yet)" : lines.back().c_str());
    }
    if (ImGui::CollapsingHeader("Ad switches and flags", ImGuiTreeNodeFlags_DefaultOpen)) {
        using adkit::AdConstants;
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
