#include "app/GameSetup.h"
#include "app/GameWiring.h"
#include "app/desktop/DebugOverlay.h"
#include "app/desktop/DesktopRun.h"
#include "app/desktop/Gallery.h"
#include "app/desktop/GameHud.h"
#include "app/desktop/ScratchDataFolder.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraBrain.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/scene/World.h"
#include "game/body/RagdollController.h"
#include "game/level/GameManager.h"
#include "game/player/Player.h"
#include "services/sandbox/SandboxServices.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sys/wait.h>

namespace {

// The game in an off-screen window, under Xvfb in CI. With no display at all the tests skip.
class DesktopSmokeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        engine::Status wiring = app::WireGame(std::filesystem::path(SKYWORM_SOURCE_DIR) / "content");
        wired = wiring.ok();
        if (!wired) wireError = wiring.error();
    }

    std::unique_ptr<app::DesktopRun> Open(const std::filesystem::path& preferencesFile = {}) {
        app::DesktopRun::Options o;
        o.setup.preferencesFile = preferencesFile;
        o.setup.seed = 7;
        // A returning player: consent was given in an earlier run, so the start-up goes straight on.
        o.setup.prefs.emplace_back("GoogleAppTracking", 1);
        o.offscreen = true;
        o.audio = false;
        auto run = std::make_unique<app::DesktopRun>(o, app::GameSetup::Registered());
        std::string error;
        const auto started = run->Start(&error);
        if (started == app::DesktopRun::StartResult::NoDisplay) {
            skipped = "no display: " + error;
            return nullptr;
        }
        EXPECT_EQ(started, app::DesktopRun::StartResult::Ok) << error;
        return started == app::DesktopRun::StartResult::Ok ? std::move(run) : nullptr;
    }

    // A run in its first level, in `run`; left empty after a skip (no display) or a failure.
    void OpenPlaying(std::unique_ptr<app::DesktopRun>& run) {
        ASSERT_TRUE(wired) << wireError;
        std::unique_ptr<app::DesktopRun> opened = Open();
        if (!opened) {
            if (!skipped.empty()) GTEST_SKIP() << skipped;
            FAIL();
        }
        ASSERT_TRUE(opened->FramesUntilPlaying(1.0f / 60.0f, 120.0)) << "the game never reached its levels";
        run = std::move(opened);
    }

    static void Frames(app::DesktopRun& run, int n) {
        for (int i = 0; i < n; ++i) run.Frame(1.0f / 60.0f);
    }

    static glm::vec3 PlayerPosition() {
        game::Player* player = game::Player::instance;
        if (player && player->ragdollController && player->ragdollController->MainJoint)
            return player->ragdollController->MainJoint->transform().position();
        return player ? player->transform().position() : glm::vec3(0.0f);
    }

    // Mean absolute difference per channel inside a square around `centre`.
    static double Difference(const app::Screenshot& a, const app::Screenshot& b, glm::vec2 centre, int half) {
        double sum = 0.0;
        int count = 0;
        for (int y = std::max(0, int(centre.y) - half); y < std::min(a.height, int(centre.y) + half); ++y)
            for (int x = std::max(0, int(centre.x) - half); x < std::min(a.width, int(centre.x) + half); ++x) {
                for (int c = 0; c < 3; ++c) sum += std::abs(int(a.Pixel(x, y)[c]) - int(b.Pixel(x, y)[c]));
                count += 3;
            }
        return count ? sum / count : 0.0;
    }

    static inline bool wired = false;
    static inline std::string wireError;
    std::string skipped;
    // What the game writes (its input records) stays out of the data folder of whoever runs the tests.
    app::ScratchDataFolder scratch;
};

