/*
 * Runs the session counter through simulated minutes and checks what it reports and when. Tests
 * build the world through Make, whose callback switches minute points on before the first frame,
 * then step time with Frames and RunFor. Results are read from the static notifications, from
 * currentMinutes and from the events the analytics and attribution sandboxes recorded. A point at
 * minute n is reported n × 60 + 1.5 s after the first frame, so waits are chosen to stop just
 * before or just after that moment.
 */
#include "KitFixture.h"
#include "adkit/analytics/KeshSessionAnalyticsManager.h"

namespace {

using adkit::KeshSessionAnalyticsManager;

class Session : public kit_test::KitFixture {
protected:
    static constexpr float kFrame = 0.05f;

    // The session counter beside a hub, its first frame at real time 0.
    KeshSessionAnalyticsManager& Make(std::function<void(KeshSessionAnalyticsManager&)> designer, bool withHub = true) {
        Sandbox();
        world->Build([&] {
            if (withHub) hub = &Object("hub").AddComponent<adkit::KeshAnalysisManager>();
            session = &Object("session").AddComponent<KeshSessionAnalyticsManager>();
            designer(*session);
        });
        return *session;
    }
    // Filters by prefix and keeps the order of sending, so other analytics events do not disturb
    // the comparisons.
    std::vector<std::string> SessionEvents() const {
        std::vector<std::string> out;
        for (const auto& name : EventNames())
            if (name.starts_with("Session_")) out.push_back(name);
        return out;
    }

    KeshSessionAnalyticsManager* session = nullptr;
};

TEST_F(Session, EachActivePointIsReportedOneAndAHalfSecondsAfterItsCount) {
    Make([](KeshSessionAnalyticsManager& s) {
        s.for1minutes = true;
        s.for10minutes = true;
    });
    int tenMinutes = 0;
    KeshSessionAnalyticsManager::on10minuteMethod.Subscribe(this, [&] { ++tenMinutes; });
    world->SetTimeScale(0.0f);  // counted in real time: a frozen game is still time in the app
    Frames(1, kFrame);
    // The first frame takes 0.05 s, so the one-minute report is due at 0.05 + 60 + 1.5 = 61.55 s.
    // This wait stops at 61.45 s and the next one at 61.65 s.
    RunFor(61.4, kFrame);
    EXPECT_TRUE(SessionEvents().empty());
    RunFor(0.2, kFrame);
    EXPECT_EQ(SessionEvents(), (std::vector<std::string>{"Session_1_Minutes"}));
    EXPECT_EQ(session->currentMinutes, 1);
    // Waits up to an absolute time, whatever the earlier steps added up to. The ten-minute report
    // is due at 601.55 s, between this stop and the one 0.2 s later.
    RunFor(601.45 - world->realtimeSinceStartup(), kFrame);
    EXPECT_EQ(tenMinutes, 0);
    RunFor(0.2, kFrame);
    EXPECT_EQ(tenMinutes, 1);
    EXPECT_EQ(session->currentMinutes, 10);
    const auto& inApp = sandbox->attribution().inAppEvents();
    ASSERT_EQ(inApp.size(), 2u);
    EXPECT_EQ(inApp[1].first, "SESSION");
    EXPECT_EQ(inApp[1].second, (services::AttributionParameters{{"SESSION", "Session_10_Minutes"}}));
}

TEST_F(Session, AllTwelvePointsInOrderAndTheRoutineEndsAfterTheLast) {
    Make([](KeshSessionAnalyticsManager& s) { s.SetAllThresholds(true); });
    Frames(1, kFrame);
    // The last report is due at about 2401.55 s; the remaining 8 s would expose an extra one.
    RunFor(2410.0, kFrame);
    EXPECT_EQ(SessionEvents(),
              (std::vector<std::string>{"Session_1_Minutes", "Session_2_Minutes", "Session_3_Minutes",
                                        "Session_4_Minutes", "Session_5_Minutes", "Session_10_Minutes",
                                        "Session_15_Minutes", "Session_20_Minutes", "Session_25_Minutes",
                                        "Session_30_Minutes", "Session_35_Minutes", "Session_40_Minutes"}));
    EXPECT_EQ(session->currentMinutes, 40);
    EXPECT_NEAR(Times("analytics", "logEvent").back(), kFrame + 2401.5, 1e-3)
        << "1.5 s after the count, from the first frame";
}

TEST_F(Session, WithEveryPointOffNothingHappens) {
    Make([](KeshSessionAnalyticsManager&) {});
    int fired = 0;
    KeshSessionAnalyticsManager::on1minuteMethod.Subscribe(this, [&] { ++fired; });
    Frames(1, kFrame);
    // Long enough for the points at one to five minutes, the fifth being due after 301.5 s.
    RunFor(400.0, kFrame);
    EXPECT_TRUE(SessionEvents().empty());
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(session->currentMinutes, 0);
}

TEST_F(Session, WithAnalyticsOffTheNotificationsStillFireButNothingIsSent) {
    Make([](KeshSessionAnalyticsManager& s) { s.for2minutes = true; });
    int fired = 0;
    KeshSessionAnalyticsManager::on2minuteMethod.Subscribe(this, [&] { ++fired; });
    Frames(1, kFrame);
    RunFor(1.0, kFrame);  // past the analytics start-up, which switches it on
    hub->sendAnalytics = false;
    // Ends at about 122.05 s, past the two-minute report's 121.55 s.
    RunFor(121.0, kFrame);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(session->currentMinutes, 2);
    EXPECT_TRUE(SessionEvents().empty());
    EXPECT_TRUE(sandbox->attribution().inAppEvents().empty());
}

TEST_F(Session, WithoutAHubHalfASecondInItGivesUpForGoodEvenIfOneComesLater) {
    Make([](KeshSessionAnalyticsManager& s) { s.SetAllThresholds(true); }, false);
    Frames(1, kFrame);
    RunFor(0.6, kFrame);
    EXPECT_EQ(
        Logged("KeshAnalysisManager instance is null. Make sure the instance is initialized before accessing it."), 1);
    world->Build([&] { Object("late hub").AddComponent<adkit::KeshAnalysisManager>(); });
    // A counter that had recovered would report its first minute within these 70 s.
    RunFor(70.0, kFrame);
    EXPECT_TRUE(SessionEvents().empty());
    EXPECT_EQ(session->currentMinutes, 0);
}

}  // namespace
