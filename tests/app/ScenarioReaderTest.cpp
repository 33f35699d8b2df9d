/*
 * Checks how a scenario's JSON text becomes a Scenario and which message a wrong text gives. Read
 * passes the text to a ScenarioReader built from the fixture's step registry and build settings;
 * the result is either a filled scenario or an error that starts with the path of the offending
 * key. The first tests follow good values into the sandbox configuration, the large table covers
 * the refusals, and the last test adds a step kind of its own. Nothing is played here: the tests
 * end at the parsed data.
 */
#include "app/headless/ScenarioReader.h"

#include <gtest/gtest.h>

namespace {

// The ad units have to differ from one another, because scripts name them by tier and the tests
// look up the unit that each tier was turned into.
services::BuildSettings Build() {
    services::BuildSettings b;
    b.mediationAppKey = "0a1b2c3d4";
    b.appOpenAdUnits = {"ca-app-pub-0000000000000000/1111111111", "ca-app-pub-0000000000000000/2222222222",
                        "ca-app-pub-0000000000000000/3333333333"};
    return b;
}

class ScenarioReaderTest : public ::testing::Test {
protected:
    // A new reader is built for every call, so a step kind that a test adds to the registry is
    // known to the next Read.
    engine::Result<app::Scenario> Read(const std::string& text) {
        return app::ScenarioReader(steps, build).ReadText(text);
    }
    // Holds the step kinds the reader accepts after "do". A test may extend it, and since each
    // test has its own fixture object, the addition does not reach other tests.
    app::StepRegistry steps = app::StepRegistry::WithBuiltIns();
    services::BuildSettings build = Build();
};

TEST_F(ScenarioReaderTest, ReadsAFullScenario) {
    // Mixes every form a step's time can take, "at", "after" and neither, and sets each top-level
    // section once.
    auto s = Read(R"({
        "version": 1, "seed": 9, "frameTime": 0.02, "maxSeconds": 300,
        "device": {"os": "Android OS 9.0", "systemMemoryMB": 2048, "battery": 0.15, "orientation": "landscapeLeft",
                   "clockStart": "2025-01-01T08:00:00+01:00", "installedPackages": []},
        "network": "carrier",
        "prefs": {"levelNo": 4, "FirstOpenDate": "2025-01-01 08:00:00"},
        "services": {
            "interstitial": {"load": ["fail:No Fill", "ok"], "show": ["ok"], "viewSeconds": 5},
            "rewarded": {"available": true, "show": ["reward", "noReward", "rewardAfterClose", "fail:Timeout"]},
            "appOpen": {"load": {"tier1": ["fail:No fill"], "tier2": ["ok"]}, "paidMicros": 4000},
            "mobileAds": {"initialize": ["none"], "adapters": {"a": "ready", "b": "notReady"}},
            "remoteConfig": {"values": {"n": 30, "b": true, "doc": {"x": [1]}, "s": "text"}, "fetch": ["throttled"]}
        },
        "steps": [{"at": 5, "do": "app", "state": "background"}, {"after": 2.5, "do": "network", "state": "none"},
                  {"do": "wait"}, {"at": 20, "do": "quit"}]
    })");
    // The checks below dereference the result, so the test must stop here if reading failed.
    ASSERT_TRUE(s) << s.error();
    EXPECT_EQ(s->seed, 9u);
    EXPECT_DOUBLE_EQ(s->frameTime, 0.02);
    EXPECT_EQ(s->maxSeconds, 300.0);
    EXPECT_EQ(s->sandbox.device.systemMemoryMB, 2048);
    EXPECT_EQ(s->sandbox.device.orientation, services::ScreenOrientation::LandscapeLeft);
    // The offset +01:00 is kept as minutes, 1 * 60 = 60.
    EXPECT_EQ(s->sandbox.clockStart.utcOffsetMinutes, 60);
    // An empty array is a real answer, "no packages installed", and has to replace whatever list
    // the configuration holds by default.
    EXPECT_TRUE(s->sandbox.installedPackages.empty());
    EXPECT_EQ(s->sandbox.network.initial, services::Reachability::ViaCarrierData);
    ASSERT_EQ(s->prefs.size(), 2u);
    // The type in the JSON decides the type of the preference: the number 4 is held as an int.
    // std::get throws if the variant holds something else.
    EXPECT_EQ(std::get<int>(s->prefs[0].second), 4);
    EXPECT_EQ(s->sandbox.adMediation.interstitial.load.outcomes().size(), 2u);
    // The outcomes keep the order of the script, so index 2 is the third entry.
    EXPECT_EQ(s->sandbox.adMediation.rewarded.show.outcomes()[2].kind, "rewardAfterClose");
    // Tiers are resolved to the build's ad units.
    auto& load = s->sandbox.mobileAds.appOpen.load;
    // The map is keyed by the ad unit and not by the word "tier2", so a lookup needs the same
    // build settings the reader was given.
    ASSERT_EQ(load.count(build.appOpenAdUnits.tier2), 1u);
    // "fail:No fill" is split at the colon; the message keeps only what follows it.
    EXPECT_EQ(load.at(build.appOpenAdUnits.tier1).outcomes()[0].message, "No fill");
    // A tier the script does not name gets no entry, so that it can be told apart from one with a
    // scripted outcome.
    EXPECT_EQ(load.count(build.appOpenAdUnits.tier3), 0u);
    EXPECT_EQ(s->sandbox.mobileAds.adapters.size(), 2u);
    // Remote values are all stored as text: 30 becomes "30", true becomes "true", an object
    // becomes compact JSON, and a string loses its quotes. They stay in the order of the file, n,
    // b, doc, s, and are not sorted by name.
    const auto& values = s->sandbox.remoteConfig.values;
    ASSERT_EQ(values.size(), 4u);
    EXPECT_EQ(values[0].second, "30");
    EXPECT_EQ(values[1].second, "true");
    EXPECT_EQ(values[2].second, R"({"x":[1]})");
    EXPECT_EQ(values[3].second, "text");
    ASSERT_EQ(s->steps.size(), 4u);
    // Times are resolved to seconds from the start while reading: 5 + 2.5 = 7.5. The wait has no
    // time and takes the previous step's 7.5, and "at": 20 is used as it stands.
    EXPECT_DOUBLE_EQ(s->steps[1].at, 7.5);
    EXPECT_DOUBLE_EQ(s->steps[2].at, 7.5);
    EXPECT_DOUBLE_EQ(s->steps[3].at, 20.0);
}

