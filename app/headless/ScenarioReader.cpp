#include "app/headless/ScenarioReader.h"

#include "engine/core/InputFile.h"
#include "engine/core/OneLine.h"

#include <limits>

namespace app {

namespace {

using services::Outcome;
using services::OutcomeSequence;

constexpr double kLongest = 24.0 * 3600.0;  // no scripted wait is longer than a day

// An array of outcome texts, e.g. ["fail:No Fill", "ok"].
void Outcomes(StrictObject& o, std::string_view key, std::initializer_list<std::string_view> kinds, bool failAllowed,
              OutcomeSequence& out, std::string& error) {
    const engine::Json* v = o.Value(key);
    if (!v) return;
    if (!v->is_array() || v->empty()) {
        o.Fail(key, "expected a non-empty array of outcomes, got " + StrictObject::Describe(*v));
        return;
    }
    std::vector<Outcome> list;
    for (size_t i = 0; i < v->size(); ++i) {
        const auto& item = (*v)[i];
        std::string expected;
        std::optional<Outcome> parsed;
        if (item.is_string())
            parsed = Outcome::Parse(item.get_ref<const std::string&>(), kinds, failAllowed, &expected);
        else
            Outcome::Parse("", kinds, failAllowed, &expected);
        if (!parsed) {
            StrictObject::Fail(error, o.PathOf(key) + "[" + std::to_string(i) + "]",
                               "expected " + expected + ", got " + StrictObject::Describe(item));
            return;
        }
        list.push_back(*parsed);
    }
    out = OutcomeSequence(std::move(list));
}

void Seconds(StrictObject& o, std::string_view key, double& out) { o.Number(key, out, 0.0, kLongest); }

void ImpressionKeys(StrictObject& o, services::SandboxAdMediation::Impression& imp) {
    o.String("network", imp.network, false);
    o.String("instanceName", imp.instanceName, false);
    o.Number("revenue", imp.revenue, 0.0, 1000.0);
}

void ReadDevice(const engine::Json& json, services::SandboxConfig& c, std::string& error) {
    StrictObject o(json, "device", error);
    auto& d = c.device;
    o.String("os", d.os);
    o.String("model", d.model);
    int64_t mb = 0;
    if (o.Integer("systemMemoryMB", mb, 0, 1 << 24)) d.systemMemoryMB = static_cast<int>(mb);
    if (o.Integer("graphicsMemoryMB", mb, 0, 1 << 24)) d.graphicsMemoryMB = static_cast<int>(mb);
    double battery = 0;
    if (o.Number("battery", battery, 0.0, 1.0)) d.battery = static_cast<float>(battery);
    int orientation = 0;
    if (o.Choice("orientation", {"portrait", "portraitUpsideDown", "landscapeLeft", "landscapeRight"}, orientation))
        d.orientation = static_cast<services::ScreenOrientation>(orientation);
    o.String("productName", d.productName);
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

void ReadMediation(StrictObject& services, services::SandboxConfig& c, std::string& error) {
    auto& m = c.adMediation;
    if (const auto* v = services.Value("mediation")) {
        StrictObject o(*v, services.PathOf("mediation"), error);
        Seconds(o, "initLatency", m.initLatency);
        Seconds(o, "showLatency", m.showLatency);
        o.String("pluginVersion", m.pluginVersion);
        double width = 0;
        if (o.Number("screenWidth", width, 1.0, 10000.0)) m.screenWidth = static_cast<float>(width);
        o.Finish();
    }
    if (const auto* v = services.Value("banner")) {
        StrictObject o(*v, services.PathOf("banner"), error);
        Outcomes(o, "load", {"ok"}, true, m.banner.load, error);
        Seconds(o, "latency", m.banner.latency);
        ImpressionKeys(o, m.banner.impression);
        o.Finish();
    }
    if (const auto* v = services.Value("interstitial")) {
        StrictObject o(*v, services.PathOf("interstitial"), error);
        Outcomes(o, "load", {"ok"}, true, m.interstitial.load, error);
        Outcomes(o, "show", {"ok"}, true, m.interstitial.show, error);
        Seconds(o, "latency", m.interstitial.latency);
        Seconds(o, "viewSeconds", m.interstitial.viewSeconds);
        ImpressionKeys(o, m.interstitial.impression);
        o.Finish();
    }
    if (const auto* v = services.Value("rewarded")) {
        StrictObject o(*v, services.PathOf("rewarded"), error);
        o.Bool("available", m.rewarded.available);
        Outcomes(o, "show", {"reward", "rewardAfterClose", "noReward"}, true, m.rewarded.show, error);
        Seconds(o, "latency", m.rewarded.latency);
        Seconds(o, "viewSeconds", m.rewarded.viewSeconds);
        ImpressionKeys(o, m.rewarded.impression);
        o.Finish();
    }
}

void ReadMobileAds(StrictObject& services, services::SandboxConfig& c, const services::BuildSettings& build,
                   std::string& error) {
    auto& m = c.mobileAds;
    if (const auto* v = services.Value("mobileAds")) {
        StrictObject o(*v, services.PathOf("mobileAds"), error);
        Outcomes(o, "initialize", {"ok", "noAdapterMap", "none"}, false, m.initialize, error);
        Seconds(o, "initLatency", m.initLatency);
        if (const auto* a = o.Value("adapters")) {
            StrictObject adapters(*a, o.PathOf("adapters"), error);
            std::vector<services::AdapterStatus> list;
            if (adapters.ok()) {
                for (const auto& [name, state] : a->items()) {
                    int ready = 0;
                    if (!adapters.Choice(name, {"ready", "notReady"}, ready)) break;
                    list.push_back(
                        {name,
                         ready == 0 ? services::AdapterStatus::State::Ready : services::AdapterStatus::State::NotReady,
                         ""});
                }
            }
            m.adapters = std::move(list);
        }
        o.Finish();
    }
    if (const auto* v = services.Value("appOpen")) {
        auto& a = m.appOpen;
        StrictObject o(*v, services.PathOf("appOpen"), error);
        if (const auto* load = o.Value("load")) {
            StrictObject tiers(*load, o.PathOf("load"), error);
            const std::pair<const char*, const std::string*> units[] = {{"tier1", &build.appOpenAdUnits.tier1},
                                                                        {"tier2", &build.appOpenAdUnits.tier2},
                                                                        {"tier3", &build.appOpenAdUnits.tier3}};
            for (const auto& [tier, id] : units) {
                OutcomeSequence seq;
                if (!tiers.Has(tier)) {
                    tiers.Known(tier);
                    continue;
                }
                Outcomes(tiers, tier, {"ok"}, true, seq, error);
                a.load[*id] = std::move(seq);
            }
            Outcomes(tiers, "other", {"ok"}, true, a.otherLoad, error);
            tiers.Finish();
        }
        Outcomes(o, "show", {"ok"}, true, a.show, error);
        Seconds(o, "latency", a.latency);
        Seconds(o, "showLatency", a.showLatency);
        Seconds(o, "viewSeconds", a.viewSeconds);
        o.Integer("paidMicros", a.paidMicros, 0, int64_t{1} << 50);
        o.String("currency", a.currencyCode, false);
        int precision = 0;
        if (o.Choice("precision", {"Unknown", "Estimated", "PublisherProvided", "Precise"}, precision))
            a.precision = static_cast<services::AdValuePrecision>(precision);
        o.String("adapterClassName", a.adapterClassName);
        o.String("adSourceInstanceName", a.adSourceInstanceName);
        o.Finish();
    }
}

void ReadOtherServices(StrictObject& services, services::SandboxConfig& c, std::string& error) {
    if (const auto* v = services.Value("consent")) {
        StrictObject o(*v, services.PathOf("consent"), error);
        Outcomes(o, "update", {"required", "notRequired", "obtained", "unknown"}, true, c.consent.update, error);
        Outcomes(o, "load", {"ok", "failNoError"}, true, c.consent.load, error);
        Outcomes(o, "show", {"ok"}, true, c.consent.show, error);
        Seconds(o, "latency", c.consent.latency);
        Seconds(o, "formSeconds", c.consent.formSeconds);
        o.Finish();
    }
    if (const auto* v = services.Value("analytics")) {
        StrictObject o(*v, services.PathOf("analytics"), error);
        int status = 0;
        if (o.Choice(
                "dependencyStatus",
                {"available", "unavailableDisabled", "unavailableMissing", "unavailableUpdating", "unavailableOther"},
                status))
            c.analytics.dependencyStatus = static_cast<services::DependencyStatus>(status);
        Seconds(o, "latency", c.analytics.latency);
        o.Finish();
    }
    if (const auto* v = services.Value("remoteConfig")) {
        StrictObject o(*v, services.PathOf("remoteConfig"), error);
        if (const auto* values = o.Value("values")) {
            StrictObject kv(*values, o.PathOf("values"), error);
            if (kv.ok()) {
                for (const auto& [key, value] : values->items()) {
                    kv.Known(key);
                    // The service holds text; numbers, truth values and documents are kept as written.
                    c.remoteConfig.values.emplace_back(key,
                                                       value.is_string() ? value.get<std::string>() : value.dump());
                }
            }
        }
        Outcomes(o, "fetch", {"ok", "faulted", "throttled", "cancelled"}, false, c.remoteConfig.fetch, error);
        Seconds(o, "latency", c.remoteConfig.latency);
        Seconds(o, "throttleSeconds", c.remoteConfig.throttleSeconds);
        o.Finish();
    }
    if (const auto* v = services.Value("push")) {
        StrictObject o(*v, services.PathOf("push"), error);
        o.String("token", c.push.token, false);
        o.Number("tokenAt", c.push.tokenAt, -1.0, kLongest);
        if (const auto* list = o.Value("messages")) {
            if (!list->is_array()) {
                o.Fail("messages", "expected an array, got " + StrictObject::Describe(*list));
            } else {
                for (size_t i = 0; i < list->size(); ++i) {
                    StrictObject m((*list)[i], o.PathOf("messages") + "[" + std::to_string(i) + "]", error);
                    services::SandboxPushMessaging::TimedMessage message;
                    if (!m.Number("at", message.at, 0.0, kLongest) && m.ok())
                        m.Fail("at", "missing (expected seconds)");
                    m.String("from", message.message.from);
                    if (const auto* data = m.Value("data")) message.message.data = data->dump();
                    m.Finish();
                    c.push.messages.push_back(std::move(message));
                }
            }
        }
        o.Finish();
    }
    if (const auto* v = services.Value("gameAnalytics")) {
        StrictObject o(*v, services.PathOf("gameAnalytics"), error);
        int readiness = 0;
        if (o.Choice("initialized", {"onStart", "always", "never"}, readiness))
            c.gameAnalytics.initialized = static_cast<services::SandboxGameAnalytics::Readiness>(readiness);
        o.Finish();
    }
    if (const auto* v = services.Value("review")) {
        StrictObject o(*v, services.PathOf("review"), error);
        Outcomes(o, "request", {"ok"}, true, c.review.request, error);
        Outcomes(o, "launch", {"ok"}, true, c.review.launch, error);
        Seconds(o, "latency", c.review.latency);
        Seconds(o, "launchSeconds", c.review.launchSeconds);
        o.Finish();
    }
    if (const auto* v = services.Value("memory")) {
        auto& m = c.memory;
        StrictObject o(*v, services.PathOf("memory"), error);
        if (const auto* readings = o.Value("readingsMB")) {
            if (!readings->is_array()) o.Fail("readingsMB", "expected an array of numbers");
            for (size_t i = 0; o.ok() && i < readings->size(); ++i) {
                const auto& r = (*readings)[i];
                if (!r.is_number() || r.get<double>() < 0 || r.get<double>() > 1e6)
                    StrictObject::Fail(error, o.PathOf("readingsMB") + "[" + std::to_string(i) + "]",
                                       "expected a number of MB from 0 to 1000000, got " + StrictObject::Describe(r));
                else
                    m.readingsMB.push_back(r.get<double>());
            }
        }
        o.Number("liveMB", m.liveMB, 0.0, 1e6);
        o.Number("garbageMBPerSecond", m.garbageMBPerSecond, 0.0, 1e6);
        o.Number("autoCollectMB", m.autoCollectMB, 0.0, 1e6);
        o.Number("youngFraction", m.youngFraction, 0.0, 1.0);
        o.Number("bytesPerNanosecond", m.bytesPerNanosecond, 0.0, 1e6);
        int64_t slice = 0;
        if (o.Integer("sliceNanoseconds", slice, 0, int64_t{1} << 40))
            m.sliceNanoseconds = static_cast<uint64_t>(slice);
        o.Finish();
    }
}

}  // namespace

engine::Result<Scenario> ScenarioReader::ReadFile(const std::filesystem::path& file) const {
    engine::Result<std::string> text = engine::ReadInputFile(file);
    if (!text) return engine::Failure{text.error()};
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
        if (top.ok()) top.Fail("version", "missing (expected " + std::to_string(Scenario::kVersion) + ")");
    } else if (!v->is_number_integer() || v->get<int64_t>() != Scenario::kVersion) {
        top.Fail("version", "expected " + std::to_string(Scenario::kVersion) + ", got " + StrictObject::Describe(*v));
    }
    int64_t seed = 0;
    if (top.Integer("seed", seed, 0, std::numeric_limits<int64_t>::max())) s.seed = static_cast<uint64_t>(seed);
    top.Number("frameTime", s.frameTime, 0.001, 0.5);
    double cap = 0;
    if (top.Number("maxSeconds", cap, Scenario::kMinSeconds, Scenario::kMaxSeconds)) s.maxSeconds = cap;
    if (const auto* v = top.Value("device")) ReadDevice(*v, s.sandbox, error);
    int network = 0;
    if (top.Choice("network", {"wifi", "carrier", "none"}, network))
        s.sandbox.network.initial = network == 0   ? services::Reachability::ViaLocalNetwork
                                    : network == 1 ? services::Reachability::ViaCarrierData
                                                   : services::Reachability::NotReachable;
    if (const auto* v = top.Value("prefs")) ReadPrefs(*v, s.prefs, error);
    if (const auto* v = top.Value("services")) {
        StrictObject services(*v, "services", error);
        ReadMediation(services, s.sandbox, error);
        ReadMobileAds(services, s.sandbox, build_, error);
        ReadOtherServices(services, s.sandbox, error);
        services.Finish();
    }

