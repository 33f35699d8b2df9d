/*
 * Turns a cohort's JSON into a checked Cohort, or into a failure with an error message. ReadCohort
 * owns one error string; the readers for devices, network, behaviour and ads write to it by
 * reference and return nothing, so ReadCohort decides at the end by whether it is still empty.
 * Device blocks and remote config values are wrapped as small scenarios and judged by the
 * ScenarioReader. A block that is absent leaves the defaults in place.
 */
#include "app/headless/ScenarioReader.h"
#include "engine/core/StrictObject.h"
#include "app/simulate/Cohort.h"
#include "services/sandbox/SandboxDeviceClock.h"

namespace app::simulate {

namespace {

// Shares of a mix, by name; at least one above 0.
bool ReadShares(StrictObject& parent, std::string& error, std::string_view key,
                std::initializer_list<std::string_view> names, double* shares) {
    // An absent key returns false and leaves `shares` untouched, so the caller's defaults survive.
    // `shares` must have room for one double per name, written in the order of `names`.
    const engine::Json* v = parent.Value(key);
    if (!v || !parent.ok()) return false;
    StrictObject o(*v, parent.PathOf(key), error);
    double sum = 0;
    size_t i = 0;
    for (std::string_view name : names) {
        double share = 0;
        o.Number(name, share, 0.0, 1e9);
        shares[i++] = share;
        sum += share;
    }
    o.Finish();
    if (o.ok() && sum <= 0) o.Fail(*names.begin(), "expected at least one share above 0");
    if (!o.ok()) return false;
    // The shares in the file need not add up to 1: {"wifi": 3, "carrier": 1} has the sum 4 and
    // becomes 0.75 and 0.25.
    for (size_t k = 0; k < names.size(); ++k) shares[k] /= sum;
    return true;
}

// A part of a scenario checked by the scenario reader; its paths are rewritten to the cohort's.
void CheckAsScenario(const ScenarioReader& scenarios, engine::Json scenario, const std::string& scenarioPath,
                     const std::string& cohortPath, std::string& error) {
    // An error found earlier is kept; this check would otherwise write over it.
    if (!error.empty()) return;
    scenario["version"] = 1;
    const auto read = scenarios.Read(scenario);
    if (read) return;
    const std::string& message = read.error();
    // rfind from position 0 matches only at the start. With scenarioPath "device" and cohortPath
    // "devices[2].device", the message "device.x: bad" becomes "devices[2].device.x: bad"; other
    // messages get the cohort path put in front.
    if (message.rfind(scenarioPath, 0) == 0)
        error = cohortPath + message.substr(scenarioPath.size());
    else
        error = cohortPath + ": " + message;
}

void ReadDevices(StrictObject& top, std::string& error, const ScenarioReader& scenarios, Cohort& c) {
    const engine::Json* v = top.Value("devices");
    // Together with the refusal of an empty list below, this gives every cohort that is read
    // without error at least one device.
    if (!v || !top.ok()) {
        DeviceProfile standard;
        standard.name = "Generic phone";
        standard.deviceClass = "mid-range";
        c.devices.push_back(standard);
        return;
    }
    if (!v->is_array() || v->empty()) {
        top.Fail("devices", "expected a list of device profiles, got " + StrictObject::Describe(*v));
        return;
    }
    double sum = 0;
    for (size_t i = 0; i < v->size() && error.empty(); ++i) {
        const std::string path = "devices[" + std::to_string(i) + "]";
        StrictObject o((*v)[i], path, error);
        DeviceProfile d;
        if (!o.String("name", d.name, false) && o.ok()) o.Fail("name", "missing (expected the profile's name)");
        if (!o.String("class", d.deviceClass, false) && o.ok())
            o.Fail("class", "missing (expected the device class the report groups it under)");
        o.Number("share", d.share, 0.0, 1e9);
        if (const engine::Json* block = o.Value("device"); block && o.ok()) {
            if (block->is_object() && block->contains("clockStart"))
                StrictObject::Fail(error, path + ".device.clockStart",
                                   "not allowed here: the cohort's session clock sets it (firstSessionStart)");
            // The block is stored as it stands; the scenario reader only checks it, and what it
            // read is dropped.
            d.device = *block;
            CheckAsScenario(scenarios, {{"device", *block}}, "device", path + ".device", error);
        }
        o.Finish();
        // Compared before this profile joins the list, so it cannot match itself. Names must
        // differ, but classes may repeat; such profiles share one group in the report.
        for (const DeviceProfile& other : c.devices)
            if (o.ok() && other.name == d.name)
                o.Fail("name", "expected a name no other profile has, got \"" + d.name + "\"");
        sum += d.share;
        c.devices.push_back(std::move(d));
    }
    // Single profiles may have the share 0, but not all of them, because the sum is the divisor
    // below: shares 2, 1 and 1 become 0.5, 0.25 and 0.25.
    if (error.empty() && sum <= 0) top.Fail("devices", "expected at least one profile with a share above 0");
    for (DeviceProfile& d : c.devices) d.share /= sum;
}

void ReadNetwork(StrictObject& top, std::string& error, Cohort& c) {
    const engine::Json* v = top.Value("network");
    if (!v || !top.ok()) return;
    StrictObject o(*v, "network", error);
    // A network block without a mix is all wifi. Only the wifi share is kept: ReadShares makes the
    // two add up to 1, so the carrier share is the rest.
    double mix[2] = {1.0, 0.0};
    if (o.Has("mix")) ReadShares(o, error, "mix", {"wifi", "carrier"}, mix);
    c.network.wifi = mix[0];
    o.Number("dropsPerHour", c.network.dropsPerHour, 0.0, 3600.0);
    o("dropSeconds", c.network.dropSeconds, Distribution::Within{0.0, 3600.0});
    o.Finish();
}

void ReadBehaviour(StrictObject& top, std::string& error, Cohort& c) {
    const engine::Json* v = top.Value("behaviour");
    if (!v || !top.ok()) return;
    StrictObject o(*v, "behaviour", error);
    Cohort::Behaviour& b = c.behaviour;
    if (o.Has("pilotSkill")) {
        ReadShares(o, error, "pilotSkill", {kPilotSkillNames[0], kPilotSkillNames[1], kPilotSkillNames[2]},
                   b.pilotSkill.data());
    }
    o("sessionMinutes", b.sessionMinutes, Distribution::Within{0.1, 240.0});
    o.Number("skipAfterLoss", b.skipAfterLoss, 0.0, 1.0);
    o.Number("closeRewardedEarly", b.closeRewardedEarly, 0.0, 1.0);
    o.Number("backgroundChance", b.backgroundChance, 0.0, 1.0);
    o("backgroundSeconds", b.backgroundSeconds, Distribution::Within{0.0, 3600.0});
    o.Finish();
}

void ReadAds(StrictObject& top, std::string& error, Cohort& c) {
    // Set before the block is looked up, so that these hold for a cohort without "ads" and for a
    // format the block leaves out.
    c.ads[Cohort::Banner].revenue = Distribution::Fixed(0.0005);
    c.ads[Cohort::Interstitial].revenue = Distribution::Fixed(0.01);
    c.ads[Cohort::Rewarded].revenue = Distribution::Fixed(0.02);
    c.ads[Cohort::AppOpen].revenue = Distribution::Fixed(0.004);
    const engine::Json* v = top.Value("ads");
    if (!v || !top.ok()) return;
    StrictObject ads(*v, "ads", error);
    for (int f = 0; f < Cohort::kFormats; ++f) {
        const engine::Json* fv = ads.Value(Cohort::kFormatNames[f]);
        if (!fv || !ads.ok()) continue;
        StrictObject o(*fv, ads.PathOf(Cohort::kFormatNames[f]), error);
        AdNetworkBehaviour& a = c.ads[f];
        o.Number("fillRate", a.fillRate, 0.0, 1.0);
        o("latency", a.latency, Distribution::Within{0.0, 600.0});
        if (f != Cohort::Banner) o.Number("showFailureRate", a.showFailureRate, 0.0, 1.0);
        o("revenue", a.revenue, Distribution::Within{0.0, 1000.0});
        o.Finish();
    }
    ads.Finish();
}

}  // namespace

engine::Result<Cohort> ReadCohort(const engine::Json& json, const ScenarioReader& scenarios) {
    std::string error;
    Cohort c;
    StrictObject top(json, "", error);
    if (const engine::Json* v = top.Value("version"); !v) {
        if (top.ok()) top.Fail("version", "missing (expected " + std::to_string(Cohort::kVersion) + ")");
    } else if (!v->is_number_integer() || v->get<int64_t>() != Cohort::kVersion) {
        top.Fail("version", "expected " + std::to_string(Cohort::kVersion) + ", got " + StrictObject::Describe(*v));
    }
    top.String("name", c.name);
    int64_t n = 0;
    // Read as a signed 64-bit number, so the largest seed is 9223372036854775807, about half of
    // what uint64_t can hold.
    if (top.Integer("seed", n, 0, std::numeric_limits<int64_t>::max())) c.seed = static_cast<uint64_t>(n);
    if (top.Integer("players", n, 1, 10'000'000)) c.players = static_cast<int>(n);
    if (top.Integer("sessionsPerPlayer", n, 1, 10'000)) c.sessionsPerPlayer = static_cast<int>(n);
    if (top.String("firstSessionStart", c.firstSessionStart) &&
        !services::SandboxDeviceClock::Parse(c.firstSessionStart))
        top.Fail("firstSessionStart",
                 "expected a date and time like \"2025-06-02T09:00:00Z\" or \"...+02:00\", got \"" +
                     c.firstSessionStart + "\"");
    top("hoursBetweenSessions", c.hoursBetweenSessions, Distribution::Within{0.0, 24.0 * 365});
    ReadDevices(top, error, scenarios, c);
    ReadNetwork(top, error, c);
    ReadBehaviour(top, error, c);
    ReadAds(top, error, c);
    if (const engine::Json* v = top.Value("remoteConfig"); v && top.ok()) {
        c.remoteConfig = *v;
        // The wrapping gives the values the place they have in a scenario; the two paths turn a
        // message back into the cohort's terms.
        CheckAsScenario(scenarios, {{"services", {{"remoteConfig", {{"values", *v}}}}}}, "services.remoteConfig.values",
                        "remoteConfig", error);
    }
    top.Finish();
    if (!error.empty()) return engine::Failure{error};
    // Taken from the JSON as given, not from the filled-in cohort, so defaults do not appear in
    // it. CohortRun::Play hands this text to the run folder before it plays.
    c.canonical = json.dump();
    return c;
}

engine::Result<Cohort> ReadCohortFile(const std::filesystem::path& file, const ScenarioReader& scenarios) {
    const auto json = engine::ReadJsonFile(file);
    if (!json) return engine::Failure{json.error()};
    return ReadCohort(*json, scenarios).Within(file.string());
}

}  // namespace app::simulate
