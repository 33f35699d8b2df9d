/*
 * Turns changes in a level between two calls into queued sound cues, plus a camera shake when the
 * body loses a piece. Observe counts the attached segments and the triggered strips and portals,
 * then compares them with the counts kept from its previous call. Click adds to the same queue,
 * and Take hands the queue over and leaves it empty. Because the kept counts and panel flags are
 * replaced at the end of each call, a change is answered once.
 */
#include "app/desktop/FeedbackCues.h"

#include "app/desktop/CameraShake.h"
#include "app/desktop/GameHud.h"
#include "engine/scene/World.h"
#include "game/body/RagdollController.h"
#include "game/level/GameManager.h"
#include "game/placement/MaterialChangerPortal.h"
#include "game/player/Player.h"
#include "game/triggers/EndLevelMultiplier.h"

#include <algorithm>
#include <cmath>

namespace app {

namespace {

// Steps of a major scale, in semitones: a run of pickups climbs it.
constexpr int kScale[] = {0, 2, 4, 5, 7, 9, 11, 12, 14, 16};

// Twelve semitones double the rate: 0 gives 1.0, 7 about 1.5 and 12 gives 2.0.
float Semitones(int n) { return std::pow(2.0f, static_cast<float>(n) / 12.0f); }

// Counts joints from the front of the list and stops at the first empty one; no player or no body
// counts as 0.
int Segments() {
    game::Player* player = game::Player::instance;
    const game::RagdollController* body = player ? player->ragdollController.get() : nullptr;
    int n = 0;
    if (body)
        for (const auto& entry : body->RagdollJoints) {
            if (!entry.Joint) break;
            ++n;
        }
    return n;
}

template <class T>
int Triggered(engine::World& world) {
    int n = 0;
    for (T* t : world.FindObjectsOfType<T>())
        if (t->triggered()) ++n;
    return n;
}

}  // namespace

FeedbackCues::Cue FeedbackCues::Pickup(double realTime) {
    // Pickups at 10.0, 11.5 and 14.0 seconds give streaks 0, 1 and 0, so the third starts the
    // scale again.
    streak_ = realTime - lastPickup_ < kStreakSeconds ? streak_ + 1 : 0;
    lastPickup_ = realTime;
    // Past the tenth pickup in a row the pitch stays on the last step.
    const int step = kScale[std::min<size_t>(static_cast<size_t>(streak_), std::size(kScale) - 1)];
    return {"pickup-bell", 0.55f, Semitones(step)};
}

void FeedbackCues::Click() { cues_.push_back({"ui-click", 0.6f, 1.0f}); }

std::vector<FeedbackCues::Cue> FeedbackCues::Take() {
    std::vector<Cue> out;
    out.swap(cues_);
    return out;
}

void FeedbackCues::Observe(engine::World& world, const GameHud& hud, double realTime, CameraShake& shake) {
    game::GameManager* gm = game::GameManager::instance;
    const engine::GameObject* level = gm ? gm->currentLevel.get() : nullptr;
    const int segments = Segments();
    const int strips = Triggered<game::EndLevelMultiplier>(world);
    const int portals = Triggered<game::MaterialChangerPortal>(world);
    if (level != level_) {
        // A new level starts quiet: nothing of the last one carries over.
        level_ = level;
        segments_ = segments;
        strips_ = strips;
        portals_ = portals;
        win_ = loss_ = false;
        streak_ = 0;
        return;
    }
    if (segments > segments_) cues_.push_back(Pickup(realTime));
    // Strips are tested before lost segments because a strip takes a segment too, which would
    // otherwise sound like a break.
    if (strips > strips_) {
        cues_.push_back({"strip-fanfare", 0.7f,
                         Semitones(kScale[std::min<size_t>(static_cast<size_t>(strips - 1), std::size(kScale) - 1)])});
    } else if (segments < segments_ && !hud.winShowing()) {
        // A piece fell off that no strip took: something broke the body.
        cues_.push_back({"break-crunch", 0.8f, 1.0f});
        shake.Kick(realTime, CameraShake::kAmplitude * 1.6f);
    }
    if (portals > portals_) cues_.push_back({"portal-whoosh", 0.7f, 1.0f});
    if (hud.winShowing() && !win_) cues_.push_back({"win-fanfare", 0.8f, 1.0f});
    if (hud.lossShowing() && !loss_) cues_.push_back({"loss-sting", 0.8f, 1.0f});
    segments_ = segments;
    strips_ = strips;
    portals_ = portals;
    win_ = hud.winShowing();
    loss_ = hud.lossShowing();
}

}  // namespace app
