/*
 * Builds the two reward notices in code and takes each one down after a delay. Register puts both
 * templates under their resource paths; loading a path and instantiating the result gives the
 * objects laid out by BuildNotice. Among them is the RewardNotice component, whose Start launches
 * the timed removal. Each built-in template is made on the first request and shared by later ones.
 */
#include "adkit/ads/RewardNotice.h"

#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace adkit {

namespace {

// Over the game's own screens, under the rating prompts.
constexpr int kNoticeSortingOrder = 90;

// The RewardNotice sits on the root beside the canvas, because RemoveLater destroys the object it
// is attached to and that has to be the top of the notice, not a child.
void BuildNotice(engine::GameObject& root, const char* title, const char* message) {
    engine::World& world = root.world();
    root.AddComponent<engine::Canvas>().sortingOrder = kNoticeSortingOrder;
    root.AddComponent<RewardNotice>();

    engine::GameObject& panel = world.CreateObject("Panel", &root);
    auto& box = panel.AddComponent<engine::RectTransform>();
    box.SetAnchor({0.5f, 0.3f});
    box.sizeDelta = {500.0f, 170.0f};  // inside a portrait screen's 540 pixels
    auto& backdrop = panel.AddComponent<engine::Image>();
    backdrop.color = {0.08f, 0.08f, 0.1f, 0.85f};
    backdrop.raycastTarget = false;  // the game stays playable under it

    auto line = [&](const char* name, const char* text, int size, float y, glm::vec4 color) {
        engine::GameObject& o = world.CreateObject(name, &panel);
        auto& rect = o.AddComponent<engine::RectTransform>();
        rect.SetAnchor({0.5f, 0.5f});
        rect.anchoredPosition = {0.0f, y};
        rect.sizeDelta = {470.0f, 60.0f};
        auto& label = o.AddComponent<engine::Text>();
        label.text = text;
        label.fontSize = size;
        label.alignment = engine::TextAnchor::MiddleCenter;
        label.color = color;
        // The backdrop's flag covers only that image, so each label must let touches through as
        // well.
        label.raycastTarget = false;
    };
    line("Title", title, 36, 35.0f, {1.0f, 0.85f, 0.2f, 1.0f});
    line("Message", message, 24, -35.0f, {1.0f, 1.0f, 1.0f, 1.0f});
}

}  // namespace

void RewardNotice::Start() { StartRoutine(RemoveLater()); }

engine::Routine RewardNotice::RemoveLater() {
    // The delay is read once, when the wait begins; changing secondsOnScreen afterwards does not
    // affect a notice already waiting.
    co_await engine::WaitForSecondsRealtime(secondsOnScreen);
    world().Destroy(&gameObject());
}

engine::TemplateRef RewardNotice::RewardCancelled() {
    static const engine::TemplateRef tmpl = engine::MakeTemplate(kRewardCancelledPath, [](engine::GameObject& root) {
        BuildNotice(root, "<b>No reward</b>", "The video was closed before the end.");
    });
    return tmpl;
}

engine::TemplateRef RewardNotice::NoVideoAvailable() {
    static const engine::TemplateRef tmpl = engine::MakeTemplate(kNoVideoAvailablePath, [](engine::GameObject& root) {
        BuildNotice(root, "<b>No video available</b>", "Please try again in a moment.");
    });
    return tmpl;
}

void RewardNotice::Register() {
    // Load serves as the existence test, so repeated calls change nothing. Each path is tested
    // separately, which lets content replace one notice and keep the other built-in.
    if (!engine::Resources::Load(kRewardCancelledPath))
        engine::Resources::Register(kRewardCancelledPath, RewardCancelled());
    if (!engine::Resources::Load(kNoVideoAvailablePath))
        engine::Resources::Register(kNoVideoAvailablePath, NoVideoAvailable());
}

}  // namespace adkit