// The keys of each sandbox script come from that script's own field list.
TEST_F(ScenarioReaderTest, EveryScriptReadsItsOwnKeys) {
    // Gives each service script values that are easy to tell apart, so a key stored in the wrong
    // field shows up as a mismatch. The fractions, such as 0.25 and 360.5, are exact in binary,
    // which is why plain equality works below.
    auto s = Read(R"({"version": 1, "services": {
        "consent": {"update": ["obtained"], "load": ["failNoError"], "latency": 2, "formSeconds": 4},
        "analytics": {"dependencyStatus": "unavailableUpdating", "latency": 3},
        "push": {"token": "t", "tokenAt": -1, "messages": [{"at": 5, "from": "studio", "data": {"k": [1]}}]},
        "gameAnalytics": {"initialized": "never"},
        "review": {"request": ["fail:busy"], "launchSeconds": 9},
        "memory": {"readingsMB": [1.5, 2], "youngFraction": 0.25, "sliceNanoseconds": 7},
        "mediation": {"initLatency": 2, "pluginVersion": "", "screenWidth": 360.5},
        "banner": {"load": ["fail:No Fill"], "network": "house", "revenue": 0.25},
        "mobileAds": {"initialize": ["noAdapterMap"], "initLatency": 1.5, "adapters": {}},
        "appOpen": {"load": {"tier3": ["ok"], "other": ["fail:No fill"]}, "currency": "EUR",
                    "precision": "Estimated", "adapterClassName": "House Adapter"}}})");
    ASSERT_TRUE(s) << s.error();
    const services::SandboxConfig& c = s->sandbox;
    EXPECT_EQ(c.consent.update.outcomes()[0].kind, "obtained");
    EXPECT_EQ(c.consent.load.outcomes()[0].kind, "failNoError");
    EXPECT_EQ(c.consent.formSeconds, 4.0);
    EXPECT_EQ(c.analytics.dependencyStatus, services::DependencyStatus::UnavailableUpdating);
    EXPECT_EQ(c.analytics.latency, 3.0);
    // A negative time is accepted for the token, although a negative latency is refused elsewhere.
    EXPECT_EQ(c.push.tokenAt, -1.0);
    ASSERT_EQ(c.push.messages.size(), 1u);
    EXPECT_EQ(c.push.messages[0].at, 5.0);
    EXPECT_EQ(c.push.messages[0].message.from, "studio");
    // The message data is written as an object in the scenario but handed on as compact JSON text.
    EXPECT_EQ(c.push.messages[0].message.data, R"({"k":[1]})");
    EXPECT_EQ(c.gameAnalytics.initialized, services::SandboxGameAnalytics::Readiness::Never);
    // For a failing outcome the text after "fail:" is what the service will report, here "busy".
    EXPECT_EQ(c.review.request.outcomes()[0].message, "busy");
    EXPECT_EQ(c.review.launchSeconds, 9.0);
    EXPECT_EQ(c.memory.readingsMB, (std::vector<double>{1.5, 2.0}));
    EXPECT_EQ(c.memory.youngFraction, 0.25);
    EXPECT_EQ(c.memory.sliceNanoseconds, 7u);
    EXPECT_EQ(c.adMediation.initLatency, 2.0);
    // An empty version is allowed here, while an empty token or network name is an error; the rule
    // belongs to each field.
    EXPECT_EQ(c.adMediation.pluginVersion, "");
    EXPECT_EQ(c.adMediation.screenWidth, 360.5f);
    EXPECT_EQ(c.adMediation.banner.load.outcomes()[0].message, "No Fill");
    EXPECT_EQ(c.adMediation.banner.impression.network, "house");
    EXPECT_EQ(c.adMediation.banner.impression.instanceName, "Bidding");  // left as it was
    EXPECT_EQ(c.adMediation.banner.impression.revenue, 0.25);
    // "noAdapterMap" is an outcome of its own and is not the same as the empty "adapters" object
    // checked next, which is a map without entries.
    EXPECT_EQ(c.mobileAds.initialize.outcomes()[0].kind, "noAdapterMap");
    EXPECT_TRUE(c.mobileAds.adapters.empty());
    const auto& appOpen = c.mobileAds.appOpen;
    // Two keys were given, but only tier3 lands in the map. "other" is no ad unit and goes to
    // otherLoad, so the size is 1.
    ASSERT_EQ(appOpen.load.size(), 1u);
    EXPECT_EQ(appOpen.load.count(build.appOpenAdUnits.tier3), 1u);
    EXPECT_EQ(appOpen.otherLoad.outcomes()[0].message, "No fill");
    EXPECT_EQ(appOpen.currencyCode, "EUR");
    EXPECT_EQ(appOpen.precision, services::AdValuePrecision::Estimated);
    EXPECT_EQ(appOpen.adapterClassName, "House Adapter");
}

