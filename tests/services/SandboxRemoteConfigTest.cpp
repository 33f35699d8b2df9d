/*
 * Checks the sandbox remote configuration, in which values pass through two steps: a fetch obtains
 * them and an activation makes them readable. Fetches follow a script and finish after a simulated
 * delay, and the service keeps information about the latest one. Failed fetches must leave the
 * active values as they were. The last test covers how a value's text is read as a number or a
 * truth value.
 */
#include "SandboxFixture.h"

using services::FetchOutcome;
using services::LastFetchStatus;
using services::Outcome;

namespace {

class SandboxRemoteConfigTest : public testing_support::SandboxFixture {
protected:
    // Installs the same three values for each test, so that just the fetch script varies.
    services::SandboxRemoteConfig& Config(std::vector<Outcome> fetch) {
        services::SandboxConfig config;
        config.remoteConfig.values = {{"Interstitial_Interval", "30"}, {"Device_Settings", "{}"}, {"flag", "true"}};
        config.remoteConfig.fetch = services::OutcomeSequence(std::move(fetch));
        return Install(config).remoteConfig();
    }
};

TEST_F(SandboxRemoteConfigTest, ValuesBecomeActiveOnlyAfterASuccessfulFetchIsActivated) {
    auto& rc = Config({Outcome::Ok()});
    EXPECT_TRUE(rc.AllValues().empty());
    auto fetch = rc.Fetch(0.0);
    RunFor(1.1);
    ASSERT_TRUE(fetch.ready());
    EXPECT_EQ(fetch.value(), FetchOutcome::Completed);
    EXPECT_EQ(rc.Info().lastFetchStatus, LastFetchStatus::Success);
    // A successful fetch alone must not change what the game reads; that waits for Activate.
    EXPECT_TRUE(rc.AllValues().empty());
    auto activated = rc.Activate();
    // The values are readable straight after the call, although the returned result becomes ready
    // a frame later.
    auto values = rc.AllValues();
    ASSERT_EQ(values.size(), 3u);
    // The configured order is kept: sorted by name, Device_Settings would come first.
    EXPECT_EQ(values[0].first, "Interstitial_Interval");
    EXPECT_EQ(values[0].second.AsNumber(), 30.0);
    EXPECT_TRUE(rc.Value("flag").AsBool());
    EXPECT_FALSE(activated.ready());
    Frames(1);
    ASSERT_TRUE(activated.ready());
    EXPECT_TRUE(activated.value());
}

TEST_F(SandboxRemoteConfigTest, FailedFetchesSayWhyAndKeepTheActiveValues) {
    auto& rc = Config({Outcome{"throttled", {}}, Outcome{"faulted", {}}, Outcome{"cancelled", {}}});
    // Taken before the fetch, so the end of throttling must lie at least an hour after this
    // moment.
    const auto fetchStart = sandbox->clock().UtcNow();
    auto throttled = rc.Fetch(0.0);
    RunFor(1.1);
    // Throttling has no fetch outcome of its own: the fetch reads as Faulted, and only the failure
    // reason tells it from an ordinary error.
    EXPECT_EQ(throttled.value(), FetchOutcome::Faulted);
    auto info = rc.Info();
    EXPECT_EQ(info.lastFetchStatus, LastFetchStatus::Failure);
    EXPECT_EQ(info.failureReason, services::FetchFailureReason::Throttled);
    EXPECT_GE(info.throttledEnd - fetchStart, std::chrono::seconds(3600));

    // The sandbox still runs this fetch during the throttled hour and takes the next scripted
    // outcome.
    auto faulted = rc.Fetch(0.0);
    RunFor(1.1);
    EXPECT_EQ(faulted.value(), FetchOutcome::Faulted);
    EXPECT_EQ(rc.Info().failureReason, services::FetchFailureReason::Error);
    auto cancelled = rc.Fetch(0.0);
    RunFor(1.1);
    EXPECT_EQ(cancelled.value(), FetchOutcome::Cancelled);
    EXPECT_TRUE(rc.AllValues().empty());
}

TEST_F(SandboxRemoteConfigTest, AFetchThatEndsWhileAnotherIsOutReadsPending) {
    auto& rc = Config({Outcome::Ok()});
    auto first = rc.Fetch(0.0);
    RunFor(0.5);
    // Starts half a second after the first, so it is still out when the first ends. The callback
    // must then see Pending, not the first fetch's success.
    rc.Fetch(0.0);
    std::optional<LastFetchStatus> seen;
    first.Then([&](const FetchOutcome&) { seen = rc.Info().lastFetchStatus; });
    RunFor(0.6);
    EXPECT_EQ(seen, LastFetchStatus::Pending);
    RunFor(0.5);
    EXPECT_EQ(rc.Info().lastFetchStatus, LastFetchStatus::Success);
}

TEST(RemoteValue, ReadsNumbersAndTruthValuesFromText) {
    EXPECT_EQ(services::RemoteValue("12.9").AsNumber(), 12.9);
    EXPECT_EQ(services::RemoteValue(" -3.7 ").AsNumber(), -3.7);
    EXPECT_EQ(services::RemoteValue("abc").AsNumber(), 0.0);
    // The whole text must be a number: trailing letters give 0, not 12, while surrounding spaces
    // are accepted.
    EXPECT_EQ(services::RemoteValue("12abc").AsNumber(), 0.0);
    EXPECT_TRUE(services::RemoteValue("True").AsBool());
    EXPECT_TRUE(services::RemoteValue("1").AsBool());
    EXPECT_FALSE(services::RemoteValue("false").AsBool());
    EXPECT_FALSE(services::RemoteValue("").AsBool());
}

}  // namespace
