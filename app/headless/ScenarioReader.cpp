/*
 * Turns JSON text into a scenario, filling defaults first and then overwriting them with the keys
 * that are present. ReadFile passes its text to ReadText, which parses it and hands the result to
 * Read. One error string is shared by the strict readers of all nested blocks, so a failure deep
 * inside stops the later reads without being passed up by return values. Read looks at that string
 * at the end and drops the partly filled scenario if it is set.
 */
#include "app/headless/ScenarioReader.h"

#include "engine/core/InputFile.h"
#include "engine/core/OneLine.h"

#include <limits>

namespace app {

namespace {

// The device's own script, then what the scenario says of the phone beside it: when its clock
// starts and what it has installed.
void ReadDevice(const engine::Json& json, services::SandboxConfig& c, std::string& error) {
    StrictObject o(json, "device", error);
    if (!o.ok()) return;
    // The device script reads its keys through the same strict reader as the two keys below, so
    // Finish has to wait until all of them have been read.
    c.device.Fields(o);
    std::string clock;
    if (o.String("clockStart", clock)) {
        if (auto start = services::SandboxDeviceClock::Parse(clock))
            c.clockStart = *start;
        else
            o.Fail("clockStart",
                   "expected a date and time like \"2025-06-02T09:00:00Z\" or \"...+02:00\", got \"" + clock + "\"");
    }
    o.StringList("installedPackages", c.installedPackages);
    o.Finish();
}

void ReadPrefs(const engine::Json& json, std::vector<std::pair<std::string, std::variant<int, std::string>>>& prefs,
               std::string& error) {
    StrictObject o(json, "prefs", error);
    if (!o.ok()) return;
    // Non-negative whole numbers are held as unsigned when parsed and negative ones as signed,
    // hence two branches. With -5 the signed branch applies, with 5 the unsigned one, and
    // 2147483648 fits neither and is refused. Comparing an unsigned value as unsigned keeps a huge
    // one from wrapping into the int range.
    for (const auto& [key, value] : json.items()) {
        o.Known(key);
        if (value.is_string()) {
            prefs.emplace_back(key, value.get<std::string>());
        } else if (value.is_number_integer() && !value.is_number_unsigned() &&
                   value.get<int64_t>() >= std::numeric_limits<int>::min() &&
                   value.get<int64_t>() <= std::numeric_limits<int>::max()) {
            prefs.emplace_back(key, static_cast<int>(value.get<int64_t>()));
        } else if (value.is_number_unsigned() &&
                   value.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int>::max())) {
            prefs.emplace_back(key, static_cast<int>(value.get<uint64_t>()));
        } else {
            o.Fail(key, "expected a whole number (32-bit) or a string, got " + StrictObject::Describe(value));
            return;
        }
    }
}

// A service whose script declares its own keys (see its Fields).
template <class Script>
void ReadScript(StrictObject& services, std::string_view key, Script& script, std::string& error) {
    // An absent key leaves the script at its defaults. The nested reader gets the full path, so
    // its messages name the place within the whole file.
    if (const auto* v = services.Value(key)) StrictObject(*v, services.PathOf(key), error).Read(script);
}

// The app-open script's field list names the build's ad units by tier.
struct AppOpenRecord {
    // Both members are references: reading through this adapter writes straight into the
    // configuration. It exists because the app-open script needs the ad units as a second
    // argument, while ReadScript passes on a script by itself.
    services::SandboxMobileAds::AppOpenScript& script;
    const services::BuildSettings::AppOpenAdUnits& units;

    template <class V>
    void Fields(V& v) {
        script.Fields(v, units);
    }
};

void ReadScriptedServices(StrictObject& services, services::SandboxConfig& c, const services::BuildSettings& build,
                          std::string& error) {
    ReadScript(services, "mediation", c.adMediation, error);
    // The ad formats are sibling keys of "mediation" in the file, although they fill members of
    // the same mediation configuration.
    ReadScript(services, "banner", c.adMediation.banner, error);
    ReadScript(services, "interstitial", c.adMediation.interstitial, error);
    ReadScript(services, "rewarded", c.adMediation.rewarded, error);
    ReadScript(services, "mobileAds", c.mobileAds, error);
    AppOpenRecord appOpen{c.mobileAds.appOpen, build.appOpenAdUnits};
    ReadScript(services, "appOpen", appOpen, error);
    ReadScript(services, "consent", c.consent, error);
    ReadScript(services, "analytics", c.analytics, error);
    ReadScript(services, "remoteConfig", c.remoteConfig, error);
    ReadScript(services, "push", c.push, error);
    ReadScript(services, "gameAnalytics", c.gameAnalytics, error);
    ReadScript(services, "review", c.review, error);
    ReadScript(services, "memory", c.memory, error);
}

}  // namespace

