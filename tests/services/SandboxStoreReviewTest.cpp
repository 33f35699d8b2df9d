/*
 * Checks the sandbox's scripted store review: a successful request yields an info object, and
 * launching with it shows a card once. Results arrive as futures, so each step runs the world
 * forward with RunFor before reading them. The order of calls and notices is then read back from
 * the trace.
 */
#include "SandboxFixture.h"

using services::Outcome;

namespace {

using SandboxStoreReviewTest = testing_support::SandboxFixture;

TEST_F(SandboxStoreReviewTest, RequestThenLaunchAsScriptedAndEachInfoWorksOnce) {
    services::SandboxConfig config;
    // The outcomes are used in order: the first request fails with this message, the second
    // succeeds.
    config.review.request = {Outcome::Fail("Play Store not found"), Outcome::Ok()};
    auto& review = Install(config).review();

    auto failed = review.RequestReviewFlow();
    RunFor(0.6);
    ASSERT_TRUE(failed.ready());
    EXPECT_FALSE(failed.value().info);
    EXPECT_EQ(failed.value().error->message, "Play Store not found");

    auto request = review.RequestReviewFlow();
    RunFor(0.6);
    ASSERT_TRUE(request.value().info);
    auto launch = review.LaunchReviewFlow(*request.value().info);
    RunFor(3.1);
    ASSERT_TRUE(launch.ready());
    EXPECT_FALSE(launch.value());
    EXPECT_EQ(review.launchesShown(), 1);

    // The info was spent by the first launch, so this one completes with an error and the shown
    // count stays at 1.
    auto again = review.LaunchReviewFlow(*request.value().info);
    RunFor(0.6);
    ASSERT_TRUE(again.ready());
    EXPECT_TRUE(again.value());
    EXPECT_EQ(review.launchesShown(), 1);
    EXPECT_EQ(Names("review"),
              (std::vector<std::string>{"requestReviewFlow", "onReviewFlowRequested", "requestReviewFlow",
                                        "onReviewFlowRequested", "launchReviewFlow", "onReviewFlowLaunched",
                                        "launchReviewFlow", "onReviewFlowLaunched"}));
}

TEST_F(SandboxStoreReviewTest, ACardTheUserAnswersStaysUntilTheyDoAndAFailedLaunchNeedsNoAnswer) {
    services::SandboxConfig config;
    config.review.userAnswers = true;
    auto& review = Install(config).review();
    auto request = review.RequestReviewFlow();
    RunFor(0.6);
    ASSERT_TRUE(request.value().info);
    auto launch = review.LaunchReviewFlow(*request.value().info);
    // Half a minute without an answer must leave the card up and the launch pending.
    RunFor(30.0);
    EXPECT_TRUE(review.cardShowing());
    EXPECT_FALSE(launch.ready());
    EXPECT_TRUE(review.AnswerByUser());
    // The first answer settled the card, so a second finds nothing to answer.
    EXPECT_FALSE(review.AnswerByUser());
    RunFor(0.05);
    ASSERT_TRUE(launch.ready());
    EXPECT_FALSE(launch.value());
    EXPECT_FALSE(review.cardShowing());
    // The used info fails at once, with no card to answer.
    auto again = review.LaunchReviewFlow(*request.value().info);
    RunFor(0.6);
    EXPECT_TRUE(again.ready());
    EXPECT_FALSE(review.cardShowing());
}

}  // namespace
