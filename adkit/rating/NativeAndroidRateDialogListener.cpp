/*
 * Start pauses the game and locks the rate button; a star click then stores the rating, repaints
 * the row and unlocks the button. Both buttons end in laterBtnClicked, which resumes time and
 * destroys the dialog, so the pause is lifted on either path. The rating is held as a 0-based
 * index.
 */
#include "adkit/rating/NativeAndroidRateDialogListener.h"

#include "adkit/ads/AdConstants.h"
#include "adkit/ads/AdController.h"
#include "adkit/rating/InappReviewManager.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "services/DeviceInfo.h"

#include <charconv>

namespace adkit {

namespace {

// Four stars or more, counted from 0.
constexpr int kLowestHighRating = 3;

}  // namespace

void NativeAndroidRateDialogListener::Start() {
    world().SetTimeScale(0.0f);
    // Locked until a star is clicked, which keeps the starting index of 1 from being taken as a
    // rating.
    if (rateButton) rateButton->interactable = false;
    auto* device = world().GetService<services::DeviceInfo>();
    if (title) title->text = "Enjoying " + (device ? device->ProductName() : std::string());
}

void NativeAndroidRateDialogListener::starsClicked(engine::GameObject* star) {
    if (!star) return;
    const std::string& name = star->name();
    int position = 0;
    const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), position);
    // from_chars stops at the first character that is no digit, so the end check is what rejects a
    // name like "3a".
    if (name.empty() || ec != std::errc() || end != name.data() + name.size()) {
        engine::Log::Error("Rate dialog: star object '" + name + "' is not named by its position; click ignored");
        return;
    }
    index = position;
    // With index 2, stars 0 to 2 get the active sprite, 3 and 4 the passive one.
    for (size_t p = 0; p < stars.size(); ++p)
        if (stars[p]) stars[p]->sprite = static_cast<int>(p) <= index ? activeStar : passiveStar;
    if (rateButton) rateButton->interactable = true;
    // Once shown it stays, even if a later click lowers the rating.
    if (index >= kLowestHighRating && finalPanel) finalPanel->SetActive(true);
}

void NativeAndroidRateDialogListener::rateInStoreClicked() {
    if (index >= kLowestHighRating) {
        AdConstants::IsAdWasShowing = true;
        // The review runs on the controller's object, so closing the dialog does not end it.
        if (AdController::instance) {
            if (auto* review = AdController::instance->GetComponent<InappReviewManager>())
                review->StartRoutine(review->requireRate());
        }
        AdConstants::userHasRatedApp();
    }
    laterBtnClicked();
}

void NativeAndroidRateDialogListener::laterBtnClicked() {
    world().SetTimeScale(1.0f);
    world().Destroy(&gameObject());
}

}  // namespace adkit
