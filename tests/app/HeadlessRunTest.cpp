/*
 * Runs scenarios in-process through HeadlessRun against a tiny game and checks the trace, the
 * saved preferences and the way a run ends. A scenario text goes through ScenarioReader, then Run
 * gives it a data folder and a trace file, steps it to the end and hands back the trace lines,
 * which Has searches for fragments. The game's scene holds one Probe, whose log lines and service
 * calls give the trace something to show. The fixture's members are read when a run builds its
 * scenes, so a test changes them before it calls Run.
 */
#include "app/GameSetup.h"
#include "app/headless/HeadlessRun.h"
#include "app/headless/ScenarioReader.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/core/Random.h"
#include "engine/core/SqlitePreferences.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/scene/World.h"
#include "services/EventAnalytics.h"
#include "services/AdMediation.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// A stand-in game: one scene whose object talks to the services the way the kit will.
class Probe : public engine::Component {
public:
    void Awake() override {
        // Awake logs the preference so that the trace proves it was stored before the scene
        // existed; 0 would mean it came too late.
        engine::Log::Info("levelNo at start: " + std::to_string(world().prefs().GetInt("levelNo", 0)));
    }
    void Start() override {
        auto* analytics = world().GetService<services::EventAnalytics>();
        // The random roll goes into the trace through the analytics event, which is what makes a
        // different seed visible there.
        analytics->LogEvent("probe", {{"roll", static_cast<int64_t>(world().random().Range(0, 1000000))}});
        auto* ads = world().GetService<services::AdMediation>();
        // Both listeners are attached before Start, so no event can be missed. The chain then runs
        // by itself: initialization completed loads an interstitial, and an interstitial that is
        // ready gets shown.
        ads->interstitialReady.AddListener([ads] { ads->ShowInterstitial(); });
        ads->initializationCompleted.AddListener([ads] { ads->LoadInterstitial(); });
        ads->Start("0a1b2c3d4");
    }
    void Update() override {
        // A quitAt of zero or less means the probe does not end the game, so the scenario's steps
        // or time cap decide.
        if (quitAt > 0 && world().realtimeSinceStartup() >= quitAt) world().Quit();
    }
    void OnApplicationPause(bool paused) override { engine::Log::Info(paused ? "probe paused" : "probe resumed"); }

    double quitAt = -1;
};

// A file that cannot be opened gives an empty list, which makes a later Has fail instead of
// crashing.
std::vector<std::string> Lines(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

class HeadlessRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The lambdas capture the fixture and read quitAt only when the scene is built, so a test
        // may still set it after SetUp has finished.
        game.buildScenes = [this](engine::World& world) {
            world.SetBuildList({{"Probe", [this](engine::World& w) {
                                     w.CreateObject("probe").AddComponent<Probe>().quitAt = quitAt;
                                 }}});
        };
        build.mediationAppKey = "0a1b2c3d4";
        build.appOpenAdUnits = {"ca-app-pub-0000000000000000/1111111111", "ca-app-pub-0000000000000000/2222222222",
                                "ca-app-pub-0000000000000000/3333333333"};
    }

    // A text that does not parse fails the test with the reader's message and yields a default
    // scenario, so that the caller still has something to run.
    app::Scenario Scenario(const std::string& text) {
        auto s = app::ScenarioReader(steps, build).ReadText(text);
        EXPECT_TRUE(s) << s.error();
        return s ? *s : app::Scenario{};
    }

    // Runs to the end in a fresh data folder (or the given one) and returns the trace.
    std::vector<std::string> Run(const app::Scenario& scenario, const std::string& name,
                                 std::optional<uint64_t> seed = std::nullopt) {
        // Each name gets its own data folder and trace file. Reusing a name would let preferences
        // saved by an earlier run leak into the next one.
        app::HeadlessRun::Options o;
        o.scenario = scenario;
        o.build = build;
        o.dataDir = dir / name;
        o.traceFile = dir / (name + ".jsonl");
        o.seed = seed;
        std::filesystem::create_directories(o.dataDir);
        app::HeadlessRun run(o, steps, game);
        // Start has to come before RunToEnd, and its error text is the only clue to why a run
        // could not begin.
        engine::Status started = run.Start();
        EXPECT_TRUE(started) << started.error();
        EXPECT_EQ(run.RunToEnd(), 0);
        // The run object is still alive here, so RunToEnd itself must have put the last line into
        // the file; nothing may be left for the destructor to write.
        return Lines(o.traceFile);
    }

    // A plain substring search over single lines, so a fragment cannot span two lines and has to
    // match the trace's exact JSON spelling and key order.
    static bool Has(const std::vector<std::string>& lines, const std::string& fragment) {
        for (const auto& l : lines)
            if (l.find(fragment) != std::string::npos) return true;
        return false;
    }

    engine::test::TempDir dir;
    app::StepRegistry steps = app::StepRegistry::WithBuiltIns();
    app::GameSetup game;
    services::BuildSettings build;
    double quitAt = -1;
    // Numbers the data folders of a test that makes many runs.
    int counter = 0;
};

