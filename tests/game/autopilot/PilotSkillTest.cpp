#include "game/autopilot/Finger.h"
#include "game/autopilot/PilotSkill.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

using game::Finger;
using game::PilotSkill;
using game::ThrustLaw;

namespace {

TEST(PilotSkill, EverySkillHasANameAndOnlyTheExpertFliesWithoutLimits) {
    for (const std::string& name : PilotSkill::Names()) {
        const auto skill = PilotSkill::Named(name);
        ASSERT_TRUE(skill) << name;
        EXPECT_EQ(skill->name, name);
        EXPECT_EQ(skill->expert(), name == "expert") << name;
    }
    EXPECT_FALSE(PilotSkill::Named("pro"));
    EXPECT_FALSE(PilotSkill::Named(""));
    // Any one limit makes a pilot other than the expert.
    for (auto limit : {&PilotSkill::reactionSeconds, &PilotSkill::aimNoise, &PilotSkill::fingerSpeed,
                       &PilotSkill::holdSeconds, &PilotSkill::lookAheadSeconds}) {
        PilotSkill s = PilotSkill::Expert();
        s.*limit += 0.05f;
        EXPECT_FALSE(s.expert());
    }
    // Worse at everything, skill by skill.
    const PilotSkill novice = PilotSkill::Novice(), casual = PilotSkill::Casual(), expert = PilotSkill::Expert();
    EXPECT_GT(novice.reactionSeconds, casual.reactionSeconds);
    EXPECT_GT(novice.aimNoise, casual.aimNoise);
    EXPECT_LT(novice.fingerSpeed, casual.fingerSpeed);
    EXPECT_LT(novice.lookAheadSeconds, casual.lookAheadSeconds);
    EXPECT_LT(casual.lookAheadSeconds, expert.lookAheadSeconds);
}

constexpr ThrustLaw kLaw{3.0f, 100.0f, 300.0f};
constexpr float kDt = 0.02f;
const glm::vec3 kUp(0, 1, 0);
// A force only a long drag gives: forward, sideways and up.
const glm::vec3 kFar(15.0f, 15.0f, 18.0f);

TEST(Finger, SlidesAtItsSpeedFromWhereThePressLanded) {
    Finger finger(1000.0f, 0.0f);
    const ThrustLaw::Command first = finger.Follow(kLaw, kFar, kUp, kDt, 0.0f);
    ASSERT_TRUE(first.touch.pressed);
    EXPECT_EQ(first.touch.drag, glm::vec2(0.0f)) << "a press lands with no drag";
    glm::vec2 last = first.touch.drag;
    for (int i = 0; i < 5; ++i) {
        const ThrustLaw::Command c = finger.Follow(kLaw, kFar, kUp, kDt, 0.0f);
        EXPECT_LE(glm::length(c.touch.drag - last), 1000.0f * kDt + 1e-3f);
        EXPECT_GT(glm::length(c.touch.drag - last), 1.0f) << "it moves towards the drag asked for";
        // The force is what the law gives the touch the finger makes, not the one asked for.
        EXPECT_LE(glm::length(c.force - kLaw.Push(c.touch.drag, kUp, kDt).total()), 1e-4f);
        last = c.touch.drag;
    }
    // Without a limit it is there at once.
    Finger quick(0.0f, 0.0f);
    quick.Follow(kLaw, kFar, kUp, kDt, 0.0f);
    const ThrustLaw::Command at = quick.Follow(kLaw, kFar, kUp, kDt, 0.0f);
    EXPECT_EQ(at.touch.drag, kLaw.Closest(kFar, kUp, kDt, 0.0f).touch.drag);
}

TEST(Finger, HoldsAPressAndASideOfTheThresholdForItsShortestTime) {
    Finger finger(0.0f, 0.1f);
    ASSERT_TRUE(finger.Follow(kLaw, kFar, kUp, kDt, 0.0f).touch.pressed);
    // Backwards and down with the jetpack tipped forward: any press is worse than none, but the
    // press stays until 0.1 s have passed.
    const glm::vec3 tipped = glm::normalize(glm::vec3(0.0f, 1.0f, 0.5f));
    int held = 0;
    while (held < 100 && finger.Follow(kLaw, glm::vec3(0, -40, -50), tipped, kDt, 0.0f).touch.pressed) ++held;
    EXPECT_EQ(held, 4) << "five steps of 0.02 s from the press";

    // Forward now, then a pure lift: the drag stays forward of the threshold for the hold.
    Finger side(0.0f, 0.1f);
    side.Follow(kLaw, kFar, kUp, kDt, 0.0f);  // lands with no drag: the up axis
    ASSERT_TRUE(ThrustLaw::TurnsForward(side.Follow(kLaw, kFar, kUp, kDt, 0.0f).touch.drag.x));
    const glm::vec3 lift(0.0f, 30.0f, 0.0f);
    ASSERT_FALSE(ThrustLaw::TurnsForward(kLaw.Closest(lift, kUp, kDt, 0.0f).touch.drag.x));
    int forward = 0;
    while (forward < 100 && ThrustLaw::TurnsForward(side.Follow(kLaw, lift, kUp, kDt, 0.0f).touch.drag.x)) ++forward;
    EXPECT_EQ(forward, 4) << "five steps of 0.02 s from the crossing";
}

}  // namespace
