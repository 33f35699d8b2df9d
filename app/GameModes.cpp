/*
 * Lets the game run headless under the built-in pilot or from recorded touches, and adds scenario
 * steps for the pilot and for players who skip. MakeGameHeadlessMode checks the options and picks
 * a mode, whose hooks then start it, say when it is finished and, for the autopilot, give the exit
 * status. Autopilot progress arrives through the level watcher's event, which raises the count
 * that Finished compares with the goal. A scenario step is a pair of functions, a check and an
 * action, and the action relies on the check having passed.
 */
#include "app/GameModes.h"

#include "app/AppOptions.h"
#include "app/headless/HeadlessRun.h"
#include "app/headless/Scenario.h"
#include "app/headless/StepRegistry.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "game/autopilot/Autopilot.h"
#include "game/autopilot/LevelWatcher.h"
#include "game/autopilot/PlayerHabits.h"
#include "game/input/InputReplay.h"

#include <chrono>
#include <cstdio>
#include <limits>

namespace app {

namespace {

using game::LevelOutcome;

// Plays until enough levels are won or skipped, then sums up the run. Started has to come first:
// it hooks up the watcher and sets the wall clock that Ended measures from.
class AutopilotMode : public HeadlessMode {
public:
    AutopilotMode(int levels, game::PilotSkill skill, std::optional<uint64_t> seed)
        : levels_(levels), skill_(std::move(skill)), seed_(seed) {}

    void Started(HeadlessRun& run) override {
        // A seed from the command line goes before the scenario's own.
        game::Autopilot::Install(run.world()).SetSkill(skill_, seed_.value_or(run.scenario().seed));
        game::LevelWatcher& watcher = game::LevelWatcher::Install(run.world());
        watcher_ = &watcher;
        // The listener captures this mode, so the mode must outlive the events of the run's world.
        watcher.levelFinished.AddListener([this](const LevelOutcome& outcome) {
            std::printf("%s\n", outcome.Describe().c_str());
            // Output to a pipe or file is buffered in blocks; the flush lets a reader see each
            // level as it ends.
            std::fflush(stdout);
            // A lost attempt does not count as played, so a level lost twice and then won adds
            // one, not three.
            if (outcome.result != LevelOutcome::Result::Lost) ++played_;
        });
        wallStart_ = std::chrono::steady_clock::now();
    }

    bool Finished(HeadlessRun& run) override {
        // The goal is tested before the time cap, so a run that reaches it late still counts as
        // complete.
        if (played_ >= levels_) return true;
        // Every attempt is skipped after two minutes and a level after three losses, so this is
        // only reached when the level flow itself has stopped.
        if (run.world().realtimeSinceStartup() > kSecondsPerLevelCap * levels_) {
            // With the default 20 levels the cap is 600 * 20 = 12000 simulated seconds. The run
            // ends in the ordinary way, and Ended then returns 1 because played_ is short of
            // levels_.
            engine::Log::Error("Autopilot: the levels stopped coming; the run ends");
            return true;
        }
        return false;
    }

    bool EndsRunItself() const override { return true; }

    int Ended(HeadlessRun& run) override {
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart_).count();
        const double simulated = run.world().realtimeSinceStartup();
        int won = 0, lost = 0, skipped = 0;
        // The watcher is held by a Ref; if it is gone by now, the three counts stay 0 and the
        // summary is still printed.
        if (watcher_) {
            won = watcher_->count(LevelOutcome::Result::Won);
            lost = watcher_->count(LevelOutcome::Result::Lost);
            skipped = watcher_->count(LevelOutcome::Result::Skipped);
        }
        // The last figure is simulated time over wall time: 1200 s in 4 s prints 300x. A wall time
        // of zero prints 0x instead of dividing by it.
        std::printf(
            "autopilot: %d of %d levels played: %d won, %d lost, %d skipped; %.1f s simulated in %.2f s, %.0fx real "
            "time\n",
            played_, levels_, won, lost, skipped, simulated, wall, wall > 0.0 ? simulated / wall : 0.0);
        std::fflush(stdout);
        // Success takes the full number of levels and no skips. Losses alone do not fail the run,
        // but 20 of 20 with one skipped returns 1.
        return played_ >= levels_ && skipped == 0 ? 0 : 1;
    }

private:
    static constexpr double kSecondsPerLevelCap = 600.0;
    int levels_;
    game::PilotSkill skill_;
    std::optional<uint64_t> seed_;
    int played_ = 0;
    engine::Ref<game::LevelWatcher> watcher_;
    std::chrono::steady_clock::time_point wallStart_;
};

class ReplayMode : public HeadlessMode {
public:
    ReplayMode(game::InputReplay replay, std::string file) : replay_(std::move(replay)), file_(std::move(file)) {}

