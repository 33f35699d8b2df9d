/*
 * Checks the object tree: how placement passes from parent to child, how components are looked up,
 * and how long references stay valid. Each test builds a small tree in the fixture's world and
 * compares positions or the addresses of the components found. Destroying an object takes effect
 * at the end of the frame and destroying a component at once, so the reference tests step the
 * world only where that matters. The spawning test joins these parts, placing copies of a template
 * and looking inside them.
 */
#include "WorldFixture.h"

#include <glm/gtc/epsilon.hpp>

using namespace engine;

namespace {

struct Marker : Component {};
struct Other : Component {};
struct Special : Marker {};
// A class whose component part does not start at its address.
struct Mixin {
    virtual ~Mixin() = default;
    int value = 7;
};
// Mixin comes first, so the Marker part lies at an offset inside the object. A lookup that
// returned the component's address without adjusting it would read the wrong memory for value.
struct Mixed : Mixin, Marker {};

using Hierarchy = testing_support::WorldFixture;

// Allows 1e-4 per axis, as rotations through sines and quaternions do not give exact floats.
void ExpectNear(glm::vec3 a, glm::vec3 b) {
    EXPECT_TRUE(glm::all(glm::epsilonEqual(a, b, 1e-4f)))
        << a.x << "," << a.y << "," << a.z << " vs " << b.x << "," << b.y << "," << b.z;
}

TEST_F(Hierarchy, WorldPlacementComposesThroughParents) {
    auto& parent = Object("p");
    parent.transform().SetPosition({10, 0, 0});
    parent.transform().SetEulerAngles({0, 90, 0});
    parent.transform().SetLocalScale({2, 2, 2});
    auto& child = world->CreateObject("c", &parent);
    child.transform().SetLocalPosition({0, 0, 1});
    // The child's local z of 1 is doubled by the scale, then the turn of 90 degrees about y swings
    // it onto x: 10 + 2 = 12.
    ExpectNear(child.transform().position(), {12, 0, 0});
    ExpectNear(child.transform().forward(), {1, 0, 0});
    child.transform().SetPosition({10, 5, 0});
    // Setting a world position runs the same chain backwards. The offset from the parent is (0, 5,
    // 0), the turn about y leaves it alone, and dividing by the scale of 2 gives 2.5.
    ExpectNear(child.transform().localPosition(), {0, 2.5f, 0});
}

TEST_F(Hierarchy, EulerAnglesRoundTrip) {
    // Many angle triples describe one rotation, so the values must come back in the same form: 350
    // has to return as 350, not as -10.
    for (glm::vec3 e : {glm::vec3(10, 20, 30), glm::vec3(350, 0, 0), glm::vec3(0, 270, 45), glm::vec3(80, 10, 300)}) {
        ExpectNear(EulerFromQuat(QuatFromEuler(e)), e);
    }
}

TEST_F(Hierarchy, ReparentKeepsOrResetsWorldPlacement) {
    auto& a = Object("a");
    a.transform().SetPosition({5, 0, 0});
    auto& b = Object("b");
    b.transform().SetPosition({1, 1, 1});
    // With true the world position is kept and the local one is recomputed.
    b.transform().SetParent(&a.transform(), true);
    ExpectNear(b.transform().position(), {1, 1, 1});
    auto& c = Object("c");
    c.transform().SetPosition({1, 1, 1});
    // With false the old position is reused as the local one, so c moves by the parent's 5 along
    // x.
    c.transform().SetParent(&a.transform(), false);
    ExpectNear(c.transform().position(), {6, 1, 1});
}

TEST_F(Hierarchy, LookAtPointsForwardAtTarget) {
    auto& a = Object();
    a.transform().SetPosition({1, 2, 3});
    a.transform().LookAt({1, 2, 10});
    ExpectNear(a.transform().forward(), {0, 0, 1});
    a.transform().LookAt({4, 6, 3});
    // The direction is (3, 4, 0) with length 5, which normalizes to (0.6, 0.8, 0).
    ExpectNear(a.transform().forward(), {0.6f, 0.8f, 0});
}

TEST_F(Hierarchy, ComponentLookupOnSelfParentsAndChildren) {
    auto& root = Object("root");
    auto& mid = world->CreateObject("mid", &root);
    auto& leaf = world->CreateObject("leaf", &mid);
    auto& m = root.AddComponent<Marker>();
    auto& o = leaf.AddComponent<Other>();
    EXPECT_EQ(leaf.GetComponentInParent<Marker>(), &m);
    EXPECT_EQ(root.GetComponentInChildren<Other>(), &o);
    EXPECT_EQ(root.Find("mid/leaf"), &leaf);
    EXPECT_EQ(root.Find("mid/none"), nullptr);
    // Turning off mid hides the leaf below it as well, although the leaf itself was not switched
    // off. Passing true searches inactive objects too.
    mid.SetActive(false);
    EXPECT_EQ(root.GetComponentInChildren<Other>(), nullptr);
    EXPECT_EQ(root.GetComponentInChildren<Other>(true), &o);
}

TEST_F(Hierarchy, ComponentLookupFindsTheClassAndItsDerivedClasses) {
    auto& a = Object("a");
    auto& other = a.AddComponent<Other>();
    auto& special = a.AddComponent<Special>();
    auto& mixed = a.AddComponent<Mixed>();
    auto& b = Object("b");
    auto& plain = b.AddComponent<Marker>();
    // Asked twice: the second answer comes from what the first one learnt.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(a.GetComponent<Marker>(), &special);
        EXPECT_EQ(a.GetComponent<Other>(), &other);
        EXPECT_EQ(a.GetComponent<Mixed>(), &mixed);
        EXPECT_EQ(a.GetComponent<Mixed>()->value, 7);
        // Several matches are listed in the order they were added, and GetComponent returns the
        // first of them. Both Special and Mixed count as Marker.
        EXPECT_EQ(a.GetComponents<Marker>(), (std::vector<Marker*>{&special, &mixed}));
        EXPECT_EQ(a.GetComponents<Component>().size(), 3u);
        EXPECT_EQ(b.GetComponent<Marker>(), &plain);
        EXPECT_EQ(b.GetComponent<Special>(), nullptr);
        EXPECT_EQ(b.GetComponent<Other>(), nullptr);
        EXPECT_EQ(world->FindObjectsOfType<Marker>(), (std::vector<Marker*>{&special, &mixed, &plain}));
    }
    world->Destroy(&special);
    // The lookups above have already been answered with special, so a remembered answer must not
    // outlive the component. The next match takes its place in the same frame.
    EXPECT_EQ(a.GetComponent<Marker>(), &mixed);
}

