#include "app/desktop/Gallery.h"

#include "app/GameSetup.h"
#include "app/desktop/DesktopRun.h"
#include "app/desktop/GameHud.h"
#include "app/desktop/ScratchDataFolder.h"
#include "adkit/ads/RewardNotice.h"
#include "adkit/rating/RateUsTemplates.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "engine/ui/UiSystem.h"
#include "game/autopilot/Autopilot.h"
#include "game/body/RagdollController.h"
#include "game/level/GameManager.h"
#include "game/player/Player.h"
#include "game/triggers/EndLevelMultiplier.h"
#include "services/sandbox/SandboxServices.h"

#include <cstdio>
#include <functional>
#include <memory>

namespace app {

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class Session {
public:
    Session(std::filesystem::path folder, int level, bool firstLaunch) : folder_(std::move(folder)) {
        DesktopRun::Options o;
        o.setup.seed = 11;
        o.setup.prefs = {{"levelNo", level - 1}, {"levelNo_UI", level}};
        if (!firstLaunch) o.setup.prefs.emplace_back("GoogleAppTracking", 1);  // consent given earlier
        o.offscreen = true;
        o.audio = false;
        run_ = std::make_unique<DesktopRun>(o, GameSetup::Registered());
        std::string error;
        if (run_->Start(&error) != DesktopRun::StartResult::Ok) {
            std::fprintf(stderr, "gallery: no window: %s\n", error.c_str());
            run_.reset();
        }
    }
    ~Session() {
        if (run_) run_->Finish();
    }
    bool ok() const { return run_ != nullptr; }
    DesktopRun& run() { return *run_; }

    // `n` frames, the last two drawn (what a picture shows is drawn from the latest state).
    void Frames(int n) {
        for (int i = 0; i < n && !run_->closing(); ++i) run_->Frame(kFrame, i >= n - 2);
    }
    // Undrawn frames until `done` holds, at most `seconds` of them.
    bool Until(const std::function<bool()>& done, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0); ++i) {
            if (done()) return true;
            run_->Frame(kFrame, false);
        }
        return done();
    }
    void Pass(int frames) {
        for (int i = 0; i < frames; ++i) run_->Frame(kFrame, false);
    }
    bool Playing() {
        const std::string& scene = GameSetup::Registered().playScene;
        return Until([&] { return run_->world().activeSceneName() == scene; }, 60.0);
    }

    int Shoot(const std::string& moment, bool reached = true) {
        if (!reached) {
            std::fprintf(stderr, "gallery: %s: the moment was not reached\n", moment.c_str());
            return 1;
        }
        std::string error;
        const std::filesystem::path file = folder_ / (moment + ".png");
        const Screenshot picture = run_->Capture();
        if (!picture.WritePng(file.string(), &error) ||
            !picture.Shrunk(3).WritePng((folder_ / "small" / (moment + ".png")).string(), &error)) {
            std::fprintf(stderr, "gallery: %s: %s\n", moment.c_str(), error.c_str());
            return 1;
        }
        std::printf("gallery: wrote %s\n", file.c_str());
        return 0;
    }

    // One of the kit's screens placed over the game, as the kit places it.
    bool Show(const engine::TemplateRef& screen) {
        if (screen) run_->world().Instantiate(*screen);
        return screen != nullptr;
    }

    // A finger on the window (window units, origin top-left), as the mouse is.
    void Drag(glm::vec2 from, glm::vec2 to, int frames) {
        run_->PointerDown(from);
        for (int i = 1; i <= frames; ++i) {
            run_->PointerMove(from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames)));
            run_->Frame(kFrame, false);
        }
    }

private:
    std::filesystem::path folder_;
    std::unique_ptr<DesktopRun> run_;
};

int Segments() {
    game::Player* p = game::Player::instance;
    return p && p->ragdollController ? static_cast<int>(p->ragdollController->RagdollJoints.size()) : 0;
}

bool AnyStripLit(engine::World& world) {
    for (game::EndLevelMultiplier* strip : world.FindObjectsOfType<game::EndLevelMultiplier>())
        if (strip->triggered()) return true;
    return false;
}

}  // namespace

const std::vector<std::string>& Gallery::Moments() {
    static const std::vector<std::string> moments{
        "startup",       "consent_form", "level01_start", "mid_flight", "pickup_joining",
        "end_zone",      "win_panel",    "hazard_break",  "loss_panel", "interstitial",
        "rating_dialog", "review_card",  "rate_overlay",  "reward_notice", "no_connection",
        "f1_panel",      "level20",
    };
    return moments;
}

