#include "adkit/ads/AdController.h"

#include "engine/scene/StaticReset.h"

namespace adkit {

AdController* AdController::instance = nullptr;
static engine::AtWorldReset resetInstance{[] { AdController::instance = nullptr; }};

void AdController::Awake() {
    if (!instance) instance = this;
}

void AdController::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void AdController::ShowAd(AdType) {}
void AdController::ShowBannerAd(BannerAdTypes) {}
void AdController::DestroyBannerAd(BannerAdTypes) {}
void AdController::PromptRateMenu(bool) {}

}  // namespace adkit