TEST_F(DesktopSmokeTest, TheFirstLevelIsDrawnWithThePlayerAndAHeldTouchMovesIt) {
    ASSERT_TRUE(wired) << wireError;
    glm::vec2 playerOnScreen;
    app::Screenshot still, steered;
    // Two runs from the same seed: one left alone, one with a finger held down and dragged up.
    for (bool touch : {false, true}) {
        auto run = Open();
        if (!run) {
            if (!skipped.empty()) GTEST_SKIP() << skipped;
            FAIL();
        }
        // The consent and start-up scenes come first.
        ASSERT_TRUE(run->FramesUntilPlaying(1.0f / 60.0f, 120.0)) << "the game never reached its levels";
        Frames(*run, 45);
        ASSERT_NE(game::Player::instance, nullptr) << "no player 45 frames into the level";
        const engine::Camera* camera = engine::Camera::main(run->world());
        ASSERT_NE(camera, nullptr);
        if (!camera->GetComponent<engine::CameraBrain>())
            GTEST_SKIP() << "the game scene's main camera has no CameraBrain: nothing places it behind the player";
        if (touch) {
            auto& input = run->world().System<engine::InputSystem>();
            input.FeedTouch(engine::TouchPhase::Press, 270, 300);
            Frames(*run, 2);
            input.FeedTouch(engine::TouchPhase::Move, 270, 420);
        }
        Frames(*run, 40);
        app::Screenshot shot = run->Capture();
        ASSERT_EQ(shot.width, 540);
        ASSERT_EQ(shot.height, 960);
        if (!touch) {
            auto p = run->ProjectToPicture(PlayerPosition());
            ASSERT_TRUE(p);
            playerOnScreen = *p;
            still = std::move(shot);
        } else {
            steered = std::move(shot);
        }
    }

    // Not blank: the level, the sky and the player give the picture many colours.
    std::set<uint32_t> colours;
    for (size_t i = 0; i < still.rgba.size(); i += 4 * 7)
        colours.insert(uint32_t(still.rgba[i]) << 16 | uint32_t(still.rgba[i + 1]) << 8 | still.rgba[i + 2]);
    EXPECT_GT(colours.size(), 50u);
    EXPECT_GE(playerOnScreen.x, 0.0f);
    EXPECT_LT(playerOnScreen.x, 540.0f);
    EXPECT_GE(playerOnScreen.y, 0.0f);
    EXPECT_LT(playerOnScreen.y, 960.0f);

    // Where the player was drawn, the held touch changed the picture (thrust, flames, the body's swing).
    EXPECT_GT(Difference(still, steered, playerOnScreen, 60), 3.0);
}

// Whether any text drawn in the last frame contains `part`.
bool Drew(const app::DesktopRun& run, const std::string& part) {
    for (const std::string& text : run.ui().drawnTexts())
        if (text.find(part) != std::string::npos) return true;
    return false;
}

// Over `frames` frames: on every one that draws the panel's title, the panel's card and ribbon are
// drawn behind it, as wide as the title's label at least (not popping in under a title already
// there); and the title is drawn by the last.
void ExpectTitleOnItsCard(app::DesktopRun& run, const char* titleObject, const std::string& title, int frames) {
    SCOPED_TRACE(title);
    const engine::GameObject* label = run.world().FindObjectByName(titleObject);
    ASSERT_NE(label, nullptr);
    const auto* rect = label->GetComponent<engine::RectTransform>();
    ASSERT_NE(rect, nullptr);
    const glm::vec2 screen(540.0f, 960.0f);
    const engine::UiRect r = rect->ScreenRect(screen);
    const float top = screen.y - r.max().y, bottom = screen.y - r.min.y;  // window rows, y down
    bool drawn = false;
    for (int i = 0; i < frames; ++i) {
        run.Frame(1.0f / 60.0f);
        drawn = Drew(run, title);
        if (!drawn) continue;
        const std::optional<app::UiPainter::Box>& panel = run.hud().panelDrawn();
        ASSERT_TRUE(panel) << "the title is drawn with no panel behind it, frame " << i;
        EXPECT_GE(panel->size().x, r.size.x * 0.9f) << "frame " << i;
        EXPECT_LE(panel->min.y, top) << "frame " << i;
        EXPECT_GE(panel->max.y, bottom) << "frame " << i;
    }
    EXPECT_TRUE(drawn) << "the title never showed";
}