int Gallery::Write(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder / "small", ec);
    const ScratchDataFolder scratch;
    int failed = 0;
    {
        // A first launch: the start-up screen, the consent form, then level 1 flown by the pilot.
        Session s(folder, 1, true);
        if (!s.ok()) return static_cast<int>(Moments().size());
        services::SandboxServices& sandbox = s.run().sandbox();
        s.Frames(20);
        failed += s.Shoot("startup");
        const bool form = s.Until([&] { return sandbox.consent().formShowing(); }, 30.0);
        s.Frames(10);
        failed += s.Shoot("consent_form", form);
        sandbox.consent().DismissFormByUser();  // what its CONTINUE button does
        const bool playing = s.Playing();
        s.Frames(40);
        failed += s.Shoot("level01_start", playing);
        // Hold and drag up: the body lifts off.
        s.Drag({270.0f, 760.0f}, {270.0f, 600.0f}, 12);
        s.Frames(50);
        failed += s.Shoot("mid_flight", playing);
        s.run().PointerUp({270.0f, 600.0f});
        game::Autopilot::Install(s.run().world());
        const int before = Segments();
        const bool joined = s.Until([&] { return Segments() > before; }, 30.0);
        s.Frames(8);
        failed += s.Shoot("pickup_joining", joined);
        const bool strips = s.Until([&] { return AnyStripLit(s.run().world()); }, 60.0);
        s.Frames(20);
        failed += s.Shoot("end_zone", strips);
        const bool won = s.Until([&] { return s.run().hud().winShowing(); }, 30.0);
        s.Frames(50);
        failed += s.Shoot("win_panel", won);
    }
    {
        // A returning player on level 3: the body breaks and the level is lost.
        Session s(folder, 3, false);
        if (s.ok() && s.Playing()) {
            s.Drag({270.0f, 760.0f}, {270.0f, 620.0f}, 10);
            s.Frames(40);
            game::Player* player = game::Player::instance;
            if (player && player->ragdollController) player->ragdollController->LevelLostEffect();
            s.Frames(2);
            failed += s.Shoot("hazard_break", player != nullptr);
            s.run().PointerUp({270.0f, 620.0f});
            const bool lost = s.Until([&] { return s.run().hud().lossShowing(); }, 5.0);
            s.Frames(40);
            failed += s.Shoot("loss_panel", lost);
        } else {
            failed += 2;
        }
    }
    {
        // Level 6 opens with an interstitial once one has loaded and the kit's cooldown has passed;
        // a retry every ten seconds starts the level again until it does.
        Session s(folder, 6, false);
        if (s.ok() && s.Playing()) {
            services::SandboxServices& sandbox = s.run().sandbox();
            int waited = 0;
            const bool ad = s.Until(
                [&] {
                    if (++waited % 600 == 0) s.run().world().System<engine::UiSystem>().Click("resetBtn");
                    return sandbox.adMediation().showing().has_value();
                },
                120.0);
            s.Frames(60);
            failed += s.Shoot("interstitial", ad);
        } else {
            failed += 1;
        }
    }
    {
        // Level 5 asks for a review; the kit's own rate-us dialog follows from its test screen.
        Session s(folder, 5, false);
        if (s.ok() && s.Playing()) {
            services::SandboxServices& sandbox = s.run().sandbox();
            const bool card = s.Until([&] { return sandbox.review().cardShowing(); }, 20.0);
            s.Frames(30);
            failed += s.Shoot("review_card", card);
            sandbox.review().AnswerByUser();
            s.Frames(5);
            const bool dialog = s.Show(adkit::RateUsTemplates::PortraitRateDialog());
            s.Frames(2);
            s.run().world().System<engine::UiSystem>().Click("3");  // four stars
            s.Frames(10);
            failed += s.Shoot("rating_dialog", dialog);
            // LATER; then the other rating overlay, once its OK has replaced the loading text.
            s.run().world().System<engine::UiSystem>().Click("LaterButton");
            s.Pass(5);
            const bool overlay = s.Show(adkit::RateUsTemplates::IOSRateMenu());
            s.Pass(70);
            s.Frames(2);
            failed += s.Shoot("rate_overlay", overlay);
            s.run().world().System<engine::UiSystem>().Click("OkButton");
            // A rewarded video that could not be had says so over the level.
            s.Pass(5);
            const bool notice = s.Show(adkit::RewardNotice::NoVideoAvailable());
            s.Frames(20);
            failed += s.Shoot("reward_notice", notice);
        } else {
            failed += 4;
        }
    }
    {
        // The device loses its connection on a level; then the debug panel is opened.
        Session s(folder, 2, false);
        if (s.ok() && s.Playing()) {
            s.Frames(30);
            s.run().sandbox().network().Set(services::Reachability::NotReachable);
            s.Pass(360);
            s.Frames(3);
            failed += s.Shoot("no_connection");
            s.run().sandbox().network().Set(services::Reachability::ViaLocalNetwork);
            s.Pass(30);
            s.run().world().System<engine::UiSystem>().Click("RetryBtn");  // back online: the panel's RETRY
            s.Pass(90);
            s.run().ToggleDebugOverlay();
            s.Frames(5);
            failed += s.Shoot("f1_panel");
        } else {
            failed += 2;
        }
    }
    {
        // The last level; the review card it asks for is answered first, as a player would.
        Session s(folder, 20, false);
        const bool playing = s.ok() && s.Playing();
        if (playing) {
            services::SandboxServices& sandbox = s.run().sandbox();
            if (s.Until([&] { return sandbox.review().cardShowing(); }, 3.0)) sandbox.review().AnswerByUser();
            s.Frames(60);
        }
        failed += playing ? s.Shoot("level20") : 1;
    }
    return failed;
}

}  // namespace app