engine::Result<Scenario> ScenarioReader::ReadFile(const std::filesystem::path& file) const {
    engine::Result<std::string> text = engine::ReadInputFile(file);
    if (!text) return engine::Failure{text.error()};
    // The file name is put on one line too, so that the whole message stays a single line.
    return ReadText(*text).Within(engine::OneLine(file.string()));
}

engine::Result<Scenario> ScenarioReader::ReadText(std::string_view text) const {
    engine::Result<engine::Json> json = engine::ParseJson(text);
    if (!json) return engine::Failure{"not valid JSON: " + json.error()};
    return Read(*json);
}

engine::Result<Scenario> ScenarioReader::Read(const engine::Json& json) const {
    std::string error;
    Scenario s;
    StrictObject top(json, "", error);

    // Checked first: a file of another version is refused as a whole, not key by key.
    if (const engine::Json* v = top.Value("version"); !v) {
        // A missing version is reported only if nothing failed before, such as the top level not
        // being an object.
        if (top.ok()) top.Fail("version", "missing (expected " + std::to_string(Scenario::kVersion) + ")");
    } else if (!v->is_number_integer() || v->get<int64_t>() != Scenario::kVersion) {
        top.Fail("version", "expected " + std::to_string(Scenario::kVersion) + ", got " + StrictObject::Describe(*v));
    }
    int64_t seed = 0;
    // The strict reader works with signed 64-bit numbers, so the upper half of the unsigned seed
    // range cannot be written in a scenario.
    if (top.Integer("seed", seed, 0, std::numeric_limits<int64_t>::max())) s.seed = static_cast<uint64_t>(seed);
    top.Number("frameTime", s.frameTime, 0.001, 0.5);
    double cap = 0;
    if (top.Number("maxSeconds", cap, Scenario::kMinSeconds, Scenario::kMaxSeconds)) s.maxSeconds = cap;
    if (const auto* v = top.Value("device")) ReadDevice(*v, s.sandbox, error);
    top.Enum("network", s.sandbox.network.initial);
    if (const auto* v = top.Value("prefs")) ReadPrefs(*v, s.prefs, error);
    if (const auto* v = top.Value("services")) {
        StrictObject services(*v, "services", error);
        ReadScriptedServices(services, s.sandbox, build_, error);
        services.Finish();
    }

    if (const auto* v = top.Value("steps")) {
        if (!v->is_array()) top.Fail("steps", "expected an array of steps, got " + StrictObject::Describe(*v));
        double previous = 0.0;
        std::vector<std::string> names = steps_.Names();
        // The empty error is part of the loop condition: an earlier failure, including "steps" not
        // being an array, means no step is read, and the first bad step ends the loop.
        for (size_t i = 0; error.empty() && i < v->size(); ++i) {
            ScenarioStep step;
            step.path = "steps[" + std::to_string(i) + "]";
            StrictObject o((*v)[i], step.path, error);
            std::string action;
            // A "do" of the wrong type has already set its own error; this covers the absent key.
            if (!o.String("do", action) && o.ok()) o.Fail("do", "missing (expected the step's action)");
            const StepRegistry::Handler* handler = o.ok() ? steps_.Find(action) : nullptr;
            if (o.ok() && !handler) {
                std::string list;
                for (const auto& n : names) list += (list.empty() ? "\"" : ", \"") + n + "\"";
                o.Fail("do", "expected one of " + list + ", got \"" + action + "\"");
            }
            // A step with neither "at" nor "after" runs at the previous step's time. For example
            // "at" 2, then "after" 0.5, then neither gives 2, 2.5 and 2.5.
            double at = previous, after = 0.0;
            const bool hasAt = o.Number("at", at, 0.0, 1e7);
            const bool hasAfter = o.Number("after", after, 0.0, 1e7);
            if (hasAt && hasAfter) o.Fail("after", "expected either \"at\" or \"after\", not both");
            // The small tolerance absorbs rounding: "at" 0.1 followed by "after" 0.2 adds up to
            // slightly more than 0.3, and a next step "at" 0.3 must still pass. Its time is stored
            // as written, so it can lie a hair before the previous one.
            if (hasAt && at + 1e-9 < previous)
                o.Fail("at", "expected a time not before the previous step's (" + engine::Json(previous).dump() + ")");
            if (hasAfter) at = previous + after;
            // The result of the check is not used; a refusal counts through the shared error, so a
            // check has to set it. Finish comes after, because it refuses the keys that the check
            // left unread.
            if (handler && o.ok()) handler->check(o);
            o.Finish();
            step.at = at;
            step.action = action;
            // The step keeps its own copy, since the parsed document of ReadText is gone once the
            // scenario is returned.
            step.json = (*v)[i];
            previous = at;
            s.steps.push_back(std::move(step));
        }
    }
    top.Finish();

    if (!error.empty()) return engine::Failure{engine::OneLine(error)};
    return s;
}

}  // namespace app
