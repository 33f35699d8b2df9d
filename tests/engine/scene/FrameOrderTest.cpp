/*
 * Pins down when component callbacks run within a frame and in which order. Recorder components
 * append their callbacks to one global list, and the tests clear it, step the world and compare
 * the whole sequence. A counting component checks how many fixed steps a stretch of game time
 * yields. Other cases cover components that start late, wait under an inactive parent or are
 * destroyed, where a callback's place in the frame is easiest to get wrong.
 */
#include "WorldFixture.h"

#include <string>
#include <vector>

using namespace engine;

namespace {

// Shared by all recorders so that calls from different objects end up in one sequence. Tests clear
// it after their setup to leave out the Awake and OnEnable entries.
std::vector<std::string> gCalls;

// Logs each callback as the id plus a suffix, such as "a.Fixed", so one string tells both who ran
// and in which stage.
struct Recorder : Component {
    std::string id;
    explicit Recorder(std::string i) : id(std::move(i)) {}
    void Awake() override { gCalls.push_back(id + ".Awake"); }
    void OnEnable() override { gCalls.push_back(id + ".OnEnable"); }
    void Start() override { gCalls.push_back(id + ".Start"); }
    void FixedUpdate() override { gCalls.push_back(id + ".Fixed"); }
    void Update() override { gCalls.push_back(id + ".Update"); }
    void LateUpdate() override { gCalls.push_back(id + ".Late"); }
    void OnDisable() override { gCalls.push_back(id + ".OnDisable"); }
    void OnDestroy() override { gCalls.push_back(id + ".OnDestroy"); }
};

struct FixedCounter : Component {
    int fixed = 0;
    void FixedUpdate() override { ++fixed; }
};

class FrameOrder : public testing_support::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        // The list is global and would otherwise still hold the calls of the test before.
        gCalls.clear();
    }
};

TEST_F(FrameOrder, StagesRunInFrameOrderAndCreationOrder) {
    auto& a = Object("a");
    a.AddComponent<Recorder>("a");
    auto& b = Object("b");
    b.AddComponent<Recorder>("b");
    EXPECT_EQ(gCalls, (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
    gCalls.clear();
    world->Step(0.02f);
    // A frame of 0.02 s holds exactly one fixed step, so each stage shows up once per object. Each
    // stage finishes for both objects before the next begins.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"a.Start", "b.Start", "a.Fixed", "b.Fixed", "a.Update", "b.Update",
                                                "a.Late", "b.Late"}));
}

TEST_F(FrameOrder, FixedStepsPerFrameFollowGameTime) {
    struct Case {
        float frame;
        int frames;
        int expectedSteps;
    };
    // Every case adds up to one second of game time, and 50 steps in it means a fixed step of 0.02
    // s. Frames of 0.01 s step only every second time, while frames of 0.05 s need two or three
    // steps, so the remainder has to carry over between frames.
    for (Case c : {Case{0.02f, 50, 50}, Case{1.0f / 60.0f, 60, 50}, Case{0.05f, 20, 50}, Case{0.01f, 100, 50},
                   Case{1.0f / 30.0f, 30, 50}}) {
        // A new world for each case keeps leftover time from the last one out of the count.
        world.reset();
        world = std::make_unique<World>(1);
        auto& counter = world->CreateObject("c").AddComponent<FixedCounter>();
        Frames(c.frames, c.frame);
        EXPECT_EQ(counter.fixed, c.expectedSteps) << "frame time " << c.frame;
    }
}

TEST_F(FrameOrder, NoFixedStepsWhileTimeScaleIsZero) {
    auto& counter = Object().AddComponent<FixedCounter>();
    world->SetTimeScale(0.0f);
    Frames(100);
    EXPECT_EQ(counter.fixed, 0);
    EXPECT_DOUBLE_EQ(world->time(), 0.0);
    // Real time goes on at scale zero: 100 frames of the default 1/60 s make about 1.67 s.
    EXPECT_NEAR(world->realtimeSinceStartup(), 100.0 / 60.0, 1e-6);
    world->SetTimeScale(0.5f);
    Frames(100, 0.02f);
    // 100 frames of 0.02 s at half speed are one second of game time, hence 50 steps. The time
    // spent at scale zero must not be caught up.
    EXPECT_EQ(counter.fixed, 50);
}