// The steps fall at 4 s, 4 + 2 = 6 s, 6 + 1 = 7 s and 7 + 3 = 10 s. The first interstitial load is
// scripted to fail and the next to succeed, so both outcomes can occur in one run.
constexpr const char* kBusy = R"({
    "version": 1, "seed": 5,
    "prefs": {"levelNo": 3},
    "services": {"interstitial": {"load": ["fail:No Fill", "ok"], "viewSeconds": 2}},
    "steps": [{"at": 4, "do": "app", "state": "background"}, {"after": 2, "do": "app", "state": "foreground"},
              {"after": 1, "do": "network", "state": "none"}, {"after": 3, "do": "wait"}]
})";

TEST_F(HeadlessRunTest, TheSameScenarioSeedAndDataGiveTheSameTraceLineForLine) {
    // Separate folders give both runs the same starting data. Since the traces must match as text,
    // nothing that differs between runs, such as a folder path or the real time of day, may get
    // into a trace line.
    const auto first = Run(Scenario(kBusy), "a");
    const auto second = Run(Scenario(kBusy), "b");
    // Two empty traces would be equal as well, so a minimum length is required first.
    ASSERT_GT(first.size(), 15u);
    EXPECT_EQ(first, second);
    // The seed reaches the world: another one rolls differently.
    const auto reseeded = Run(Scenario(kBusy), "c", 6);
    EXPECT_NE(first, reseeded);
}

TEST_F(HeadlessRunTest, TraceShowsTheSceneTheServicesAndTheSteps) {
    const auto lines = Run(Scenario(kBusy), "run");
    EXPECT_TRUE(Has(lines, R"("service":"scene","name":"loaded","args":{"index":0,"name":"Probe"})"));
    EXPECT_TRUE(Has(lines, R"("message":"levelNo at start: 3")"));  // prefs written before the scene
    EXPECT_TRUE(Has(lines, R"("service":"ad_mediation","name":"start","args":{"appKey":"…c3d4"})"));
    // The trace may show the last four characters of the app key, as the line above expects, but
    // the whole key must not appear on any line.
    EXPECT_FALSE(Has(lines, "0a1b2c3d4"));
    EXPECT_TRUE(Has(lines, R"("name":"onInterstitialLoadFailed","args":{"message":"No Fill"})"));
    EXPECT_TRUE(Has(lines, R"("service":"network","name":"onChanged","args":{"state":"none"})"));
    // Background: the app pauses, then the ads network hears of it on the next frame.
    std::vector<std::string> order;
    // Reduces the trace to the four events of interest in the order they were written. The exact
    // comparison below therefore also fails when one of them is missing or comes twice.
    for (const auto& l : lines) {
        if (l.find("probe paused") != std::string::npos) order.push_back("paused");
        if (l.find("probe resumed") != std::string::npos) order.push_back("resumed");
        if (l.find(R"("state":"background")") != std::string::npos) order.push_back("background");
        if (l.find(R"("state":"foreground")") != std::string::npos) order.push_back("foreground");
    }
    EXPECT_EQ(order, (std::vector<std::string>{"paused", "background", "resumed", "foreground"}));
    // The last step is due at 10 s and the run ends one frame of 1/60 s later: 10 + 0.0167 gives
    // 10.017.
    EXPECT_TRUE(Has({lines.back()}, "Headless run ended (steps done) at 10.017 s"));
}