TEST_F(ScenarioReaderTest, TheShippedExamplesRead) {
    // Reads the scenarios that ship with the game, so that a renamed key or a tightened rule
    // cannot break them unnoticed. They are only parsed here and not played.
    for (const char* name : {"smoke", "first_launch", "no_fill", "offline"}) {
        // The path starts at the source folder fixed at build time, so the test does not depend on
        // the directory it is started from.
        auto path = std::filesystem::path(SKYWORM_SOURCE_DIR) / "content" / "scenarios" / (std::string(name) + ".json");
        auto read = app::ScenarioReader(steps, build).ReadFile(path);
        // EXPECT lets the loop go on, so one broken file does not hide the others.
        EXPECT_TRUE(read) << read.error();
    }
}

// Each case holds one mistake and the start of the message it must give. A message begins with the
// path to the key, using dots for objects and [n] for array positions counted from 0, followed by
// a colon and what was expected. Writers of scenarios find their mistake by that path, so a change
// to its form has to be made in the reader and in this table together.
TEST_F(ScenarioReaderTest, RejectsWithOneLineNamingThePath) {
    struct Case {
        // The scenario text. Apart from the cases about the document or the version itself, it
        // carries "version": 1, because a missing version would be reported as its own error.
        const char* json;
        // The beginning of the expected error, not all of it: a case may stop before a long list
        // of choices or before the quoted value.
        const char* message;
    };
    // Several cases sit just beyond a limit: 16777217 is one more than the largest memory size,
    // and 4294967296 is 2 to the power of 32, too big for a 32-bit preference. Others test
    // position and order: in ["ok", "fial"] the second entry is wrong, so the path ends in
    // load[1], and a step at 4 s after one at 5 s is blamed on steps[1]. Names and choices are
    // case-sensitive, which is why "Portrait", "Ready" and "Available" are refused.
    const Case cases[] = {
        {R"([1])", "document: expected an object"},
        {R"({"seed": 1})", "version: missing (expected 1)"},
        {R"({"version": 2})", "version: expected 1, got 2"},
        {R"({"version": 1, "sede": 1})", "sede: unknown key"},
        {R"({"version": 1, "seed": -1})", "seed: expected a whole number from 0"},
        {R"({"version": 1, "seed": "7"})", "seed: expected a whole number, got \"7\""},
        {R"({"version": 1, "frameTime": 0})", "frameTime: expected a number from 0.001 to 0.5, got 0"},
        {R"({"version": 1, "network": "lte"})",
         "network: expected one of \"wifi\", \"carrier\", \"none\", got \"lte\""},
        {R"({"version": 1, "device": {"battery": 1.5}})", "device.battery: expected a number from 0.0 to 1.0"},
        {R"({"version": 1, "device": {"ram": 1}})",
         "device.ram: unknown key (expected one of: os, model, systemMemoryMB, graphicsMemoryMB, battery, "
         "orientation, productName, clockStart, installedPackages)"},
        {R"({"version": 1, "device": {"systemMemoryMB": 1.5}})", "device.systemMemoryMB: expected a whole number"},
        {R"({"version": 1, "device": {"graphicsMemoryMB": 16777217}})",
         "device.graphicsMemoryMB: expected a whole number from 0 to 16777216"},
        {R"({"version": 1, "device": {"model": 7}})", "device.model: expected a string, got 7"},
        {R"({"version": 1, "device": {"clockStart": "yesterday"}})", "device.clockStart: expected a date and time"},
        {R"({"version": 1, "prefs": {"levelNo": 1.5}})", "prefs.levelNo: expected a whole number (32-bit) or a string"},
        {R"({"version": 1, "prefs": {"big": 4294967296}})", "prefs.big: expected a whole number (32-bit)"},
        {R"({"version": 1, "services": {"interstitial": {"load": ["ok", "fial"]}}})",
         "services.interstitial.load[1]: expected one of \"ok\", \"fail:<message>\", got \"fial\""},
        {R"({"version": 1, "services": {"interstitial": {"load": []}}})",
         "services.interstitial.load: expected a non-empty array of outcomes"},
        {R"({"version": 1, "services": {"rewarded": {"show": ["ok"]}}})",
         "services.rewarded.show[0]: expected one of \"reward\""},
        {R"({"version": 1, "services": {"rewarded": {"available": "yes"}}})",
         "services.rewarded.available: expected true or false"},
        {R"({"version": 1, "services": {"appOpen": {"load": {"tier4": ["ok"]}}}})",
         "services.appOpen.load.tier4: unknown key (expected one of: tier1, tier2, tier3, other)"},
        {R"({"version": 1, "services": {"interstitial": {"latency": -1}}})",
         "services.interstitial.latency: expected a number"},
        {R"({"version": 1, "services": {"remoteConfig": {"fetch": ["fail:x"]}}})",
         "services.remoteConfig.fetch[0]: expected one of \"ok\", \"faulted\", \"throttled\", \"cancelled\", got "
         "\"fail:x\""},
        {R"({"version": 1, "services": {"ads": {}}})", "services.ads: unknown key"},
        // Each sandbox script's own field list.
        {R"({"version": 1, "services": {"consent": {"update": ["maybe"]}}})",
         "services.consent.update[0]: expected one of \"required\", \"notRequired\""},
        {R"({"version": 1, "services": {"analytics": {"dependencyStatus": "Available"}}})",
         "services.analytics.dependencyStatus: expected one of \"available\", \"unavailableDisabled\""},
        {R"({"version": 1, "services": {"gameAnalytics": {"initialized": "later"}}})",
         "services.gameAnalytics.initialized: expected one of \"onStart\", \"always\", \"never\""},
        {R"({"version": 1, "services": {"push": {"messages": [{"from": "x"}]}}})",
         "services.push.messages[0].at: missing (expected seconds)"},
        {R"({"version": 1, "services": {"push": {"messages": [{"at": 1, "form": "x"}]}}})",
         "services.push.messages[0].form: unknown key"},
        {R"({"version": 1, "services": {"push": {"token": ""}}})", "services.push.token: expected a non-empty string"},
        {R"({"version": 1, "services": {"memory": {"readingsMB": [1, -2]}}})",
         "services.memory.readingsMB[1]: expected a number from 0.0 to 1000000.0, got -2"},
        {R"({"version": 1, "services": {"review": {"latency": 1e9}}})", "services.review.latency: expected a number"},
        {R"({"version": 1, "services": {"remoteConfig": {"values": []}}})",
         "services.remoteConfig.values: expected an object"},
        {R"({"version": 1, "device": {"orientation": "Portrait"}})",
         "device.orientation: expected one of \"portrait\", \"portraitUpsideDown\""},
        {R"({"version": 1, "services": {"mobileAds": {"adapters": {"a": "Ready"}}}})",
         "services.mobileAds.adapters.a: expected one of \"ready\", \"notReady\""},
        {R"({"version": 1, "services": {"mobileAds": {"adapters": ["a"]}}})",
         "services.mobileAds.adapters: expected an object, got an array"},
        {R"({"version": 1, "services": {"mobileAds": {"initialize": ["fail:x"]}}})",
         "services.mobileAds.initialize[0]: expected one of \"ok\", \"noAdapterMap\", \"none\", got"},
        {R"({"version": 1, "services": {"mediation": {"pluginVersion": 8}}})",
         "services.mediation.pluginVersion: expected a string, got 8"},
        {R"({"version": 1, "services": {"mediation": {"screenWidth": 0}}})",
         "services.mediation.screenWidth: expected a number from 1.0 to 10000.0, got 0"},
        {R"({"version": 1, "services": {"banner": {"network": ""}}})",
         "services.banner.network: expected a non-empty string"},
        {R"({"version": 1, "services": {"banner": {"show": ["ok"]}}})",
         "services.banner.show: unknown key (expected one of: load, latency, network, instanceName, revenue)"},
        {R"({"version": 1, "services": {"appOpen": {"load": []}}})",
         "services.appOpen.load: expected an object, got an array"},
        {R"({"version": 1, "services": {"appOpen": {"load": {"tier2": ["reward"]}}}})",
         "services.appOpen.load.tier2[0]: expected one of \"ok\", \"fail:<message>\""},
        {R"({"version": 1, "services": {"appOpen": {"paidMicros": 1.5}}})",
         "services.appOpen.paidMicros: expected a whole number, got 1.5"},
        {R"({"version": 1, "services": {"appOpen": {"precision": "precise"}}})",
         "services.appOpen.precision: expected one of \"Unknown\""},
        {R"({"version": 1, "steps": {}})", "steps: expected an array of steps"},
        {R"({"version": 1, "steps": [{"at": 1}]})", "steps[0].do: missing"},
        {R"({"version": 1, "steps": [{"at": 1, "do": "dance"}]})", "steps[0].do: expected one of \"app\""},
        {R"({"version": 1, "steps": [{"at": 1, "after": 1, "do": "wait"}]})", "steps[0].after: expected either"},
        {R"({"version": 1, "steps": [{"at": 5, "do": "wait"}, {"at": 4, "do": "wait"}]})",
         "steps[1].at: expected a time not before the previous step's (5.0)"},
        {R"({"version": 1, "steps": [{"at": 1, "do": "app"}]})", "steps[0].state: missing"},
        {R"({"version": 1, "steps": [{"at": 1, "do": "app", "state": "sleep"}]})", "steps[0].state: expected one of"},
        {R"({"version": 1, "steps": [{"at": 1, "do": "quit", "now": true}]})", "steps[0].now: unknown key"},
        {R"({"version": 1, "steps": [{"at": 1, "do": "touch", "phase": "tap", "x": 1, "y": 1}]})",
         "steps[0].phase: expected one of \"press\", \"move\", \"release\""},
        {R"({"version": 1, "steps": [{"at": 1, "do": "touch", "phase": "press", "x": 1}]})", "steps[0].y: missing"},
        {R"({"version": 1, "steps": [{"at": 1, "do": "touch", "phase": "press", "x": "1", "y": 1}]})",
         "steps[0].x: expected a number"},
        {R"({"version": 1, "steps": [{"at": 1, "do": "key", "name": "space"}]})", "steps[0].down: missing"},
        {R"({"version": 1, "steps": [{"at": 1, "do": "click", "target": ""}]})",
         "steps[0].target: expected a non-empty"},
        {R"({"version": 1,)", "not valid JSON"},
        // Control characters of the file are quoted as escapes, so the message stays one line.
        {R"("\n")", R"(document: expected an object, got "\n")"},
        {R"({"version": 1, "se\ned": 1})", R"(se\ned: unknown key)"},
        {R"({"version": 1, "steps": [{"at": 1, "do": "wa\u0001it"}]})", R"(steps[0].do: expected one of)"},
    };
    for (const auto& c : cases) {
        auto read = Read(c.json);
        // A text that is accepted has no error to look at, so the test stops here and prints the
        // case.
        ASSERT_FALSE(read) << c.json;
        const std::string& error = read.error();
        // Comparing only the beginning still pins down the path and the kind of complaint. The
        // full message is printed on failure, so the table can be corrected from the output.
        EXPECT_TRUE(error.starts_with(c.message)) << c.json << "\n  got: " << error;
        // Callers print the error as a single line, so a line break inside a key or value of the
        // file must not get through unescaped.
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

// Shows that a step kind added by a game is checked while the scenario is read, just like the
// built-in ones, and not only when the step is due.
TEST_F(ScenarioReaderTest, GameStepsCheckTheirOwnKeys) {
    // A step kind has two parts. The first checks the step's keys during reading, and its return
    // value tells the reader whether they were right; the second performs the step in a run and is
    // empty because nothing runs here.
    steps.Add("level", {[](engine::StrictObject& step) {
                            // Choice needs somewhere to store the value it recognises. The check
                            // does not use it afterwards; the action is given the step's JSON and
                            // can read the key again.
                            int result = 0;
                            return step.Choice("result", {"win", "lose"}, result);
                        },
                        [](app::HeadlessRun&, const engine::Json&) {}});
    EXPECT_TRUE(Read(R"({"version": 1, "steps": [{"at": 1, "do": "level", "result": "win"}]})"));
    auto read = Read(R"({"version": 1, "steps": [{"at": 1, "do": "level", "result": "draw"}]})");
    // Without an error there would be no message to compare, so the test ends here if "draw" is
    // accepted.
    ASSERT_FALSE(read);
    // The checker names only "result"; the "steps[0]." in front shows where in the scenario the
    // step stands, so a game's checker need not know its position.
    EXPECT_TRUE(read.error().starts_with("steps[0].result: expected one of \"win\", \"lose\"")) << read.error();
}

}  // namespace
