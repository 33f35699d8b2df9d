/*
 * Checks the in-app review flow and the two overlays built from templates. The review tests read
 * the calls recorded under "review", in order, while the overlay tests look objects up by name and
 * watch them being swapped or destroyed. Most of the timing is real time, because the overlay
 * stops game time and the review has to run while the game is paused.
 */
#include "adkit/rating/IOSRateMenuSupportManager.h"
#include "adkit/rating/InAppLoadingMenu.h"
#include "adkit/rating/InappReviewManager.h"
#include "adkit/rating/RateUsTemplates.h"
#include "engine/ui/UiSystem.h"
#include "tests/adkit/rating/RatingFixture.h"

namespace {

using namespace adkit;
using services::Outcome;
using ReviewTest = testing_support::RatingFixture;

// A refused request still gets its callback, but the launch must not follow: two calls are
// recorded instead of four.
TEST_F(ReviewTest, LaunchesTheReviewOnlyWhenTheStoreGrantsIt) {
    const struct {
        Outcome request;
        std::vector<std::string> calls;
    } cases[] = {
        {Outcome::Ok(), {"requestReviewFlow", "onReviewFlowRequested", "launchReviewFlow", "onReviewFlowLaunched"}},
        {Outcome::Fail("Play Store not found"), {"requestReviewFlow", "onReviewFlowRequested"}},
    };
    for (const auto& c : cases) {
        // Without this the first case's four calls would still be on record and fail the second
        // case's check for an empty list.
        Clear();
        sandbox->review().script().request = {c.request};
        auto& review = Object("Review").AddComponent<InappReviewManager>();
        world->SetTimeScale(0.0f);  // a paused game does not hold the review up
        review.showRateMenu();
        RunFor(0.05);
        EXPECT_TRUE(Names("review").empty()) << "waits a tenth of a second first";
        RunFor(5.0);
        EXPECT_EQ(Names("review"), c.calls) << c.request.ToString();
    }
}

TEST_F(ReviewTest, TheOverlayShowsOkAfterAbout083SecondsOfRealTime) {
    world->Instantiate(*RateUsTemplates::IOSRateMenu());
    auto* menu = world->FindObjectOfType<IOSRateMenuSupportManager>();
    ASSERT_NE(menu, nullptr);
    engine::GameObject* loading = world->FindObjectByName("LoadingText");
    engine::GameObject* ok = world->FindObjectByName("OkButton");

    // Steps of 0.01 s bracket the switch: at 0.80 s the loading text still shows, at 0.85 s the
    // button has replaced it.
    RunFor(0.8, 0.01f);
    EXPECT_EQ(world->timeScale(), 0.0f);
    EXPECT_TRUE(loading->activeSelf());
    EXPECT_FALSE(ok->activeSelf());
    world->SetTimeScale(1.0f);  // someone resumes the game: the overlay holds it paused
    RunFor(0.05, 0.01f);
    EXPECT_EQ(world->timeScale(), 0.0f);
    EXPECT_FALSE(loading->activeSelf());
    EXPECT_TRUE(ok->activeSelf());
    // The scale was set to 1 just before the last 0.05 s, so this also shows that the overlay put
    // it back to 0 almost at once.
    EXPECT_LT(world->time(), 0.05) << "game time stood still";

    // Taken before the click, since the click destroys the menu and the plain pointer could not be
    // asked afterwards.
    engine::Ref<engine::GameObject> overlay(&menu->gameObject());
    ASSERT_TRUE(world->System<engine::UiSystem>().Click("OkButton"));
    Frames(1);
    EXPECT_EQ(world->timeScale(), 1.0f);
    EXPECT_FALSE(overlay);
}

TEST_F(ReviewTest, TheLoadingMenuRemovesItsWholeOverlay) {
    engine::GameObject& root = world->Instantiate(*RateUsTemplates::LoadingMenu());
    engine::Ref<engine::GameObject> overlay(&root);
    auto* menu = world->FindObjectOfType<InAppLoadingMenu>();
    ASSERT_NE(menu, nullptr);
    // If the menu sat on the root, destroying its own object would pass this test too; the check
    // makes sure that the root goes because destroyMe() reaches up to it.
    ASSERT_NE(&menu->gameObject(), &root) << "sits below the overlay's root";
    Frames(1);
    ASSERT_TRUE(overlay);
    menu->destroyMe();
    Frames(1);
    EXPECT_FALSE(overlay);
    EXPECT_EQ(world->FindObjectByName("LoadingText"), nullptr);
}

TEST_F(ReviewTest, TemplatesAreRegisteredUnderTheirNames) {
    RateUsTemplates::Register();
    for (const char* name :
         {"NativeAndroidRateDialogMenu", "PotraitNativeAndroidRateDialogMenu", "IOSRateMenu", "InAppLoadingMenu"}) {
        engine::TemplateRef tmpl = engine::Resources::Load(name);
        ASSERT_NE(tmpl, nullptr) << name;
        EXPECT_EQ(tmpl->name, name);
    }
}

}  // namespace
