/*
 * Checks three components that change a level at run time: a portal that repaints the body joint
 * by joint, a generator that scatters spheres around a line, and a manager that fills a box with
 * obstacles. The portal tests call OnTriggerEnter by hand, advance the clock and read each joint's
 * material to see how far the wave has come. The generator tests set the component up inside
 * world->Build, run one frame and then count and measure the children. ErrorLog serves both
 * groups, to show that a failure is reported once.
 */
#include "GameFixture.h"
#include "engine/core/Log.h"
#include "engine/physics/Contact.h"
#include "engine/render/MeshRenderer.h"
#include "game/placement/MaterialChangerPortal.h"
#include "game/placement/PortalMaterials.h"
#include "game/placement/RandomLevelManager.h"
#include "game/placement/RandomSphereGenerator.h"

#include <string>
#include <vector>

namespace {

using engine::GameObject;

// Counts the error lines written while it lives.
struct ErrorLog {
    // The listener holds `this`, so the object must stay where it was made for as long as it is
    // registered.
    ErrorLog() {
        id = engine::Log::AddListener([this](std::string_view text, std::string_view, engine::LogKind kind) {
            if (kind == engine::LogKind::Error) lines.emplace_back(text);
        });
    }
    // Without this the log would go on calling a lambda whose object is gone.
    ~ErrorLog() { engine::Log::RemoveListener(id); }
    int id;
    std::vector<std::string> lines;
};

class PortalTest : public testing_support::GameFixture {
protected:
    game::MaterialChangerPortal& Portal() {
        auto& portal = Object("Portal").AddComponent<game::MaterialChangerPortal>();
        portal.material = game::PortalMaterials::Find("Gold");
        return portal;
    }
    void Pass(game::MaterialChangerPortal& portal, const char* tag = "Player_Spine") {
        engine::TriggerContact contact;
        contact.tag = tag;
        portal.OnTriggerEnter(contact);
    }
    bool Restyled(engine::Component* part) {
        // Compares with what Find returns, so it relies on Find giving the same material on each
        // call.
        return part->GetComponent<engine::Renderer>()->sharedMaterial() == game::PortalMaterials::Find("Gold");
    }
    // Covers the entries of RagdollJoints only. The main joint and the tail are not among them,
    // which is why the tests check those two separately.
    int RestyledEntries() {
        int n = 0;
        for (auto& e : Body().RagdollJoints) n += Restyled(e.Joint.get());
        return n;
    }
};

TEST_F(PortalTest, TheWaveRunsHeadToTailOneSegmentEveryFifthOfASecond) {
    StartGame();
    auto& portal = Portal();
    const int n = static_cast<int>(Body().RagdollJoints.size());
    Pass(portal);
    // The head changes inside OnTriggerEnter itself, before any step.
    EXPECT_TRUE(Restyled(Body().MainJoint.get()));
    // Checked halfway between the steps of the wave.
    const double passed = world->time();
    // Waits for a time counted from the pass, so overshoots do not add up from one wait to the
    // next. One wait can run over by at most a 0.02 s step, well short of the 0.1 s left before
    // the next change. Entry 2, for example, changes at 0.4 s and is checked at 0.5 s, before
    // entry 3 at 0.6 s.
    auto until = [&](double t) {
        while (world->time() < passed + t) world->Step(0.02f);
    };
    until(0.1);
    EXPECT_EQ(RestyledEntries(), 0);
    for (int k = 1; k <= n; ++k) {
        until(0.1 + 0.2 * k);
        EXPECT_EQ(RestyledEntries(), k);
    }
    EXPECT_FALSE(Restyled(Body().TailJoint.get()));
    until(0.1 + 0.2 * (n + 1));
    EXPECT_TRUE(Restyled(Body().TailJoint.get()));  // 0.2 x (n + 1) after the pass
}

TEST_F(PortalTest, FiresOnceAndOnlyForTheBody) {
    StartGame();
    auto& portal = Portal();
    Pass(portal, "Ground");
    Pass(portal, "Untagged");
    EXPECT_FALSE(portal.triggered());
    EXPECT_FALSE(Restyled(Body().MainJoint.get()));
    Pass(portal, "Player");
    EXPECT_TRUE(portal.triggered());
    // A second pass after the body was restyled otherwise does nothing.
    Body().MainJoint->GetComponent<engine::Renderer>()->SetSharedMaterial(game::PortalMaterials::Find("Ice"));
    Pass(portal, "Player_Spine");
    // A pass that fired would have repainted the head at once, so no step is needed to see that
    // this one did nothing.
    EXPECT_FALSE(Restyled(Body().MainJoint.get()));
}

TEST_F(PortalTest, AJointAddedDuringTheWalkStopsTheWaveWithAnErrorAndTheTailKeepsItsLook) {
    StartGame();
    auto& portal = Portal();
    ErrorLog errors;
    Pass(portal);
    // 0.3 s falls between the first entry at 0.2 s and the second at 0.4 s.
    RunFor(0.3, 0.02f);  // the first entry is done; the walk waits
    ASSERT_EQ(RestyledEntries(), 1);
    Body().AddNewJoint();
    // Time for fifteen more steps of the wave, had it gone on.
    RunFor(3.0, 0.02f);
    EXPECT_EQ(RestyledEntries(), 1);
    EXPECT_FALSE(Restyled(Body().TailJoint.get()));
    ASSERT_EQ(errors.lines.size(), 1u);
    EXPECT_NE(errors.lines[0].find("changed"), std::string::npos);
}

TEST_F(PortalTest, AChangeDuringTheFirstWaitDoesNoHarm) {
    StartGame();
    auto& portal = Portal();
    Pass(portal);
    // The first 0.2 s wait is still running, so the walk over the joints has not begun and the new
    // joint simply becomes part of it.
    Body().AddNewJoint();
    // The size is read after the joint was added. With six entries the tail is due at 0.2 x 7 =
    // 1.4 s, and the run lasts 1.45 s.
    RunFor(0.2 * static_cast<double>(Body().RagdollJoints.size() + 1) + 0.05, 0.02f);
    EXPECT_EQ(RestyledEntries(), static_cast<int>(Body().RagdollJoints.size()));
    EXPECT_TRUE(Restyled(Body().TailJoint.get()));
}

TEST(SphereGenerator, ExactlyTheMinimumDistanceIsAllowedNeverCloser) {
    const std::vector<glm::vec3> placed{{0, 0, 0}, {10, 0, 0}};
    struct Case {
        glm::vec3 candidate;
        bool accepted;
    };
    // The candidate must keep its distance from every placed point: {4, 0, 0} is 4 and 6 away and
    // passes, while {7, 0, 0} is 7 from the first but only 3 from the second and fails.
    for (Case k : {Case{{4, 0, 0}, true}, Case{{0, 3.999f, 0}, false}, Case{{6, 0, 0}, true}, Case{{7, 0, 0}, false},
                   Case{{0, 0, -4}, true}}) {
        SCOPED_TRACE(k.candidate.x);
        EXPECT_EQ(game::RandomSphereGenerator::FarEnough(placed, k.candidate), k.accepted);
    }
    EXPECT_TRUE(game::RandomSphereGenerator::FarEnough({}, {0, 0, 0}));
}

class GeneratorTest : public testing_support::WorldFixture {
protected:
    engine::TemplateRef Marker() {
        return engine::MakeTemplate("Marker", [](GameObject&) {});
    }
};

TEST_F(GeneratorTest, CopiesLieAroundTheLineAtLeastFourApart) {
    game::RandomSphereGenerator* g = nullptr;
    world->Build([&] {
        GameObject& root = Object("Spheres");
        GameObject& a = world->CreateObject("Start", &root);
        GameObject& b = world->CreateObject("End", &root);
        a.transform().SetPosition({0, 5, 0});
        b.transform().SetPosition({0, 5, 60});
        g = &root.AddComponent<game::RandomSphereGenerator>();
        g->startingPoint = &a;
        g->endingPoint = &b;
        g->radius = 3.0f;
        g->numberOfSpheres = 8;
        g->spherePrefab = Marker();
    });
    Frames(1);
    std::vector<glm::vec3> copies;
    // The Start and End objects are children of the same root, so the copies are picked out by
    // name.
    for (GameObject* c : g->gameObject().children())
        if (c->name() == "Marker") copies.push_back(c->transform().position());
    ASSERT_EQ(copies.size(), 8u);
    for (size_t i = 0; i < copies.size(); ++i) {
        const glm::vec3 p = copies[i];
        // The line runs along z at x = 0, y = 5, so this is the distance from its axis. Along z a
        // copy may lie up to one radius beyond either end: 0 - 3 to 60 + 3.
        EXPECT_LE(glm::length(glm::vec2(p.x, p.y - 5.0f)), 3.0f + 1e-4f);
        EXPECT_GE(p.z, -3.0f - 1e-4f);
        EXPECT_LE(p.z, 63.0f + 1e-4f);
        for (size_t j = 0; j < i; ++j) EXPECT_GE(glm::length(copies[j] - p), 4.0f);
    }
}

TEST_F(GeneratorTest, ALayoutWithoutRoomStopsWithAnErrorInsteadOfHanging) {
    ErrorLog errors;
    game::RandomSphereGenerator* g = nullptr;
    world->Build([&] {
        GameObject& root = Object("Spheres");
        g = &root.AddComponent<game::RandomSphereGenerator>();
        // Both ends are the same object, so the line shrinks to a point. Two places in a ball of
        // radius 1 are at most 2 apart, under the required 4, so a second copy can never fit.
        g->startingPoint = &root;
        g->endingPoint = &root;
        g->radius = 1.0f;  // a ball of radius 1 holds one copy only
        g->numberOfSpheres = 3;
        g->spherePrefab = Marker();
    });
    Frames(1);
    // The copy placed before the room ran out is kept.
    EXPECT_EQ(g->gameObject().children().size(), 1u);
    EXPECT_EQ(errors.lines.size(), 1u);
}

TEST_F(GeneratorTest, ObstaclesLandInsideTheBoxAsChildrenOfTheLevel) {
    game::RandomLevelManager* level = nullptr;
    world->Build([&] {
        level = &Object("Level").AddComponent<game::RandomLevelManager>();
        level->obstacles = {Marker(), engine::MakeTemplate("Other", [](GameObject&) {})};
        // Enough draws from the two templates for the second to turn up as well.
        level->numberOfObstacles = 40;
    });
    Frames(1);
    const auto& placed = level->gameObject().children();
    ASSERT_EQ(placed.size(), 40u);
    bool both = false;
    for (GameObject* o : placed) {
        const glm::vec3 p = o->transform().position();
        // These bounds are the manager's defaults, as the test sets only the list and the count.
        EXPECT_TRUE(p.x >= -14 && p.x <= 14 && p.y >= 0 && p.y <= 27 && p.z >= 27 && p.z <= 49);
        EXPECT_EQ(o->transform().rotation(), glm::quat(1, 0, 0, 0));
        both = both || o->name() == "Other";
    }
    EXPECT_TRUE(both);
}

TEST_F(GeneratorTest, NothingIsPlacedFromAnEmptyListOrForACountOfZero) {
    ErrorLog errors;
    game::RandomLevelManager* empty = nullptr;
    game::RandomLevelManager* none = nullptr;
    world->Build([&] {
        empty = &Object("Empty").AddComponent<game::RandomLevelManager>();
        none = &Object("None").AddComponent<game::RandomLevelManager>();
        none->obstacles = {Marker()};
        none->numberOfObstacles = 0;
    });
    Frames(1);
    EXPECT_TRUE(empty->gameObject().children().empty());
    EXPECT_TRUE(none->gameObject().children().empty());
    // One line for both managers together: one of the two cases is reported, the other passes
    // silently.
    EXPECT_EQ(errors.lines.size(), 1u);
}

}  // namespace