TEST_F(Hierarchy, RefsReadMissingOnceDestroyed) {
    auto& a = Object("a");
    auto& child = world->CreateObject("child", &a);
    Ref<GameObject> refA(&a), refChild(&child);
    Ref<Marker> refMarker(&child.AddComponent<Marker>());
    world->Destroy(&a);
    EXPECT_TRUE(refA && refChild && refMarker);  // deferred to the end of the frame
    world->Step(0.02f);
    EXPECT_FALSE(refA);
    EXPECT_FALSE(refChild);
    EXPECT_FALSE(refMarker);

    auto& b = Object("b");
    Ref<Marker> refB(&b.AddComponent<Marker>());
    // Unlike an object, a component is gone at once, with no step in between.
    world->Destroy(refB.get());
    EXPECT_FALSE(refB);
    EXPECT_EQ(b.GetComponent<Marker>(), nullptr);
}

// What a record keeps to tell whether a reference field was written without asking the target.
TEST_F(Hierarchy, ASameHandleIsOneTargetThroughOneTokenAliveOrNot) {
    auto& a = Object("a");
    Marker& m = a.AddComponent<Marker>();
    Marker& n = a.AddComponent<Marker>();
    // The handles cover a copy, a second one made from the same pointer, another target of the
    // same type, and two ways of having no target.
    Ref<Marker> ref(&m), copy = ref, again(&m), other(&n), none, alsoNone(nullptr);
    EXPECT_TRUE(ref.SameHandle(copy));
    EXPECT_TRUE(ref.SameHandle(again));
    EXPECT_FALSE(ref.SameHandle(other));
    EXPECT_FALSE(ref.SameHandle(none));
    EXPECT_TRUE(none.SameHandle(alsoNone));
    world->Destroy(&m);
    EXPECT_FALSE(ref);
    EXPECT_TRUE(ref.SameHandle(copy));   // gone, but still that one handle
    EXPECT_FALSE(ref.SameHandle(none));  // a missing target is not no target
}

TEST_F(Hierarchy, DelayedDestroyWaitsForGameTime) {
    Ref<GameObject> a(&Object("a"));
    world->Destroy(a.get(), 1.0f);
    // 49 frames of 0.02 s reach 0.98 s, just short of the delay; the 50th reaches 1.0 s.
    Frames(49, 0.02f);
    EXPECT_TRUE(a);
    Frames(1, 0.02f);
    EXPECT_FALSE(a);
}

TEST_F(Hierarchy, SpawnedTemplateKeepsItsLocalPlacementAndRunsCreatedCallbacks) {
    struct Counting : Component {
        int awake = 0;
        void Awake() override { ++awake; }
    };
    auto tmpl = MakeTemplate("Crate", [](GameObject& root) {
        root.transform().SetLocalPosition({0, 1, 0});
        root.AddComponent<Counting>();
        root.world().CreateObject("Lid", &root).transform().SetLocalPosition({0, 0.5f, 0});
    });
    auto& parent = Object("parent");
    parent.transform().SetPosition({3, 0, 0});
    auto& copy = world->Instantiate(*tmpl, &parent);
    EXPECT_EQ(copy.name(), "Crate");
    EXPECT_EQ(copy.GetComponent<Counting>()->awake, 1);
    // The template's local (0, 1, 0) is kept under the parent at x = 3, and the lid adds its own
    // 0.5 on top of that.
    ExpectNear(copy.transform().position(), {3, 1, 0});
    ExpectNear(copy.Find("Lid")->transform().position(), {3, 1.5f, 0});
    // This overload takes a placement that replaces the template's own, so the height of 1 is
    // gone. The quaternion lists w first, which makes it the identity.
    auto& placed = world->Instantiate(*tmpl, {0, 0, 9}, glm::quat(1, 0, 0, 0));
    ExpectNear(placed.transform().position(), {0, 0, 9});
}

TEST_F(Hierarchy, FindObjectOfTypeSeesOnlyActiveEnabled) {
    auto& a = Object("a");
    auto& m = a.AddComponent<Marker>();
    EXPECT_EQ(world->FindObjectOfType<Marker>(), &m);
    m.SetEnabled(false);
    EXPECT_EQ(world->FindObjectOfType<Marker>(), nullptr);
}

}  // namespace