TEST_F(DesktopSmokeTest, APanelsTextIsDrawnOnlyAfterItsEventAndTheWinPanelShowsWhatWasBroughtHome) {
    ASSERT_TRUE(wired) << wireError;
    auto run = Open();
    if (!run) {
        if (!skipped.empty()) GTEST_SKIP() << skipped;
        FAIL();
    }
    const std::string& playScene = app::GameSetup::Registered().playScene;
    int frame = 0;
    // Every frame of the start-up, the first drawn frame of the level and a second of play.
    for (int played = 0; played < 60 && frame < 120 * 60; ++frame) {
        run->Frame(1.0f / 60.0f);
        if (run->world().activeSceneName() != playScene) continue;
        if (played++ == 0) {
            EXPECT_TRUE(Drew(*run, "LEVEL")) << "the level's number is not among the drawn texts";
        }
        ASSERT_FALSE(Drew(*run, "LEVEL COMPLETE")) << "win text drawn " << played << " frames into the level";
        ASSERT_FALSE(Drew(*run, "TRY AGAIN")) << "loss text drawn " << played << " frames into the level";
        ASSERT_FALSE(run->hud().winShowing() || run->hud().lossShowing());
    }
    ASSERT_EQ(run->world().activeSceneName(), playScene);

    ASSERT_NE(game::GameManager::instance, nullptr);
    game::GameManager::instance->EndLevel();
    ExpectTitleOnItsCard(*run, "CongratulationsText", "LEVEL COMPLETE", 30);
    EXPECT_TRUE(Drew(*run, "LEVEL COMPLETE"));
    EXPECT_FALSE(Drew(*run, "TRY AGAIN"));
    EXPECT_TRUE(run->hud().winShowing());
    EXPECT_GE(run->hud().result().multiplier, 1);
    EXPECT_GT(run->hud().result().segments, 0) << "the body the player starts with is brought home";
}

TEST_F(DesktopSmokeTest, TheLossTitleAndItsCardAppearTogether) {
    std::unique_ptr<app::DesktopRun> run;
    OpenPlaying(run);
    if (!run) return;  // skipped, or failed saying why
    Frames(*run, 10);
    ASSERT_NE(game::GameManager::instance, nullptr);
    game::GameManager::instance->LostLevel(3.0f);
    ExpectTitleOnItsCard(*run, "LostText", "TRY AGAIN", 30);
    EXPECT_TRUE(run->hud().lossShowing());
}

TEST_F(DesktopSmokeTest, TheDebugPanelOpensEachOfTheKitsScreensInTheWindow) {
    std::unique_ptr<app::DesktopRun> run;
    OpenPlaying(run);
    if (!run) return;  // skipped, or failed saying why
    Frames(*run, 5);
    engine::World& world = run->world();
    for (const app::DebugOverlay::KitScreen& screen : app::DebugOverlay::KitScreens()) {
        SCOPED_TRACE(screen.label);
        const std::vector<std::string> before = run->ui().drawnTexts();
        ASSERT_TRUE(app::DebugOverlay::Open(world, screen));
        if (screen.resource.empty()) {
            // The store's card comes after the store's answer, and waits for the user.
            services::SandboxServices& sandbox = run->sandbox();
            for (int i = 0; i < 120 && !sandbox.review().cardShowing(); ++i) Frames(*run, 1);
            EXPECT_TRUE(sandbox.review().cardShowing());
            EXPECT_TRUE(sandbox.review().AnswerByUser());
            continue;
        }
        Frames(*run, 2);
        if (const char* folder = std::getenv("SKYWORM_SHOTS")) {
            std::string error, name = "kit-" + screen.resource + ".png";
            run->Capture().WritePng(std::filesystem::path(folder) / name, &error);
        }
        // Something of the screen is drawn that was not before.
        bool added = false;
        for (const std::string& text : run->ui().drawnTexts())
            added = added || std::find(before.begin(), before.end(), text) == before.end();
        EXPECT_TRUE(added) << "nothing new drawn";
        engine::GameObject* root = world.FindObjectByName(screen.resource);
        ASSERT_NE(root, nullptr);
        world.Destroy(root);
        world.SetTimeScale(1.0f);  // the rating screens pause the game until they are answered
        Frames(*run, 1);
    }
}

TEST_F(DesktopSmokeTest, ScreenshotOptionWritesAPngOfTheLevel) {
    ASSERT_TRUE(wired) << wireError;
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    engine::test::TempDir dir;
    const auto shot = dir / "shot.png";
    const auto data = dir / "data";
    std::filesystem::create_directories(data);
    const std::string command = std::string(SKYWORM_BINARY) + " --screenshot " + shot.string() +
                                " --frames 30 --data-dir " + data.string() + " >" + (dir / "out").string() + " 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    std::ifstream log(dir / "out");
    std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    if (WEXITSTATUS(status) == 1 && text.find("no display") != std::string::npos) GTEST_SKIP() << text;
    ASSERT_EQ(WEXITSTATUS(status), 0) << text;
    std::ifstream png(shot, std::ios::binary);
    char magic[8] = {};
    png.read(magic, 8);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
    // A picture writes nothing into the player's data folder: no progress, no input record.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(data))
        ADD_FAILURE() << "wrote " << entry.path();
}

