/*
 * Pins down the trace as text: the exact JSON of a line, its two clocks and frame number, the
 * masking of secrets, and the end of recording on detach. The fixture's line sink collects
 * everything in lines, which the tests compare whole, search, or parse back. Since the first test
 * expects exactly three lines after three calls, installing the sandbox and stepping plain frames
 * must add none.
 */
#include "SandboxFixture.h"
#include "engine/core/Log.h"
#include "services/BuildSettings.h"

namespace {

using TraceTest = testing_support::SandboxFixture;

TEST_F(TraceTest, OneCompactLinePerCallWithTheClocksAndFrame) {
    Install();
    Frames(2);
    sandbox->vibration().VibratePeek();
    sandbox->analytics().LogEvent("Levels", {{"LevelStarted", int64_t{3}}, {"ratio", 0.5}, {"mode", std::string("x")}});
    sandbox->gameAnalytics().AddProgressionEvent(services::ProgressionStatus::Completed, "Levels", "12");
    ASSERT_EQ(lines.size(), 3u);
    // Two frames of 1/60 s give 0.033333, printed with six decimals, and an empty argument list is
    // still written as {}.
    EXPECT_EQ(lines[0], R"({"t":0.033333,"rt":0.033333,"frame":2,"service":"vibration","name":"peek","args":{}})");
    EXPECT_EQ(lines[1], R"({"t":0.033333,"rt":0.033333,"frame":2,"service":"analytics","name":"logEvent",)"
                        R"("args":{"event":"Levels","params":{"LevelStarted":3,"ratio":0.5,"mode":"x"}}})");
    EXPECT_EQ(lines[2], R"({"t":0.033333,"rt":0.033333,"frame":2,"service":"game_analytics","name":"progression",)"
                        R"("args":{"state":"Completed","environment":"Levels","stage":"12"}})");
}

TEST_F(TraceTest, GameTimeAndRealTimeGoApartWhenTheGameIsFrozen) {
    Install();
    Frames(6);
    // A time scale of zero stops game time only. Six frames before it give t = 0.1; six more bring
    // rt to 0.2 and the frame count to 12, while t stays put.
    world->SetTimeScale(0.0f);
    Frames(6);
    sandbox->vibration().Vibrate();
    auto j = engine::Json::parse(lines.back());
    EXPECT_DOUBLE_EQ(j["t"].get<double>(), 0.1);
    EXPECT_DOUBLE_EQ(j["rt"].get<double>(), 0.2);
    EXPECT_EQ(j["frame"], 12);
}

TEST_F(TraceTest, LogLinesKeepTheirMarkupAndSceneLoadsAreRecorded) {
    Install();
    world->SetBuildList({{"Consent", [](engine::World&) {}}, {"MainMenu", [](engine::World&) {}}});
    engine::Log::Warning("<color=green>ready</color>");
    world->LoadScene(1);
    // The load is looked for after one frame, and anywhere in the trace, since other lines may
    // surround it.
    Frames(1);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_NE(lines[0].find(R"("service":"log","name":"warning","args":{"message":"<color=green>ready</color>"})"),
              std::string::npos)
        << lines[0];
    bool loaded = false;
    for (const auto& l : lines)
        loaded |=
            l.find(R"("service":"scene","name":"loaded","args":{"index":1,"name":"MainMenu"})") != std::string::npos;
    EXPECT_TRUE(loaded);
}

TEST_F(TraceTest, SecretsNeverAppearInTheClear) {
    auto settings = services::BuildSettings::Load(services::BuildSettings::DefaultFile());
    ASSERT_TRUE(settings) << settings.error();
    // Secrets are registered before Install so that masking covers whatever the services write
    // from then on.
    for (const auto& s : settings->Secrets()) trace->AddSecret(s);
    auto& s = Install();

    s.adMediation().Start(settings->mediationAppKey);
    s.mobileAds().SetRequestConfiguration({settings->consentTestDevices});
    s.mobileAds().LoadAppOpen(settings->appOpenAdUnits.tier2, [](const services::AppOpenLoadResult&) {});
    services::ConsentRequest request;
    request.testDeviceHashedIds = settings->consentTestDevices;
    s.consent().RequestInfoUpdate(request, [](const std::optional<services::ServiceError>&) {});
    // The kit's own log lines may name an ad unit; the trace masks it there too.
    engine::Log::Info("Failed to load AOA tier 1 - id: " + settings->appOpenAdUnits.tier1 + ". Reason: No fill");
    // Puts one secret in a parameter's name and another in its value, as both end up in the line.
    s.analytics().LogEvent("probe", {{settings->mediationAppKey, std::string(settings->appOpenAdUnits.tier3)}});
    RunFor(2.0);

    // Guards the loop below, which would pass on an empty trace.
    ASSERT_GT(lines.size(), 8u);
    for (const auto& line : lines)
        for (const auto& secret : settings->Secrets()) EXPECT_EQ(line.find(secret), std::string::npos) << line;
    // The masked form must appear too, which shows the ad unit was recorded and masked rather than
    // dropped.
    bool sawMaskedUnit = false;
    for (const auto& line : lines)
        sawMaskedUnit |= line.find(services::MaskSecret(settings->appOpenAdUnits.tier2)) != std::string::npos;
    EXPECT_TRUE(sawMaskedUnit);
}

TEST_F(TraceTest, NothingIsRecordedAfterDetach) {
    Install();
    // The fixture's TearDown detaches again, so Detach has to bear a second call.
    trace->Detach();
    sandbox->vibration().Vibrate();
    engine::Log::Info("after");
    EXPECT_TRUE(lines.empty());
}

}  // namespace
