/*
 * Drives a DesktopRun by hand, one fixed step at a time, and checks what reaches the game from the
 * pointer, a full-screen advertisement and the debug overlay. SetUp builds a tiny scene whose
 * Probe counts clicks and pause callbacks. Each test then calls the run or its sandbox, steps some
 * frames so the call can take effect, and reads the world, the touch state or those counts. The
 * counts add up within a test, so a later check of 1 means nothing further was counted.
 */
#include "app/GameSetup.h"
#include "adkit/ads/TestingAds.h"
#include "app/desktop/DesktopRun.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

namespace {

class Probe : public engine::Component {
public:
    // The conditional picks the counter itself, so each callback raises exactly one of them: true
    // adds to pauses, false to resumes.
    void OnApplicationPause(bool paused) override { ++(paused ? pauses : resumes); }
    int pauses = 0, resumes = 0;
    int clicks = 0;
};

// A window on a one-scene stand-in game: a 200x100 button in the middle of the screen.
class DesktopInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        game.buildScenes = [](engine::World& world) {
            world.SetBuildList({{"Probe", [](engine::World& w) {
                                     auto& probe = w.CreateObject("probe").AddComponent<Probe>();
                                     auto& canvas = w.CreateObject("Canvas");
                                     canvas.AddComponent<engine::Canvas>();
                                     auto& tap = w.CreateObject("Tap", &canvas);
                                     tap.AddComponent<engine::RectTransform>().sizeDelta = {200, 100};
                                     tap.AddComponent<engine::Image>();
                                     // The listener is called long after this builder has
                                     // returned, so it captures the handle by value; a reference
                                     // to a local would dangle.
                                     engine::Ref<Probe> p(&probe);
                                     tap.AddComponent<engine::Button>().onClick.AddListener([p] { ++p->clicks; });
                                 }}});
        };
        app::DesktopRun::Options o;
        o.offscreen = true;
        o.audio = false;
        run = std::make_unique<app::DesktopRun>(o, game);
        std::string error;
        const auto started = run->Start(&error);
        // A machine without a display skips the test, while any other failed start fails it. In
        // both cases googletest leaves out the test body, so the tests can use run and probe
        // without checking them.
        if (started == app::DesktopRun::StartResult::NoDisplay) GTEST_SKIP() << "no display: " << error;
        ASSERT_EQ(started, app::DesktopRun::StartResult::Ok) << error;
        // The probe is created by the scene's builder, so frames are run before it is looked up.
        Frames(2);
        probe = run->world().FindObjectOfType<Probe>();
        ASSERT_NE(probe, nullptr);
    }
    void Frames(int n) {
        // The step is fixed, so frame counts are game seconds at normal time scale: 60 frames make
        // one second, 90 make one and a half.
        for (int i = 0; i < n; ++i) run->Frame(1.0f / 60.0f);
    }
    const engine::InputSystem::TouchState& touch() { return run->world().System<engine::InputSystem>().touch(); }

    // Members are destroyed in reverse order, so run goes first, while the setup it was built from
    // still exists.
    app::GameSetup game;
    std::unique_ptr<app::DesktopRun> run;
    Probe* probe = nullptr;
};

TEST_F(DesktopInputTest, TheMouseIsTheFingerAndAReleaseOverThePressedButtonClicksIt) {
    run->PointerDown({270, 480});
    Frames(1);
    EXPECT_TRUE(touch().pressed);
    EXPECT_EQ(touch().position, glm::vec2(270, 480));
    // The release is 5 across and 10 up from the press but still on the button, so a click needs
    // the same button, not the same point.
    run->PointerUp({275, 470});
    Frames(1);
    EXPECT_FALSE(touch().pressed);
    EXPECT_EQ(probe->clicks, 1);

    // Dragged off the button before the release: a touch, not a click. The window's y runs down,
    // the game's up.
    run->PointerDown({270, 480});
    run->PointerMove({270, 100});
    Frames(1);
    // The picture is 960 high, so window row 100 becomes 960 - 100 = 860. Row 480 is the middle
    // and stays 480, which is why the start position looks unconverted.
    EXPECT_EQ(touch().position, glm::vec2(270, 860));
    EXPECT_EQ(touch().startPosition, glm::vec2(270, 480));
    run->PointerUp({270, 100});
    Frames(1);
    EXPECT_EQ(probe->clicks, 1);

    // Pressed beside the button and released on it: no click either.
    run->PointerDown({20, 20});
    // Press and release both arrive before a single frame, so the press position must still count
    // when the release is handled.
    run->PointerUp({270, 480});
    Frames(1);
    EXPECT_EQ(probe->clicks, 1);
}

TEST_F(DesktopInputTest, AFullScreenAdvertisementPausesTheGameUntilThePlayerClosesIt) {
    auto& ads = run->sandbox().adMediation();
    ads.Start("0a1b2c3d4");
    Frames(60);
    ads.LoadInterstitial();
    Frames(90);
    // Showing comes only after loading has finished; stopping here separates an advertisement that
    // never loaded from one that failed to pause the game.
    ASSERT_TRUE(ads.IsInterstitialReady());
    ads.ShowInterstitial();
    Frames(12);
    ASSERT_TRUE(ads.showing());
    EXPECT_TRUE(run->suspended());
    EXPECT_EQ(probe->pauses, 1);
    EXPECT_EQ(run->world().timeScale(), 0.0f);
    // Frames keep running while the advertisement is up, but at time scale 0 they add nothing, so
    // the two times can be compared exactly.
    const double frozen = run->world().time();
    Frames(30);
    EXPECT_EQ(run->world().time(), frozen);

    // Closing must undo the whole pause: one resume callback, time scale back at 1, and a clock
    // that moves on from the frozen value.
    ads.CloseByPlayer();
    Frames(2);
    EXPECT_FALSE(run->suspended());
    EXPECT_EQ(probe->resumes, 1);
    EXPECT_EQ(run->world().timeScale(), 1.0f);
    EXPECT_GT(run->world().time(), frozen);
}

TEST_F(DesktopInputTest, F1BringsTheKitsTestScreenWithTheLatestLogLineAndPutsItAway) {
    EXPECT_EQ(run->world().FindObjectOfType<adkit::TestingAds>(), nullptr);
    // The overlay is switched by a direct call, so the key binding itself is not exercised here.
    run->ToggleDebugOverlay();
    Frames(1);
    auto* screen = run->world().FindObjectOfType<adkit::TestingAds>();
    ASSERT_NE(screen, nullptr);
    // No frame runs between this line and the check, so the open screen must take in the log line
    // during the call itself.
    engine::Log::Info("probe line for the test screen");
    ASSERT_TRUE(screen->debugText);
    EXPECT_NE(screen->debugText->text.find("probe line for the test screen"), std::string::npos);

    run->ToggleDebugOverlay();
    Frames(1);
    EXPECT_EQ(run->world().FindObjectOfType<adkit::TestingAds>(), nullptr);  // put away, not listening
    engine::Log::Info("a later line");
    EXPECT_EQ(screen->debugText->text.find("a later line"), std::string::npos);
}

}  // namespace
