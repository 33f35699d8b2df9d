/*
 * Drives the rate dialog as a player would, by clicking its stars and buttons by name, and checks
 * what each way out leaves behind: time scale, stored RATE_KEY, ad flag, banners taken down and
 * recorded review calls. A test opens the dialog through Open(), which runs its first frame, then
 * clicks, then runs one more frame before expecting the dialog to be gone. Where a review is
 * expected, Controller() must come first, because the review and the banner removal go through
 * that object.
 */
#include "adkit/ads/AdConstants.h"
#include "adkit/rating/NativeAndroidRateDialogListener.h"
#include "adkit/rating/RateUsTemplates.h"
#include "engine/core/Preferences.h"
#include "engine/ui/UiSystem.h"
#include "tests/adkit/rating/RatingFixture.h"
#include "LogCapture.h"

namespace {

using namespace adkit;

class RateDialogTest : public testing_support::RatingFixture {
protected:
    // The product name has to be set before the base SetUp(), which hands the config to Install();
    // the dialog's title is built from it.
    void SetUp() override {
        config.device.productName = "Skyworm";
        RatingFixture::SetUp();
    }
    // Opens a dialog from a template and lets its first frame run.
    NativeAndroidRateDialogListener& Open(const engine::TemplateRef& tmpl = RateUsTemplates::RateDialog()) {
        engine::GameObject& root = world->Instantiate(*tmpl);
        dialogObject = &root;
        Frames(1);
        return *root.GetComponent<NativeAndroidRateDialogListener>();
    }
    bool Click(const char* name) { return world->System<engine::UiSystem>().Click(name); }
    // One character per star, left to right, judged by the sprite it shows: index 1 selected reads
    // "**...".
    std::string LitStars(const NativeAndroidRateDialogListener& d) const {
        std::string out;
        for (const auto& star : d.stars) out += star->sprite == RateUsTemplates::kActiveStarSprite ? '*' : '.';
        return out;
    }
    // Reads 1 while nothing is stored, so 1 means not rated yet and 0 means rated.
    int RateKey() { return world->prefs().GetInt("RATE_KEY", 1); }

    // Tests false once the object is destroyed, which is how the tests see that the dialog closed.
    engine::Ref<engine::GameObject> dialogObject;
};

TEST_F(RateDialogTest, OpensPausedWithTheRateButtonOff) {
    for (const engine::TemplateRef& tmpl : {RateUsTemplates::RateDialog(), RateUsTemplates::PortraitRateDialog()}) {
        NativeAndroidRateDialogListener& dialog = Open(tmpl);
        EXPECT_EQ(world->timeScale(), 0.0f) << tmpl->name;
        EXPECT_EQ(dialog.title->text, "Enjoying Skyworm") << tmpl->name;
        EXPECT_FALSE(dialog.rateButton->interactable) << tmpl->name;
        // Click() reports false for a button that is not interactable, so the rate button does
        // nothing until a star is chosen.
        EXPECT_FALSE(Click("RateButton")) << tmpl->name;
        EXPECT_EQ(LitStars(dialog), ".....") << tmpl->name;
        EXPECT_FALSE(dialog.finalPanel->activeSelf()) << tmpl->name;
        ASSERT_TRUE(Click("LaterButton"));
        Frames(1);
        EXPECT_FALSE(dialogObject) << tmpl->name;
        EXPECT_EQ(world->timeScale(), 1.0f) << tmpl->name;
    }
}

TEST_F(RateDialogTest, StarsLightUpToTheOneClicked) {
    // Star names are zero-based positions: "3" is the fourth star and lights four. The final panel
    // first appears at that position; "2" leaves it hidden.
    const struct {
        std::vector<const char*> clicks;
        const char* lit;
        bool finalPanel;
    } cases[] = {
        {{"3"}, "****.", true}, {{"2"}, "***..", false},     {{"0"}, "*....", false},
        {{"4"}, "*****", true}, {{"4", "1"}, "**...", true},  // lowering keeps the panel that was shown
    };
    for (const auto& c : cases) {
        NativeAndroidRateDialogListener& dialog = Open();
        for (const char* star : c.clicks) ASSERT_TRUE(Click(star)) << star;
        EXPECT_EQ(LitStars(dialog), c.lit) << c.clicks.back();
        EXPECT_TRUE(dialog.rateButton->interactable);
        EXPECT_EQ(dialog.finalPanel->activeSelf(), c.finalPanel) << c.clicks.back();
        // Star names repeat in every dialog, so the old one must be gone before the next opens, or
        // a click by name could reach the wrong one.
        world->Destroy(dialogObject.get());
        Frames(1);
    }
}

TEST_F(RateDialogTest, AStarWithoutAPositionNameChangesNothing) {
    NativeAndroidRateDialogListener& dialog = Open();
    ASSERT_TRUE(Click("1"));
    // Capturing starts after the valid click, so the one error counted belongs to the call below.
    engine::test::LogCapture log;
    dialog.starsClicked(&Object("Star"));
    EXPECT_EQ(log.Count(engine::LogKind::Error), 1);
    EXPECT_EQ(dialog.selectedIndex(), 1);
    EXPECT_EQ(LitStars(dialog), "**...");
}

TEST_F(RateDialogTest, RatingFromFourStarsStartsTheReviewAndMarksTheAppRated) {
    testing_support::BannerRecorder& controller = Controller();
    Open();
    ASSERT_TRUE(Click("3"));
    ASSERT_TRUE(Click("RateButton"));
    Frames(1);

    EXPECT_FALSE(dialogObject);
    EXPECT_EQ(world->timeScale(), 1.0f);
    EXPECT_EQ(RateKey(), 0);
    EXPECT_TRUE(AdConstants::IsAdWasShowing);
    EXPECT_EQ(controller.destroyed, std::vector{AdController::BannerAdTypes::BANNER});
    // The review runs on the controller's object, after the dialog is gone.
    RunFor(5.0);
    EXPECT_EQ(Names("review"), (std::vector<std::string>{"requestReviewFlow", "onReviewFlowRequested",
                                                         "launchReviewFlow", "onReviewFlowLaunched"}));
}

TEST_F(RateDialogTest, LowRatingsAndLaterCloseWithoutStoringAnything) {
    // Three stars, one star, and five stars dismissed with Later: the last shows that a high
    // choice counts only when the rate button confirms it.
    const struct {
        const char* star;
        const char* button;
    } cases[] = {{"2", "RateButton"}, {"0", "RateButton"}, {"4", "LaterButton"}};
    testing_support::BannerRecorder& controller = Controller();
    for (const auto& c : cases) {
        Open();
        ASSERT_TRUE(Click(c.star));
        ASSERT_TRUE(Click(c.button));
        Frames(1);
        EXPECT_FALSE(dialogObject) << c.star << " " << c.button;
        EXPECT_EQ(world->timeScale(), 1.0f);
        EXPECT_EQ(RateKey(), 1) << c.star << " " << c.button;
        EXPECT_FALSE(AdConstants::IsAdWasShowing);
    }
    RunFor(5.0);
    EXPECT_TRUE(Names("review").empty());
    EXPECT_TRUE(controller.destroyed.empty());
}

// With no controller there is nothing to run the review, yet RATE_KEY is still written.
TEST_F(RateDialogTest, WithoutAControllerTheAppIsStillMarkedRated) {
    Open();
    ASSERT_TRUE(Click("4"));
    ASSERT_TRUE(Click("RateButton"));
    RunFor(5.0);
    EXPECT_EQ(RateKey(), 0);
    EXPECT_TRUE(Names("review").empty());
}

}  // namespace
