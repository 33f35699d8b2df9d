/*
 * Checks that transforms give the same world position, rotation and scale, bit for bit, as a plain
 * walk over the local values of their parents. The Walk functions are the reference and use
 * nothing but local values, so they cannot pick up a stale world value. A table of changes is
 * applied to a small hierarchy whose values have already been read, once to compare values and
 * once to compare version counters. The remaining tests aim at unturned parents, signed zeros,
 * overflow, and a placer that is reused while its parents change.
 */
#include "WorldFixture.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <functional>
#include <limits>
#include <map>

using namespace engine;

namespace {

// World values worked out from the local ones by walking the parents, every time: what a
// transform must answer, to the bit, however it keeps its world values between writes.
glm::vec3 WalkOut(const Transform& t, glm::vec3 p) {
    // Scale comes first, then the turn, then the offset, and only then the parent's level. The
    // grouping matters as well as the order, because float rounding differs between equivalent
    // formulas and the tests compare bits.
    p = t.localRotation() * (t.localScale() * p) + t.localPosition();
    return t.parent() ? WalkOut(*t.parent(), p) : p;
}
glm::vec3 WalkIn(const Transform& t, glm::vec3 world) {
    // The recursion runs to the root before anything is undone, so levels are removed from the
    // outside in, and each level undoes offset, turn and scale in the reverse order of WalkOut.
    glm::vec3 p = t.parent() ? WalkIn(*t.parent(), world) : world;
    p = glm::inverse(t.localRotation()) * (p - t.localPosition());
    // A zero scale has no inverse; the component becomes 0 instead of an infinity or NaN. The
    // "scaled to zero" change brings such a scale into the hierarchy.
    auto safeDiv = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
    return {safeDiv(p.x, t.localScale().x), safeDiv(p.y, t.localScale().y), safeDiv(p.z, t.localScale().z)};
}
glm::vec3 WalkPosition(const Transform& t) {
    // The walk starts at the parent because a transform's own turn and scale do not move its own
    // origin.
    return t.parent() ? WalkOut(*t.parent(), t.localPosition()) : t.localPosition();
}
glm::quat WalkRotation(const Transform& t) {
    return t.parent() ? WalkRotation(*t.parent()) * t.localRotation() : t.localRotation();
}
// Scales are multiplied component by component and turns between the levels are ignored, so under
// a turned parent this is not the exact shape in the world.
glm::vec3 WalkScale(const Transform& t) { return t.parent() ? WalkScale(*t.parent()) * t.localScale() : t.localScale(); }

// Comparing bits tells -0.0 from 0.0, which == treats as equal, and lets two NaNs with the same
// bits match, which == never does. T must be trivially copyable with a size that is a multiple of
// 4, since the array is sized by that division: a vec3 gives three words, a quaternion four.
template <class T>
std::array<uint32_t, sizeof(T) / 4> Bits(const T& v) {
    std::array<uint32_t, sizeof(T) / 4> out;
    std::memcpy(out.data(), &v, sizeof(T));
    return out;
}

void ExpectWalked(const Transform& t) {
    SCOPED_TRACE(t.gameObject().name());
    EXPECT_EQ(Bits(t.position()), Bits(WalkPosition(t)));
    EXPECT_EQ(Bits(t.rotation()), Bits(WalkRotation(t)));
    EXPECT_EQ(Bits(t.lossyScale()), Bits(WalkScale(t)));
}

constexpr float kInf = std::numeric_limits<float>::infinity();

// root > mid > leaf > tip, and a second root beside them; all values read once before each change,
// so whatever a transform keeps from the last read is there to go stale.
struct Placement : testing_support::WorldFixture {
    // The table tests call this again for each change, so the pointers are reassigned and refer to
    // the newest hierarchy.
    void SetUp() override {
        WorldFixture::SetUp();
        root = &Object("root");
        mid = &world->CreateObject("mid", root);
        leaf = &world->CreateObject("leaf", mid);
        tip = &world->CreateObject("tip", leaf);
        other = &Object("other");
        root->transform().SetLocalPosition({10, -2, 0.5f});
        mid->transform().SetLocalEulerAngles({0, 90, 0});
        mid->transform().SetLocalScale({2, 2, 2});
        leaf->transform().SetLocalPosition({0, 0, 1});
        tip->transform().SetLocalPosition({0.25f, -0.0f, 3});
        other->transform().SetLocalPosition({-4, 1, 7});
        other->transform().SetLocalEulerAngles({30, 0, 10});
    }
    std::vector<GameObject*> all() const { return {root, mid, leaf, tip, other}; }
    // The results are dropped on purpose: the reads are there to make each transform work out its
    // world values before a change or a second check.
    void ReadAll() {
        for (GameObject* o : all()) {
            o->transform().position();
            o->transform().rotation();
            o->transform().lossyScale();
        }
    }
    GameObject *root, *mid, *leaf, *tip, *other;
};

// One row of the table: a change to make on a freshly built and fully read hierarchy. The names in
// moved must match the object names given in SetUp, since they are compared as text.
struct Change {
    const char* name;
    std::function<void(Placement&)> apply;
    std::vector<const char*> moved;  // the objects whose version must change; the others' must not
};

const std::vector<Change>& Changes() {
    // Built once and shared by both table tests. The lambdas capture nothing and take the fixture
    // as an argument, so they keep working after SetUp has rebuilt the objects.
    static const std::vector<Change> changes = {
        {"grandparent moved", [](Placement& s) { s.root->transform().SetPosition({1, 2, 3}); },
         {"root", "mid", "leaf", "tip"}},
        {"parent turned", [](Placement& s) { s.mid->transform().SetLocalEulerAngles({45, 10, 0}); },
         {"mid", "leaf", "tip"}},
        {"grandparent scaled", [](Placement& s) { s.root->transform().SetLocalScale({1, 3, 0.5f}); },
         {"root", "mid", "leaf", "tip"}},
        {"scaled to zero", [](Placement& s) { s.mid->transform().SetLocalScale({0, 1, 1}); }, {"mid", "leaf", "tip"}},
        {"leaf placed in the world", [](Placement& s) { s.leaf->transform().SetPositionAndRotation({5, 5, 5}, {0.5f, 0.5f, 0.5f, 0.5f}); },
         {"leaf", "tip"}},
        {"leaf moved to the other root, keeping its place",
         [](Placement& s) { s.leaf->transform().SetParent(&s.other->transform(), true); }, {"leaf", "tip"}},
        {"leaf moved to the other root, keeping its local values",
         [](Placement& s) { s.leaf->transform().SetParent(&s.other->transform(), false); }, {"leaf", "tip"}},
        {"mid made a root", [](Placement& s) { s.mid->transform().SetParent(nullptr, false); }, {"mid", "leaf", "tip"}},
        {"root deactivated and activated",
         [](Placement& s) {
             // The placement ends as it began, so the list of moved objects is empty and no
             // version may change.
             s.root->SetActive(false);
             s.root->SetActive(true);
         },
         {}},
        {"mid destroyed: it stands alone", [](Placement& s) { s.mid->world().DestroyImmediate(s.mid); },
         {"mid", "leaf", "tip"}},
        {"tip read, then its grandparent moved twice",
         [](Placement& s) {
             s.leaf->transform().SetLocalPosition({1, 1, 1});
             // This read brings the tip up to date between two writes. The first move of mid must
             // make it stale again, and the second arrives with no read in between, when the
             // descendants are already stale.
             s.tip->transform().position();
             s.mid->transform().SetLocalPosition({0, 4, 0});
             s.mid->transform().SetLocalPosition({0, 5, 0});
         },
         {"mid", "leaf", "tip"}},
        {"leaf's turn read while its place is out of date, then the leaf turned",
         [](Placement& s) {
             s.leaf->transform().SetLocalPosition({1, 1, 1});
             // Only the rotation is asked for, so a transform that refreshes its values separately
             // still has an old position when the turn below arrives.
             s.tip->transform().rotation();
             s.leaf->transform().SetLocalEulerAngles({0, 0, 30});
         },
         {"leaf", "tip"}},
        {"the other root written", [](Placement& s) { s.other->transform().SetLocalPosition({0, 0, 0}); }, {"other"}},
    };
    return changes;
}

TEST_F(Placement, WorldValuesMatchTheWalkFromLocalValuesAfterEveryKindOfChange) {
    for (const Change& change : Changes()) {
        SCOPED_TRACE(change.name);
        SetUp();
        ReadAll();
        change.apply(*this);
        // Objects are checked from the root down, straight after the change, so stale values would
        // show here; the second round after ReadAll checks the values as they are answered on a
        // repeated read.
        for (GameObject* o : all()) ExpectWalked(o->transform());
        ReadAll();
        for (GameObject* o : all()) ExpectWalked(o->transform());
    }
}

TEST_F(Placement, VersionChangesExactlyForTheWrittenTransformAndItsDescendants) {
    for (const Change& change : Changes()) {
        SCOPED_TRACE(change.name);
        SetUp();
        ReadAll();
        std::map<std::string, uint64_t> before;
        for (GameObject* o : all()) before[o->name()] = o->transform().version();
        change.apply(*this);
        for (GameObject* o : all()) {
            bool moved = std::find_if(change.moved.begin(), change.moved.end(), [&](const char* n) {
                             return o->name() == n;
                         }) != change.moved.end();
            // This fails both for a listed object whose version stood still and for an unlisted
            // one whose version changed. How far the number moves does not matter, so a change
            // made of several writes is fine.
            EXPECT_EQ(o->transform().version() != before[o->name()], moved) << o->name();
        }
        // Reading changes nothing.
        for (GameObject* o : all()) before[o->name()] = o->transform().version();
        ReadAll();
        for (GameObject* o : all()) EXPECT_EQ(o->transform().version(), before[o->name()]) << o->name();
    }
}

// Unturned, unscaled levels take a shorter way through points; signed zeros and infinities are
// where a shortcut would show.
TEST_F(Placement, PointsThroughUnturnedLevelsKeepSignedZerosAndInfinities) {
    // A chain of three levels with no turn or scale, so each point passes through up to three
    // plain offsets.
    auto& a = Object("a");
    auto& b = world->CreateObject("b", &a);
    auto& c = world->CreateObject("c", &b);
    // 3e38 is close to the largest float, about 3.4e38, so adding two such values overflows to
    // infinity while opposite signs cancel. Negative zeros test signs: -0.0 + 0.0 is 0.0, so
    // leaving out an addition of zero can be seen in the bits.
    for (glm::vec3 offset : {glm::vec3(0.0f), glm::vec3(-0.0f, 0.0f, -0.0f), glm::vec3(3, -0.0f, 1e38f),
                             glm::vec3(3e38f, 1.0f, 2.0f)}) {
        a.transform().SetLocalPosition(offset);
        c.transform().SetLocalPosition(offset);
        b.transform().SetLocalPosition({0.0f, offset.y, 2.0f});
        // This equals the identity turn under == but not bit for bit, because of its negative
        // zeros.
        b.transform().SetLocalRotation(glm::quat(1.0f, -0.0f, 0.0f, -0.0f));
        for (glm::vec3 p : {glm::vec3(-0.0f, 0.0f, 1.0f), glm::vec3(-0.0f, -0.0f, -0.0f), glm::vec3(kInf, 1.0f, -kInf),
                            glm::vec3(3e38f, -3e38f, 1.0f), glm::vec3(-3e38f, 3e38f, 1.0f), glm::vec3(0.5f, -0.25f, 8.0f)}) {
            SCOPED_TRACE(testing::Message() << "offset " << offset.x << "," << offset.y << "," << offset.z
                                            << " point " << p.x << "," << p.y << "," << p.z);
            for (GameObject* o : {&a, &b, &c}) {
                // The full walk rotates even by the identity, and zero times infinity is NaN, so
                // an answer that merely adds the offsets would differ for the infinite points.
                EXPECT_EQ(Bits(o->transform().TransformPoint(p)), Bits(WalkOut(o->transform(), p))) << o->name();
                EXPECT_EQ(Bits(o->transform().InverseTransformPoint(p)), Bits(WalkIn(o->transform(), p))) << o->name();
            }
            c.transform().SetPosition(p);
            // A local position is the world point taken back through the parent, hence the walk
            // starts from b and not from c.
            EXPECT_EQ(Bits(c.transform().localPosition()), Bits(WalkIn(b.transform(), p)));
            ExpectWalked(c.transform());
        }
    }
}

TEST_F(Placement, WorldRotationUnderAnUnturnedParentIsTheWalkedOne) {
    auto& parent = Object("parent");
    auto& child = world->CreateObject("child", &parent);
    for (glm::quat q : {glm::quat(0.5f, 0.5f, 0.5f, 0.5f), glm::quat(0.6f, 0.0f, 0.8f, 0.0f),
                        glm::quat(0.6f, -0.0f, -0.8f, 0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f),
                        glm::quat(-0.0f, 0.0f, 1.0f, 0.0f)}) {
        SCOPED_TRACE(testing::Message() << q.w << "," << q.x << "," << q.y << "," << q.z);
        child.transform().SetRotation(q);
        // The normalising stays even though the parent is unturned: 0.6 and 0.8 are not exact in
        // float, so it can alter the last bits, and storing q as given could differ.
        glm::quat expected = glm::normalize(glm::inverse(WalkRotation(parent.transform())) * q);
        EXPECT_EQ(Bits(child.transform().localRotation()), Bits(expected));
        ExpectWalked(child.transform());
    }
}

// A placer keeps what it found out about a parent; every change to the parent or above it between
// two places must reach it. Its children are placed beside twins set one by one.
TEST_F(Placement, APlacerPlacesAsSetPositionAndRotationWhileTheParentsChange) {
    auto& top = Object("top");
    auto& under = world->CreateObject("under", &top);
    GameObject* placed[] = {&world->CreateObject("placed", &under), &world->CreateObject("placed on top", &top)};
    // Each twin has the same parent as the placed object with the same index: 0 is under "under",
    // 1 directly under "top".
    GameObject* set[] = {&world->CreateObject("set", &under), &world->CreateObject("set on top", &top)};
    top.transform().SetLocalPosition({1, -2, 3});
    under.transform().SetLocalPosition({0.5f, 0, -0.25f});
    // The changes add up, so their order matters: the parent's turn is undone before the
    // grandparent is scaled, and the last entry clears the scale and offset of the top but leaves
    // the parent's offset.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"as built", [] {}},
        {"parent shifted", [&] { under.transform().SetLocalPosition({-0.0f, 4, 1e38f}); }},
        {"grandparent shifted far", [&] { top.transform().SetLocalPosition({3e38f, 0, 0}); }},
        {"parent turned", [&] { under.transform().SetLocalEulerAngles({0, 30, 0}); }},
        {"parent turned back", [&] { under.transform().SetLocalRotation(glm::quat(1, 0, 0, 0)); }},
        {"grandparent scaled", [&] { top.transform().SetLocalScale({2, 1, 1}); }},
        {"grandparent back at the origin", [&] {
             top.transform().SetLocalScale({1, 1, 1});
             top.transform().SetLocalPosition({0, 0, 0});
         }},
    };
    const glm::vec3 points[] = {{0.5f, -0.25f, 8.0f}, {-0.0f, 0.0f, 1.0f}, {kInf, 1.0f, -kInf}, {-3e38f, 3e38f, 1.0f}};
    const glm::quat turns[] = {{0.5f, 0.5f, 0.5f, 0.5f}, {0.6f, -0.0f, -0.8f, 0.0f}, {1, 0, 0, 0}, {0.6f, 0.8f, 0, 0}};
    // A single placer serves the whole test, so whatever it has kept from one parent or state is
    // there to be wrong in the next.
    Transform::Placer placer;
    auto placeAll = [&](int i, const char* name) {
        for (glm::vec3 p : points)
            for (glm::quat q : turns) {
                SCOPED_TRACE(testing::Message() << name << ", " << placed[i]->name() << " at " << p.x << "," << p.y
                                                << "," << p.z << " turned " << q.w << "," << q.x << "," << q.y << ","
                                                << q.z);
                uint64_t before = placed[i]->transform().version();
                placer.Place(placed[i]->transform(), p, q);
                set[i]->transform().SetPositionAndRotation(p, q);
                // Twins share a parent, so equal local values mean equal places in the world.
                EXPECT_EQ(Bits(placed[i]->transform().localPosition()), Bits(set[i]->transform().localPosition()));
                EXPECT_EQ(Bits(placed[i]->transform().localRotation()), Bits(set[i]->transform().localRotation()));
                EXPECT_NE(placed[i]->transform().version(), before);
                ExpectWalked(placed[i]->transform());
            }
    };
    for (const auto& [name, change] : changes) {
        placeAll(0, "before");  // the placer knows the parent as it was
        change();
        placeAll(0, name);
        // The placer switches to the other parent here and back again at the start of the next
        // round, where the first parent is unchanged until change() runs.
        placeAll(1, name);  // another parent
    }
}
}  // namespace
