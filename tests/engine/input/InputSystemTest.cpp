/*
 * Drives the input system through a test world: events are fed, frames are run, and the results
 * are compared. Fed events wait in a queue until the next frame, which updates the polled touch
 * and key state, tells raw observers and raises the actions of live players. Listener turns the
 * action callbacks into text lines in a log the fixture owns, so tests can compare both content
 * and order. Clearing that log between steps separates one frame's callbacks from the next.
 */
#include "WorldFixture.h"
#include "engine/input/InputSystem.h"
#include "engine/input/PlayerInput.h"
#include "LogCapture.h"

#include <cmath>
#include <sstream>

using namespace engine;

namespace {

// There is no default label, so compilers can warn when a phase is added; a value outside the enum
// falls through to "?".
const char* PhaseName(InputActionPhase p) {
    switch (p) {
    case InputActionPhase::Started:
        return "started";
    case InputActionPhase::Performed:
        return "performed";
    case InputActionPhase::Canceled:
        return "canceled";
    case InputActionPhase::Waiting:
        return "waiting";
    }
    return "?";
}

// Writes every callback as "Action phase value", the way the game's handlers see them.
struct Listener : Component {
    // Points to the fixture's list, not owned. It must be set before the first callback, as the
    // handlers use it unchecked.
    std::vector<std::string>* log = nullptr;
    // Subscribes to the actions that exist at this moment, so the PlayerInput must already be on
    // the object with its actions added.
    void Awake() override {
        auto& input = *GetComponent<PlayerInput>();
        for (auto& action : input.actions())
            action->triggered.AddListener([this](const CallbackContext& c) {
                std::ostringstream line;
                line << c.actionName() << " " << PhaseName(c.phase()) << " ";
                if (c.action().isFloat())
                    line << c.ReadValue<float>();
                else
                    line << c.ReadValue<glm::vec2>().x << "," << c.ReadValue<glm::vec2>().y;
                log->push_back(line.str());
            });
    }
};

class InputSystemTest : public testing_support::WorldFixture {
protected:
    // Adds the touch actions before the Listener, which needs them when it wakes. Players made in
    // one test share the same calls list.
    PlayerInput& Player(const std::string& name = "player") {
        PlayerInput* p = nullptr;
        world->Build([&] {
            auto& o = Object(name);
            p = &o.AddComponent<PlayerInput>();
            p->AddTouchActions();
            o.AddComponent<Listener>().log = &calls;
        });
        return *p;
    }
    InputSystem& input() { return world->System<InputSystem>(); }

