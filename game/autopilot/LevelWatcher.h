#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Event.h"

#include <map>
#include <string>
#include <vector>

namespace game {

class Collectible;
class EndLevelMultiplier;

// One attempt at a level, as it ended.
struct LevelOutcome {
    enum class Result { Won, Lost, Skipped };
    int level = 0;          // the number shown to the player ("levelNo_UI")
    int templateIndex = 0;  // the level template played ("levelNo")
    Result result = Result::Won;
    double seconds = 0.0;  // game time from the level's start to its end
    int segments = 0;      // body segments when the body reached the end zone (or at the loss)
    int pickups = 0;       // pickups collected
    int multiplier = 1;    // of the farthest end-zone strip the body reached (1: none)

    // "level 5 (template 4): won in 41.2 s, 9 segments, 6 pickups, x4"
    std::string Describe() const;
};

// Follows the level flow and reports how each attempt at a level ends. An attempt that is still
// going after maxSecondsPerLevel is skipped, and so is a level lost maxLossesPerLevel times, so
// an unattended run (the autopilot, QA) always moves on.
class LevelWatcher : public engine::Component {
public:
    double maxSecondsPerLevel = 120.0;
    int maxLossesPerLevel = 3;

    engine::Event<const LevelOutcome&> levelFinished;

    static LevelWatcher& Install(engine::World& world);

    const std::vector<LevelOutcome>& outcomes() const { return outcomes_; }
    int count(LevelOutcome::Result result) const;
    bool attemptRunning() const { return running_; }

    void Update() override;

private:
    void Finish(LevelOutcome::Result result);
    // The level's pickups not yet collected and its end-zone strips, found by one walk of the level.
    void LookUp();
    int ReachedMultiplier() const;

    engine::Ref<engine::GameObject> level_;
    LevelOutcome current_;
    double startTime_ = 0.0;
    bool running_ = false;
    bool skipping_ = false;
    static constexpr double kLookupSeconds = 0.5;
    std::vector<engine::Ref<Collectible>> pickups_;  // not yet collected
    struct Strip {
        engine::Ref<EndLevelMultiplier> strip;
        int multiplier = 0;  // read from its name when it was looked up; 0 when the name has none
    };
    std::vector<Strip> strips_;
    double sinceLookup_ = 0.0;
    uint64_t lookupSerial_ = 0;  // the world's creation serial at the last look; 0 before the first
    uint64_t lookupHierarchy_ = 0;  // and its hierarchy version
    std::map<int, int> losses_;
    std::vector<LevelOutcome> outcomes_;
};

}  // namespace game