TEST_F(DesktopSmokeTest, TheGalleryWritesEveryMomentAndNoTwoAreAlike) {
    ASSERT_TRUE(wired) << wireError;
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    engine::test::TempDir dir;
    const std::string command = "LIBGL_ALWAYS_SOFTWARE=1 " + std::string(SKYWORM_GALLERY) + " " +
                                (dir / "shots").string() + " >" + (dir / "out").string() + " 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream log(dir / "out");
    const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    if (text.find("gallery: no window") != std::string::npos) GTEST_SKIP() << text;
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << text;
    // Each moment is a picture of its own: no two files alike (the encoder is deterministic, so
    // equal pictures would give equal files).
    std::map<std::string, std::string> pictures;
    for (const std::string& moment : app::Gallery::Moments()) {
        std::ifstream png(dir / "shots" / (moment + ".png"), std::ios::binary);
        ASSERT_TRUE(png) << moment << " was not written\n" << text;
        const std::string bytes((std::istreambuf_iterator<char>(png)), std::istreambuf_iterator<char>());
        EXPECT_GT(bytes.size(), 10000u) << moment << " is nearly empty";
        for (const auto& [other, seen] : pictures) EXPECT_NE(seen, bytes) << moment << " looks the same as " << other;
        pictures.emplace(moment, bytes);
    }
}

TEST(DesktopFallback, WithoutADisplaySkywormSaysSoOnceAndRunsTheHeadlessDemo) {
    // No display in the environment and no driver asked for, as on a server; then a display whose
    // SDL driver shows nothing.
    const std::pair<const char*, const char*> environments[] = {
        {"env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER", "neither DISPLAY nor WAYLAND_DISPLAY is set"},
        {"env SDL_VIDEODRIVER=offscreen", "SDL chose its offscreen video driver"},
        {"env SDL_VIDEODRIVER=dummy", "SDL chose its dummy video driver"},
    };
    for (const auto& [environment, reason] : environments) {
        engine::test::TempDir dir;
        const std::string command = std::string(environment) + " " + SKYWORM_BINARY + " --data-dir " +
                                    dir.path().string() + " >" + (dir / "out").string() + " 2>&1";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << environment;
        std::ifstream out(dir / "out");
        std::string text((std::istreambuf_iterator<char>(out)), std::istreambuf_iterator<char>());
        EXPECT_NE(WEXITSTATUS(status), 2) << text;  // the demo's own status: whether the pilot won every level
        size_t said = 0;
        for (size_t at = text.find("no display"); at != std::string::npos; at = text.find("no display", at + 1)) ++said;
        EXPECT_EQ(said, 1u) << text;
        EXPECT_NE(text.find(std::string("skyworm: no display (") + reason + "); running the headless demo instead"),
                  std::string::npos)
            << text;
        EXPECT_NE(text.find("autopilot:"), std::string::npos) << text;  // the demo's summary
    }
}

}  // namespace

namespace {

// A store whose journal cannot be made: the window plays on and says, across its top, that progress
// is not being kept.
TEST_F(DesktopSmokeTest, AStoreThatCannotSaveIsShownOnScreenAndTheRunPlaysOn) {
    ASSERT_TRUE(wired) << wireError;
    engine::test::TempDir dir;
    std::filesystem::create_directories(dir / "prefs.db-wal");
    auto run = Open(dir / "prefs.db");
    if (!run) {
        if (!skipped.empty()) GTEST_SKIP() << skipped;
        FAIL();
    }
    ASSERT_TRUE(run->FramesUntilPlaying(1.0f / 60.0f, 120.0)) << "the game never reached its levels";
    Frames(*run, 10);
    const app::Screenshot shot = run->Capture();
    if (const char* folder = std::getenv("SKYWORM_SHOTS")) {
        std::string error;
        shot.WritePng(std::filesystem::path(folder) / "save-notice.png", &error);
    }
    // The strip is red at its left end, near the top of the picture (rows run top to bottom).
    const uint8_t* p = shot.Pixel(16, shot.height - 16);
    const uint8_t* q = shot.Pixel(16, 16);
    const uint8_t* strip = p[0] > 120 && p[1] < 60 ? p : q;
    EXPECT_GT(strip[0], 120);
    EXPECT_LT(strip[1], 60);
    EXPECT_LT(strip[2], 60);
    EXPECT_FALSE(std::filesystem::exists(dir / "prefs.db.damaged-1"));
}

}  // namespace