    std::vector<std::string> calls;
};

TEST_F(InputSystemTest, TouchesReachActionsAtTheNextFrameInFeedingOrder) {
    Player();
    Frames(1);
    input().FeedTouch(TouchPhase::Press, 100, 200);
    input().FeedTouch(TouchPhase::Move, 130, 180);
    EXPECT_TRUE(calls.empty()) << "nothing is delivered between frames";
    Frames(1);
    // An action reports started then performed on its first value, and just performed on later
    // ones. The delta stays silent on the press and first speaks on the move: (130, 180) - (100,
    // 200) is (30, -20).
    EXPECT_EQ(calls, (std::vector<std::string>{
                         "TouchPress started 1",
                         "TouchPress performed 1",
                         "TouchPositionFirst started 100,200",
                         "TouchPositionFirst performed 100,200",
                         "TouchPosition started 100,200",
                         "TouchPosition performed 100,200",
                         "TouchPosition performed 130,180",
                         "TouchDelta started 30,-20",
                         "TouchDelta performed 30,-20",
                     }));
    calls.clear();
    input().FeedTouch(TouchPhase::Move, 130, 180);  // no change: nothing to say
    input().FeedTouch(TouchPhase::Move, 140, 180);
    input().FeedTouch(TouchPhase::Release, 140, 180);
    Frames(1);
    // The actions cancel in the order in which they started. Positions keep their last value,
    // while press and delta go back to zero.
    EXPECT_EQ(calls, (std::vector<std::string>{
                         "TouchPosition performed 140,180",
                         "TouchDelta performed 10,0",
                         "TouchPress canceled 0",
                         "TouchPositionFirst canceled 100,200",
                         "TouchPosition canceled 140,180",
                         "TouchDelta canceled 0,0",
                     }));
    EXPECT_EQ(input().pendingEvents(), 0u);
}

TEST_F(InputSystemTest, CallbackContextCarriesTheFramesGameTime) {
    auto& p = Player();
    double seen = -1.0;
    p.FindAction(PlayerInput::kTouchPress)->performed.AddListener([&](const CallbackContext& c) { seen = c.time(); });
    Frames(3, 0.5f);
    input().FeedTouch(TouchPhase::Press, 1, 1);
    Frames(1, 0.5f);
    // Three frames of 0.5 s pass before the press is fed and a fourth delivers it, so 2.0 is the
    // delivering frame's time; 1.5 would be the time of feeding.
    EXPECT_DOUBLE_EQ(seen, 2.0);
    EXPECT_EQ(p.FindAction(PlayerInput::kTouchPress)->ReadValue<float>(), 1.0f);
    EXPECT_EQ(p.FindAction("Missing"), nullptr);
}

TEST_F(InputSystemTest, DisabledOrInactivePlayerInputReceivesNothing) {
    auto& disabled = Player("disabled");
    auto& inactive = Player("inactive");
    auto& live = Player("live");
    // Two separate ways to silence a player: turning off the component, and deactivating the
    // object it sits on.
    disabled.SetEnabled(false);
    inactive.gameObject().SetActive(false);
    std::vector<std::string> liveCalls;
    live.FindAction(PlayerInput::kTouchPress)->triggered.AddListener([&](const CallbackContext& c) {
        liveCalls.push_back(PhaseName(c.phase()));
    });
    calls.clear();
    input().FeedTouch(TouchPhase::Press, 5, 5);
    Frames(1);
    EXPECT_EQ(liveCalls, (std::vector<std::string>{"started", "performed"}));
    // Three actions with started and performed each make 6; the delta has nothing to say without a
    // move.
    EXPECT_EQ(calls.size(), 6u) << "only the live player's press, start and position spoke";

    // Enabled again mid-touch: the release of a touch it never saw begin means nothing to it.
    disabled.SetEnabled(true);
    calls.clear();
    input().FeedTouch(TouchPhase::Release, 5, 5);
    Frames(1);
    EXPECT_EQ(calls.size(), 3u) << "cancels of the live player only";
    input().FeedTouch(TouchPhase::Press, 6, 6);
    calls.clear();
    Frames(1);
    // Two players with 6 callbacks each. The one enabled mid-touch joins in again from a fresh
    // press.
    EXPECT_EQ(calls.size(), 12u) << "both hear the next touch";
}

TEST_F(InputSystemTest, HandlerThatDisablesItsPlayerStopsTheRestOfTheEvent) {
    auto& p = Player();
    // Disabling happens inside the performed callback, so the system must check the player again
    // before raising the next action, not just once per event.
    p.FindAction(PlayerInput::kTouchPress)->performed.AddListener([&](const CallbackContext&) { p.SetEnabled(false); });
    calls.clear();
    input().FeedTouch(TouchPhase::Press, 5, 5);
    input().FeedTouch(TouchPhase::Move, 9, 9);
    Frames(1);
    // The raise in progress finishes; the start position, position and the move never arrive.
    EXPECT_EQ(calls, (std::vector<std::string>{"TouchPress started 1", "TouchPress performed 1"}));
}

TEST_F(InputSystemTest, KeyDownIsTrueOnlyInTheFrameItWentDown) {
    // Key names are matched without regard to case: fed as "Space", asked for as "space" and
    // "SPACE".
    input().FeedKey("Space", true);
    EXPECT_FALSE(input().GetKey("space"));
    Frames(1);
    EXPECT_TRUE(input().GetKeyDown("space"));
    EXPECT_TRUE(input().GetKey("SPACE"));
    Frames(1);
    EXPECT_FALSE(input().GetKeyDown("space"));
    EXPECT_TRUE(input().GetKey("space"));
    input().FeedKey("space", true);  // a repeat of a held key is not a new press
    Frames(1);
    EXPECT_FALSE(input().GetKeyDown("space"));
    input().FeedKey("space", false);
    Frames(1);
    EXPECT_TRUE(input().GetKeyUp("space"));
    EXPECT_FALSE(input().GetKey("space"));

    // A tap shorter than a frame still counts as a press in the next frame.
    input().FeedKey("space", true);
    input().FeedKey("space", false);
    Frames(1);
    EXPECT_TRUE(input().GetKeyDown("space"));
    // Press and release arrive in the same frame, so the key counts as pressed in it although it
    // is no longer held.
    EXPECT_FALSE(input().GetKey("space"));
    Frames(1);
    EXPECT_FALSE(input().GetKeyDown("space"));
}

TEST_F(InputSystemTest, TouchStateIsPolledPerFrame) {
    input().FeedTouch(TouchPhase::Press, 10, 10);
    input().FeedTouch(TouchPhase::Move, 15, 10);
    input().FeedTouch(TouchPhase::Move, 20, 12);
    Frames(1);
    const auto& t = input().touch();
    EXPECT_TRUE(t.pressed && t.pressedThisFrame);
    EXPECT_EQ(t.startPosition, glm::vec2(10, 10));
    EXPECT_EQ(t.position, glm::vec2(20, 12));
    // The delta adds up the frame's moves: (5, 0) + (5, 2) is (10, 2), not just the last step.
    EXPECT_EQ(t.delta, glm::vec2(10, 2));
    Frames(1);
    EXPECT_FALSE(input().touch().pressedThisFrame);
    // Without new events the delta falls back to zero rather than repeating the last movement.
    EXPECT_EQ(input().touch().delta, glm::vec2(0, 0));
}

TEST_F(InputSystemTest, BadEventsAreRefusedWithALogLine) {
    engine::test::LogCapture log;
    struct Case {
        TouchPhase phase;
        float x;
        const char* why;
    };
    for (Case c :
         {Case{TouchPhase::Move, 1, "no touch is down"}, Case{TouchPhase::Release, 1, "no touch is down"},
          Case{TouchPhase::Press, NAN, "is not a number"}, Case{TouchPhase::Press, INFINITY, "is not a number"}}) {
        // Cleared per case, so the check below proves that a refusal logs exactly one line.
        log.entries.clear();
        EXPECT_FALSE(input().FeedTouch(c.phase, c.x, 0));
        ASSERT_EQ(log.entries.size(), 1u);
        EXPECT_NE(log.entries[0].text.find(c.why), std::string::npos) << log.entries[0].text;
    }
    EXPECT_TRUE(input().FeedTouch(TouchPhase::Press, 1, 1));
    // The first press is still queued, so the refusal must be judged by the events fed so far and
    // not by the state of the last frame.
    EXPECT_FALSE(input().FeedTouch(TouchPhase::Press, 1, 1)) << "a second finger-down without a release";
    EXPECT_FALSE(input().FeedKey("", true));
    // Just the first press counts: refused events do not enter the queue.
    EXPECT_EQ(input().pendingEvents(), 1u);

    EXPECT_EQ(input().screenWidth(), 540);
    EXPECT_EQ(input().screenHeight(), 960);
    EXPECT_FALSE(input().SetScreenSize(0, 960));
    EXPECT_TRUE(input().SetScreenSize(1080, 1920));
    EXPECT_EQ(input().screenWidth(), 1080);
}

TEST_F(InputSystemTest, ObserversSeeRawEventsAtDispatchAndFeedingDuringItWaits) {
    std::vector<std::string> seen;
    int id = input().AddObserver([&](const InputEvent& e) {
        if (e.kind == InputEvent::Kind::Key) {
            seen.push_back("key " + e.key);
        } else {
            seen.push_back("touch " + std::to_string(static_cast<int>(e.touchPhase)) + " " +
                           std::to_string(static_cast<int>(e.position.x)));
            // Feeding from inside an observer must not extend the dispatch in progress, or a
            // handler that keeps feeding could hold the frame forever.
            if (e.touchPhase == TouchPhase::Press) input().FeedTouch(TouchPhase::Release, 3, 3);
        }
    });
    input().FeedTouch(TouchPhase::Press, 7, 7);
    input().FeedKey("A", true);
    EXPECT_TRUE(seen.empty());
    Frames(1);
    // The line holds the phase as a number and x; the key fed as "A" reaches the observer in lower
    // case.
    EXPECT_EQ(seen, (std::vector<std::string>{"touch 0 7", "key a"}));
    Frames(1);
    EXPECT_EQ(seen.back(), "touch 2 3") << "fed while dispatching: delivered the frame after";
    input().RemoveObserver(id);
    input().FeedKey("b", true);
    Frames(1);
    // Still the press, the key and the release: after removal, "b" adds nothing.
    EXPECT_EQ(seen.size(), 3u);
}

}  // namespace
