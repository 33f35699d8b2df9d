#include "game/autopilot/LevelWatcher.h"

#include "engine/core/Preferences.h"
#include "engine/scene/World.h"
#include "game/body/RagdollController.h"
#include "game/level/GameManager.h"
#include "game/pickups/Collectible.h"
#include "game/triggers/EndLevelMultiplier.h"
#include "game/player/Player.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <cstdio>

namespace game {

namespace {
const std::string kLevelKey = "levelNo";
const std::string kLevelNumberKey = "levelNo_UI";

template <class F>
void Walk(engine::GameObject& o, const F& visit) {
    visit(o);
    for (engine::GameObject* child : o.children()) Walk(*child, visit);
}


// The strips are named after their multipliers ("x2", "x10"), as their labels read.
int MultiplierOf(const std::string& name) {
    int value = 0;
    if (name.size() < 2 || name[0] != 'x') return 0;
    auto [end, ec] = std::from_chars(name.data() + 1, name.data() + name.size(), value);
    return ec == std::errc() && end == name.data() + name.size() ? value : 0;
}

}  // namespace

// Only a strip in play counts: one whose object is active.
int LevelWatcher::ReachedMultiplier() const {
    int reached = 1;
    for (const Strip& s : strips_) {
        const EndLevelMultiplier* strip = s.strip.get();
        if (!strip || !strip->gameObject().activeInHierarchy() || !strip->triggered()) continue;
        reached = std::max(reached, s.multiplier);
    }
    return reached;
}

void LevelWatcher::LookUp() {
    sinceLookup_ = 0.0;
    // With nothing made and no object moved in the hierarchy since the last look, a walk would
    // find what is kept: the pickups left uncollected (in the same order) and the same strips.
    const engine::World& w = world();
    if (lookupSerial_ != 0 && w.lastSerial() == lookupSerial_ && w.hierarchyVersion() == lookupHierarchy_) return;
    lookupSerial_ = w.lastSerial();
    lookupHierarchy_ = w.hierarchyVersion();
    pickups_.clear();
    strips_.clear();
    Walk(*level_, [&](engine::GameObject& o) {
        o.ForEachComponent<Collectible>([&](Collectible& c) {
            if (!c.collected()) pickups_.emplace_back(&c);
        });
        o.ForEachComponent<EndLevelMultiplier>(
            [&](EndLevelMultiplier& strip) { strips_.push_back({&strip, MultiplierOf(o.name())}); });
    });
}

std::string LevelOutcome::Describe() const {
    const char* what = result == Result::Won ? "won in" : result == Result::Lost ? "lost after" : "skipped after";
    char text[160];
    std::snprintf(text, sizeof text, "level %d (template %d): %s %.1f s, %d segments, %d pickups, x%d", level,
                  templateIndex, what, seconds, segments, pickups, multiplier);
    return text;
}

LevelWatcher& LevelWatcher::Install(engine::World& world) {
    for (engine::GameObject* root : world.rootObjects())
        if (auto* w = root->GetComponent<LevelWatcher>()) return *w;
    engine::GameObject& o = world.CreateObject("LevelWatcher");
    world.DontDestroyOnLoad(&o);
    return o.AddComponent<LevelWatcher>();
}

int LevelWatcher::count(LevelOutcome::Result result) const {
    int n = 0;
    for (const LevelOutcome& o : outcomes_) n += o.result == result;
    return n;
}

void LevelWatcher::Finish(LevelOutcome::Result result) {
    current_.result = result;
    current_.seconds = world().time() - startTime_;
    running_ = false;
    if (result == LevelOutcome::Result::Lost) ++losses_[current_.level];
    outcomes_.push_back(current_);
    levelFinished.Invoke(outcomes_.back());
}

void LevelWatcher::Update() {
    GameManager* gm = GameManager::instance;
    if (!gm) return;
    engine::Preferences& prefs = world().prefs();
    engine::GameObject* level = gm->currentLevel.get();
    if (level && level != level_.get()) {
        // A fresh copy of a level: a new attempt. One abandoned by a restart simply ends unreported.
        level_ = level;
        current_ = {};
        current_.level = prefs.GetInt(kLevelNumberKey, 1);
        current_.templateIndex = prefs.GetInt(kLevelKey, 0);
        startTime_ = world().time();
        running_ = true;
        skipping_ = false;
        pickups_.clear();
        strips_.clear();
        lookupSerial_ = 0;
        sinceLookup_ = 0.0;
        if (losses_[current_.level] >= maxLossesPerLevel) {
            skipping_ = true;
            gm->SkipLevel();
        }
    }
    if (!running_) return;

    // A collected pickup removes itself a few seconds later, so each is counted as it is taken.
    // The level's pickups are looked up now and then, and while none is left to collect whenever
    // something new has been made (generated ones appear on its first frame).
    for (auto& pickup : pickups_)
        if (const Collectible* c = pickup.get(); c && c->collected()) {
            pickup = nullptr;
            ++current_.pickups;
        }
    sinceLookup_ += world().deltaTime();
    const bool created = world().lastSerial() != lookupSerial_;
    if (level_ && ((pickups_.empty() && created) || sinceLookup_ >= kLookupSeconds)) LookUp();
    std::erase_if(pickups_, [](const engine::Ref<Collectible>& c) { return !c; });
    RagdollController* body = Player::instance ? Player::instance->ragdollController.get() : nullptr;
    if (body && !gm->isLevelEnd) current_.segments = static_cast<int>(body->RagdollJoints.size());
    if (gm->isLevelEnd && level_) current_.multiplier = std::max(current_.multiplier, ReachedMultiplier());

    if (prefs.GetInt(kLevelNumberKey, 1) > current_.level) {
        Finish(skipping_ ? LevelOutcome::Result::Skipped : LevelOutcome::Result::Won);
    } else if (gm->isLevelLost) {
        Finish(LevelOutcome::Result::Lost);
    } else if (world().time() - startTime_ > maxSecondsPerLevel && !skipping_) {
        skipping_ = true;
        gm->SkipLevel();
        if (prefs.GetInt(kLevelNumberKey, 1) > current_.level) Finish(LevelOutcome::Result::Skipped);
    }
}

}  // namespace game
