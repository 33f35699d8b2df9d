#include "adkit/rating/IOSRateMenuSupportManager.h"

#include "engine/scene/World.h"

namespace adkit {

namespace {

void Show(const engine::Ref<engine::Text>& text, bool shown) {
    if (text) text->gameObject().SetActive(shown);
}

}  // namespace

void IOSRateMenuSupportManager::Start() {
    world().SetTimeScale(0.0f);
    Show(txt_Loading, true);
    Show(txt_Ok, false);
}

void IOSRateMenuSupportManager::Update() {
    // Something else may have resumed the game meanwhile; the overlay holds it.
    world().SetTimeScale(0.0f);
    // Real time at 1.2x: with the timer at 1 the OK text comes after about 0.83 s.
    if (timer >= 0.0f) timer -= world().unscaledDeltaTime() * 1.2f;
    if (timer < 0.0f) {
        Show(txt_Loading, false);
        Show(txt_Ok, true);
    }
}

void IOSRateMenuSupportManager::okButtonCLicked() {
    // The object only goes at the end of the frame; a per-frame call before that would pause
    // the game again, for good.
    SetEnabled(false);
    world().SetTimeScale(1.0f);
    world().Destroy(&gameObject());
}

}  // namespace adkit