TEST_F(FrameOrder, BuildHoldsCreatedCallbacksUntilFieldsAreSet) {
    struct Configured : Component {
        int value = 0;
        int seenInAwake = -1;
        void Awake() override { seenInAwake = value; }
    };
    Configured* c = nullptr;
    // Awake is held back until the lambda returns. Without Build it would run inside AddComponent,
    // before value is set, and see 0.
    world->Build([&] {
        c = &Object().AddComponent<Configured>();
        c->value = 7;
    });
    EXPECT_EQ(c->seenInAwake, 7);
}

TEST_F(FrameOrder, DisabledComponentStartsWhenFirstEnabledAndSkipsUpdates) {
    auto& r = Object("a").AddComponent<Recorder>("a");
    // Disabled before any frame has run, so Start is still owed and comes after the second
    // OnEnable.
    r.SetEnabled(false);
    gCalls.clear();
    Frames(2, 0.02f);
    EXPECT_TRUE(gCalls.empty());
    r.SetEnabled(true);
    world->Step(0.02f);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"a.OnEnable", "a.Start", "a.Fixed", "a.Update", "a.Late"}));
}

// The stages take a component once it has started, still in creation order: one that starts
// after components created later runs ahead of them.
TEST_F(FrameOrder, AComponentThatStartsLateRunsInItsCreationPlace) {
    auto& a = Object("a").AddComponent<Recorder>("a");
    Object("b").AddComponent<Recorder>("b");
    auto& c = Object("c").AddComponent<Recorder>("c");
    a.SetEnabled(false);
    c.SetEnabled(false);
    // Only b starts here; c starts in the next frame and a in the last. The start order b, c, a
    // thus differs from the creation order that the stages must follow.
    world->Step(0.02f);
    c.SetEnabled(true);
    world->Step(0.02f);
    gCalls.clear();
    a.SetEnabled(true);
    world->Step(0.02f);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"a.OnEnable", "a.Start", "a.Fixed", "b.Fixed", "c.Fixed", "a.Update",
                                                "b.Update", "c.Update", "a.Late", "b.Late", "c.Late"}));
}

// A component waiting under an inactive parent for frames on end starts in the first pass after
// its parent comes back: within the same frame when that happens in a fixed step, and its
// Start is followed by the frame's remaining stages.
TEST_F(FrameOrder, AComponentWaitingForFramesStartsInTheFirstPassAfterItsParentReturns) {
    struct Activator : Component {
        GameObject* target = nullptr;
        // Wakes the parent in the middle of the fixed stage. The check on activeSelf makes it act
        // only once.
        void FixedUpdate() override {
            if (target && !target->activeSelf()) target->SetActive(true);
        }
    };
    auto& parent = Object("p");
    parent.SetActive(false);
    world->CreateObject("c", &parent).AddComponent<Recorder>("c");
    Frames(3, 0.02f);
    EXPECT_TRUE(gCalls.empty());
    Object("switch").AddComponent<Activator>().target = &parent;
    world->Step(0.02f);
    // There is no "c.Fixed" because the frame's single fixed step was already running when c woke.
    // Awake appears here, not at creation, since the parent was inactive then.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"c.Awake", "c.OnEnable", "c.Start", "c.Update", "c.Late"}));
}

TEST_F(FrameOrder, DeactivatingAParentDisablesChildrenAndDestroyRunsHandlers) {
    auto& parent = Object("p");
    auto& child = world->CreateObject("c", &parent);
    child.AddComponent<Recorder>("c");
    gCalls.clear();
    parent.SetActive(false);
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_EQ(gCalls, (std::vector<std::string>{"c.OnDisable"}));
    parent.SetActive(true);
    // Destruction of an object is deferred, so the child still gets its Start and updates in the
    // step below before OnDestroy closes the list. Both objects are gone afterwards.
    world->Destroy(&parent);
    gCalls.clear();
    world->Step(0.02f);  // the Start, updates, then end-of-frame destruction
    EXPECT_EQ(gCalls.back(), "c.OnDestroy");
    EXPECT_EQ(world->objectCount(), 0u);
}

}  // namespace