    void Started(HeadlessRun&) override {
        engine::Log::Info("Replay: " + std::to_string(replay_.touches().size()) + " touches from " + file_);
    }
    // Touches are fed ahead of the frame, by its length, so they follow the run's own clock and
    // not the wall clock.
    void BeforeFrame(HeadlessRun& run, float frameSeconds) override {
        replay_.FeedNextFrame(run.world(), frameSeconds);
    }
    // The run goes on a little after the last touch, so its effect is seen through.
    bool Finished(HeadlessRun& run) override {
        // The last entry stands for the latest touch, which relies on the record being in time
        // order. With that touch at 42.5 s the run ends at 45.5 s of game time; an empty record
        // counts from 0 and ends at 3 s.
        const double last = replay_.touches().empty() ? 0.0 : replay_.touches().back().time;
        return replay_.done() && run.world().time() >= last + kAfterLastTouch;
    }
    bool EndsRunItself() const override { return true; }

private:
    static constexpr double kAfterLastTouch = 3.0;
    game::InputReplay replay_;
    std::string file_;
};

}  // namespace

// Bad values are refused here, before a mode exists, so the modes themselves need no error path
// for them.
engine::Result<std::unique_ptr<HeadlessMode>> MakeGameHeadlessMode(const AppOptions& options) {
    if (options.autopilot) {
        std::optional<game::PilotSkill> skill = game::PilotSkill::Expert();
        // The name is looked up inside the condition, and only when one was given. An unknown name
        // leaves the optional empty and returns, so the dereference below has a value: either
        // Expert or the named skill.
        if (!options.pilotSkill.empty() && !(skill = game::PilotSkill::Named(options.pilotSkill)))
            return engine::Failure{"--pilot-skill: expects novice, casual or expert, got '" + options.pilotSkill + "'"};
        return std::unique_ptr<HeadlessMode>(std::make_unique<AutopilotMode>(
            options.levels.value_or(AppOptions::kDefaultAutopilotLevels), *skill, options.seed));
    }
    if (!options.replayFile.empty()) {
        game::InputReplay replay;
        // Loading now, not in Started, turns an unreadable file into a refusal of the options.
        if (engine::Status loaded = replay.Load(options.replayFile); !loaded) return engine::Failure{loaded.error()};
        // A run is capped at Scenario::kMaxSeconds; a record that goes on beyond it is no record of a run.
        if (!replay.touches().empty() && replay.touches().back().time > Scenario::kMaxSeconds) {
            char last[32];
            std::snprintf(last, sizeof last, "%g", replay.touches().back().time);
            return engine::Failure{options.replayFile + ": an input at " + last + " s, beyond the " +
                                   std::to_string(static_cast<int64_t>(Scenario::kMaxSeconds)) + " s a run may last"};
        }
        return std::unique_ptr<HeadlessMode>(std::make_unique<ReplayMode>(std::move(replay), options.replayFile));
    }
    // A null pointer is a success that means a plain run, so callers must test for failure first
    // and for null second.
    return std::unique_ptr<HeadlessMode>();
}

void AddAutopilotStep(StepRegistry& steps) {
    steps.Add("autopilot", {[](StrictObject& step) {
                                bool on = false;
                                // Bool gives false both for an absent key and for a bad value. If
                                // the step is still ok, nothing has been reported and the key is
                                // absent; otherwise the earlier error stands.
                                if (!step.Bool("on", on))
                                    return step.ok() ? step.Fail("on", "missing (expected true or false)") : false;
                                std::string skill;
                                // The skill may be left out. An unknown name has to be stopped
                                // here, because the action dereferences the lookup without testing
                                // it.
                                if (step.String("skill", skill) && !game::PilotSkill::Named(skill))
                                    return step.Fail("skill", "novice, casual or expert");
                                return step.ok();
                            },
                            [](HeadlessRun& run, const engine::Json& step) {
                                if (step["on"].get<bool>()) {
                                    game::Autopilot& pilot = game::Autopilot::Install(run.world());
                                    // Without a skill in the step, the pilot's skill is left as
                                    // Install gives it.
                                    if (step.contains("skill"))
                                        pilot.SetSkill(*game::PilotSkill::Named(step["skill"].get<std::string>()),
                                                       run.scenario().seed);
                                } else if (game::Autopilot* pilot = game::Autopilot::Find(run.world())) {
                                    // Find, unlike Install, is used for switching off, so "on":
                                    // false with no pilot in the world does nothing.
                                    pilot->SetEnabled(false);
                                }
                            }});
}

void AddPlayerHabitsStep(StepRegistry& steps) {
    steps.Add("habits",
              {[](StrictObject& step) {
                   double chance = 0;
                   int64_t seed = 0;
                   // Both ends are allowed: 0 for a player who does not skip, 1 for one who does
                   // after each loss.
                   if (!step.Number("skipAfterLoss", chance, 0.0, 1.0))
                       return step.ok() ? step.Fail("skipAfterLoss", "missing (expected a chance from 0 to 1)") : false;
                   // The result is ignored because the seed is optional; a bad one still shows in
                   // step.ok() below. The range starts at 0, so the action can read the value as
                   // unsigned.
                   step.Integer("seed", seed, 0, std::numeric_limits<int64_t>::max());
                   return step.ok();
               },
               [](HeadlessRun& run, const engine::Json& step) {
                   // A step without a seed uses 1; the 0 in the check above is just a place to
                   // read into.
                   const uint64_t seed = step.contains("seed") ? step["seed"].get<uint64_t>() : 1;
                   game::PlayerHabits::Install(run.world(), step["skipAfterLoss"].get<double>(), seed);
               }});
}

}  // namespace app