    if (const auto* v = top.Value("steps")) {
        if (!v->is_array()) top.Fail("steps", "expected an array of steps, got " + StrictObject::Describe(*v));
        double previous = 0.0;
        std::vector<std::string> names = steps_.Names();
        for (size_t i = 0; error.empty() && i < v->size(); ++i) {
            ScenarioStep step;
            step.path = "steps[" + std::to_string(i) + "]";
            StrictObject o((*v)[i], step.path, error);
            std::string action;
            if (!o.String("do", action) && o.ok()) o.Fail("do", "missing (expected the step's action)");
            const StepRegistry::Handler* handler = o.ok() ? steps_.Find(action) : nullptr;
            if (o.ok() && !handler) {
                std::string list;
                for (const auto& n : names) list += (list.empty() ? "\"" : ", \"") + n + "\"";
                o.Fail("do", "expected one of " + list + ", got \"" + action + "\"");
            }
            double at = previous, after = 0.0;
            const bool hasAt = o.Number("at", at, 0.0, 1e7);
            const bool hasAfter = o.Number("after", after, 0.0, 1e7);
            if (hasAt && hasAfter) o.Fail("after", "expected either \"at\" or \"after\", not both");
            if (hasAt && at + 1e-9 < previous)
                o.Fail("at", "expected a time not before the previous step's (" + engine::Json(previous).dump() + ")");
            if (hasAfter) at = previous + after;
            if (handler && o.ok()) handler->check(o);
            o.Finish();
            step.at = at;
            step.action = action;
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