TEST_F(HeadlessRunTest, InputStepsReachTheInputSystemAndClicksReachButtons) {
    // Replaces the probe scene from SetUp, so only input and clicks produce log messages of
    // interest here.
    game.buildScenes = [](engine::World& world) {
        world.SetBuildList({{"Input", [](engine::World& w) {
                                 // The observer asks the input system for the key's state while it
                                 // is being told of the event. The expected "held" therefore
                                 // requires the state to be updated before observers are called.
                                 w.System<engine::InputSystem>().AddObserver([&w](const engine::InputEvent& e) {
                                     const auto& input = w.System<engine::InputSystem>();
                                     engine::Log::Info(e.kind == engine::InputEvent::Kind::Key
                                                           ? "key " + e.key + (input.GetKey(e.key) ? " held" : " up")
                                                           : "touch " + std::to_string(static_cast<int>(e.touchPhase)) +
                                                                 " at " +
                                                                 std::to_string(static_cast<int>(e.position.x)) + "," +
                                                                 std::to_string(static_cast<int>(e.position.y)) +
                                                                 " frame " + std::to_string(w.frameCount()));
                                 });
                                 auto& button = w.CreateObject("SkipButton").AddComponent<engine::Button>();
                                 // The button's only effect is a log line, so finding that line
                                 // proves the click step found the object by name and fired
                                 // onClick.
                                 button.onClick.AddListener([] { engine::Log::Info("skip clicked"); });
                             }}});
    };
    // The steps fall at 1, 1, 1.5, 2, 2.5 and 3 s. The move has neither "at" nor "after" and so
    // shares the press's time. The last click names no existing object, which must end in a log
    // message and not in a failed run.
    const auto lines = Run(Scenario(R"({"version": 1, "steps": [
        {"at": 1, "do": "touch", "phase": "press", "x": 100, "y": 200},
        {"do": "touch", "phase": "move", "x": 120, "y": 260},
        {"after": 0.5, "do": "touch", "phase": "release", "x": 120, "y": 260},
        {"after": 0.5, "do": "key", "name": "Space", "down": true},
        {"after": 0.5, "do": "click", "target": "SkipButton"},
        {"after": 0.5, "do": "click", "target": "NoSuchButton"}]})"),
                           "input");
    // Only log lines are collected; other services' lines have different arguments.
    std::vector<std::string> got;
    for (const auto& l : lines) {
        auto j = engine::Json::parse(l);
        if (j["service"] == "log") got.push_back(j["args"]["message"].get<std::string>());
    }
    // Steps at one time reach the same frame, in order; the frame after the step's time.
    const std::vector<std::string> expected{"touch 0 at 100,200 frame 61",
                                            "touch 1 at 120,260 frame 61",
                                            "touch 2 at 120,260 frame 91",
                                            "key space held",
                                            "skip clicked",
                                            "UI: no active button named 'NoSuchButton' to click"};
    // Looks for each message anywhere in the log, because the engine may log other lines between
    // them. The order is not checked here; only the frame numbers pin down when the touches
    // arrived.
    for (const auto& e : expected) EXPECT_NE(std::find(got.begin(), got.end(), e), got.end()) << e;
}

TEST_F(HeadlessRunTest, ScenarioPrefsLandInTheDataFolder) {
    // A cap of 0.1 s is enough, as the preferences are written before the scene starts. Run has
    // destroyed its HeadlessRun by the time the database is opened again below.
    Run(Scenario(R"({"version": 1, "prefs": {"levelNo": 7, "FirstOpenDate": "2025-01-01"}, "maxSeconds": 0.1})"), "p");
    auto prefs = engine::SqlitePreferences::Open(dir / "p" / app::HeadlessRun::kPreferencesFile);
    ASSERT_TRUE(prefs);
    EXPECT_EQ(prefs->GetInt("levelNo"), 7);
    EXPECT_EQ(prefs->GetString("FirstOpenDate"), "2025-01-01");
}

TEST_F(HeadlessRunTest, EndsAtTheTimeCapAtQuitOrWhenTheGameQuits) {
    // Runs a scenario in a folder of its own (e0, e1, ...) and returns the last trace line, which
    // names the reason and the time of the end. An empty trace gives an empty string, which fails
    // the check.
    auto ending = [&](const std::string& scenario) {
        auto lines = Run(Scenario(scenario), "e" + std::to_string(counter++));
        return lines.empty() ? std::string() : lines.back();
    };
    // The frame count follows from the frame time: 2 s at the default 1/60 s is 120 frames, and 2
    // s at 0.05 s is 40.
    EXPECT_TRUE(Has({ending(R"({"version": 1, "maxSeconds": 2})")}, "(time cap) at 2.000 s, frame 120"));
    EXPECT_TRUE(
        Has({ending(R"({"version": 1, "frameTime": 0.05, "maxSeconds": 2})")}, "(time cap) at 2.000 s, frame 40"));
    // A quit step ends the run at its own time, so the wait at 9 s is not reached.
    EXPECT_TRUE(Has({ending(R"({"version": 1, "steps": [{"at": 3, "do": "quit"}, {"at": 9, "do": "wait"}]})")},
                    "(quit step) at 3.000 s"));
    // With neither steps nor maxSeconds the run lasts for the default cap of 60 s; an empty step
    // list does not count as steps done.
    EXPECT_TRUE(Has({ending(R"({"version": 1})")}, "(time cap) at 60.000 s"));
    // Takes effect in the next run only because the scene builder reads the member when it runs.
    // The game's own quit must win over the later cap of 10 s.
    quitAt = 1.5;
    EXPECT_TRUE(Has({ending(R"({"version": 1, "maxSeconds": 10})")}, "(the game quit) at 1.500 s"));
}

TEST_F(HeadlessRunTest, ATraceFileThatCannotBeWrittenStopsTheStart) {
    app::HeadlessRun::Options o;
    o.build = build;
    o.dataDir = dir.path();
    // The parent folder is deliberately not created, so opening the trace fails. Start has to
    // report that as an error before any frame is played.
    o.traceFile = dir / "missing-folder" / "t.jsonl";
    app::HeadlessRun run(o, steps, game);
    engine::Status started = run.Start();
    ASSERT_FALSE(started);
    EXPECT_NE(started.error().find("cannot write trace file"), std::string::npos) << started.error();
}

}  // namespace
