/*
 * Builds the kit's canvases one at a time in the fixture's world and measures them at the portrait
 * size. The test hands each screen to ExpectFits as a function returning the screen's root object.
 * ExpectFits switches on the whole tree under that root, asks the UI system for element
 * rectangles, has the renderer wrap each non-empty text, and destroys the root before the next
 * screen is built.
 */
#include "adkit/ads/RewardNotice.h"
#include "adkit/rating/RateUsTemplates.h"
#include "adkit/startup/InternetCheckScript.h"
#include "adkit/startup/StartupUi.h"
#include "app/desktop/UiRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "WorldFixture.h"

#include <functional>
#include <string>

namespace {

// The kit's own canvases on the phone's portrait screen (540 x 960 game pixels): every element
// inside it, and every label's words, wrapped as the window wraps them, inside its rectangle.
class KitCanvasesFit : public testing_support::WorldFixture {
protected:
    static constexpr glm::vec2 kPortrait{540.0f, 960.0f};

    static void ShowAll(engine::GameObject& o) {
        o.SetActive(true);
        for (engine::GameObject* child : o.children()) ShowAll(*child);
    }
    // Starts at the object itself and climbs to the root, so a label nested at any depth under a
    // button counts as being on it.
    static bool OnButton(const engine::GameObject& o) {
        for (const engine::GameObject* p = &o; p; p = p->parentObject())
            if (p->GetComponent<engine::Button>()) return true;
        return false;
    }

    // Lays out what `build` makes, hidden parts shown, and checks it against the screen.
    void ExpectFits(const char* screen, const std::function<engine::GameObject&()>& build) {
        SCOPED_TRACE(screen);
        engine::GameObject& root = build();
        ShowAll(root);
        app::UiRenderer renderer;
        renderer.text().Load();
        int texts = 0;
        // Layout is asked of the whole world rather than of `root`, so anything left over from an
        // earlier screen would be measured here too.
        for (const engine::UiSystem::Element& e : world->System<engine::UiSystem>().Layout(kPortrait)) {
            const std::string name = e.object->name();
            const engine::UiRect& r = e.rect;
            // Half a pixel of slack on each side lets rounding through: a right edge at 540.4
            // passes, one at 540.6 fails.
            EXPECT_GE(r.min.x, -0.5f) << name;
            EXPECT_GE(r.min.y, -0.5f) << name;
            EXPECT_LE(r.max().x, kPortrait.x + 0.5f) << name;
            EXPECT_LE(r.max().y, kPortrait.y + 0.5f) << name;
            const auto* text = e.object->GetComponent<engine::Text>();
            if (!text || text->text.empty()) continue;
            ++texts;
            // The label's own width is the wrapping width, so too many words show up as extra
            // height, and excess width points to a single word that cannot be broken.
            const app::UiRenderer::TextBlock block = renderer.LayOutText(*text, r.size.x, 1.0f, OnButton(*e.object));
            EXPECT_LE(block.width(), r.size.x + 0.5f) << name << ": a word wider than its label";
            EXPECT_LE(block.height(), r.size.y + 0.5f)
                << name << ": \"" << block.plain << "\" wraps to " << block.lines.size() << " lines";
        }
        // Without this a screen that yields no text elements would pass, as the label checks in
        // the loop would never run.
        EXPECT_GT(texts, 0) << "nothing of the screen was laid out";
        world->Destroy(&root);
        Frames(1);
    }
};

TEST_F(KitCanvasesFit, EveryPortraitScreenOfTheKitFitsThePhonesWidthAndItsTextsFitTheirLabels) {
    using adkit::RateUsTemplates;
    const std::pair<const char*, engine::TemplateRef> templates[] = {
        {"portrait rate dialog", RateUsTemplates::PortraitRateDialog()},
        {"rate overlay", RateUsTemplates::IOSRateMenu()},
        {"loading overlay", RateUsTemplates::LoadingMenu()},
        {"reward cancelled", adkit::RewardNotice::RewardCancelled()},
        {"no video", adkit::RewardNotice::NoVideoAvailable()},
    };
    for (const auto& [screen, tmpl] : templates)
        ExpectFits(screen, [&]() -> engine::GameObject& { return world->Instantiate(*tmpl); });
    ExpectFits("splash", [&]() -> engine::GameObject& { return adkit::StartupUi::Splash(*world, "Loading..."); });
    // The watcher's object is returned as the root, so it is what ShowAll walks and what gets
    // destroyed afterwards.
    ExpectFits("no-connection panel", [&]() -> engine::GameObject& {
        auto& watcher = Object("InternetCheck").AddComponent<adkit::InternetCheckScript>();
        adkit::StartupUi::NoConnectionPanel(watcher);
        return watcher.gameObject();
    });
}

}  // namespace
