/*
 * Turns the build's settings JSON into a checked BuildSettings. Load and Parse differ only in
 * where the JSON comes from; both hand it to Read, which checks one key after another and stops at
 * the first that does not fit. A caller therefore gets either a fully filled object or a single
 * message, never a half-read one.
 */
#include "services/BuildSettings.h"

#include "engine/core/ContentFolder.h"
#include "engine/core/Json.h"

namespace services {

namespace {

// An empty string passes, so a caller that needs a certain length must test the size itself.
bool AllOf(std::string_view s, bool (*ok)(char)) {
    for (char c : s)
        if (!ok(c)) return false;
    return true;
}
bool LowerHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }
bool UpperHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }
bool Digit(char c) { return c >= '0' && c <= '9'; }

bool IsAdUnitId(std::string_view s) {
    constexpr std::string_view prefix = "ca-app-pub-";
    // The full length is 11 + 16 + 1 + 10 = 38 characters. Testing it first keeps the fixed
    // positions used below inside the text.
    if (s.size() != prefix.size() + 16 + 1 + 10 || !s.starts_with(prefix)) return false;
    s.remove_prefix(prefix.size());
    return AllOf(s.substr(0, 16), Digit) && s[16] == '/' && AllOf(s.substr(17), Digit);
}

// The messages name the key and the expected form, never the value: it may be a secret.
bool ReadString(const engine::Json& json, const char* key, std::string& out, bool (*valid)(std::string_view),
                const char* form, std::string& error) {
    auto it = json.find(key);
    if (it == json.end()) {
        error = std::string(key) + ": missing (expected " + form + ")";
        return false;
    }
    // The type test comes first, so get_ref is reached only when the value really is a string.
    // `out` is left untouched on failure.
    if (!it->is_string() || !valid(it->get_ref<const std::string&>())) {
        error = std::string(key) + ": expected " + form;
        return false;
    }
    out = it->get<std::string>();
    return true;
}

}  // namespace

std::filesystem::path BuildSettings::DefaultFile() {
    return engine::ContentFolder::Get() / "settings" / "build_settings.json";
}

engine::Result<BuildSettings> BuildSettings::Load(const std::filesystem::path& file) {
    engine::Result<engine::Json> json = engine::ReadJsonFile(file);
    if (!json) return engine::Failure{json.error()};
    return Read(*json).Within(file.string());
}

engine::Result<BuildSettings> BuildSettings::Parse(std::string_view text) {
    engine::Result<engine::Json> json = engine::ParseJson(text);
    if (!json) return engine::Failure{json.error()};
    return Read(*json);
}

engine::Result<BuildSettings> BuildSettings::Read(const engine::Json& json) {
    std::string message;
    auto fail = [](std::string m) { return engine::Failure{std::move(m)}; };
    if (!json.is_object()) return fail("expected an object");

    BuildSettings s;
    auto version = json.find("version");
    // The type is tested before the value, so a version written as the text "1" is refused too.
    if (version == json.end() || !version->is_number_integer() || version->get<int64_t>() != 1)
        return fail("version: expected 1");

    if (!ReadString(
            json, "mediationAppKey", s.mediationAppKey,
            [](std::string_view v) { return v.size() == 9 && AllOf(v, LowerHex); },
            "9 lowercase hexadecimal characters", message))
        return fail(message);

    auto units = json.find("appOpenAdUnits");
    if (units == json.end() || !units->is_object()) return fail("appOpenAdUnits: expected an object with tier1..tier3");
    // Pointers in tier order let one loop fill three separate fields: i = 0 builds the key "tier1"
    // and writes to the first pointer.
    std::string* tiers[] = {&s.appOpenAdUnits.tier1, &s.appOpenAdUnits.tier2, &s.appOpenAdUnits.tier3};
    for (int i = 0; i < 3; ++i) {
        std::string key = "tier" + std::to_string(i + 1);
        if (!ReadString(*units, key.c_str(), *tiers[i], IsAdUnitId, "an ad-unit id ca-app-pub-<16 digits>/<10 digits>",
                        message))
            return fail("appOpenAdUnits." + message);
    }

    auto devices = json.find("consentTestDevices");
    // The key must be there, but an empty array is accepted and leaves the list empty.
    if (devices == json.end() || !devices->is_array()) return fail("consentTestDevices: expected an array");
    for (size_t i = 0; i < devices->size(); ++i) {
        const auto& d = (*devices)[i];
        if (!d.is_string() || d.get_ref<const std::string&>().size() != 32 ||
            !AllOf(d.get_ref<const std::string&>(), UpperHex))
            return fail("consentTestDevices[" + std::to_string(i) + "]: expected 32 upper-case hexadecimal characters");
        s.consentTestDevices.push_back(d.get<std::string>());
    }

    // This key and the next are optional: when absent, the default from the struct stays. When
    // present with a wrong form, the whole read still fails.
    if (auto g = json.find("consentDebugGeography"); g != json.end()) {
        if (!g->is_string() || (*g != "disabled" && *g != "eea" && *g != "notEea"))
            return fail("consentDebugGeography: expected \"disabled\", \"eea\" or \"notEea\"");
        s.consentDebugGeography = g->get<std::string>();
    }
    if (auto t = json.find("tagForUnderAgeOfConsent"); t != json.end()) {
        if (!t->is_boolean()) return fail("tagForUnderAgeOfConsent: expected true or false");
        s.tagForUnderAgeOfConsent = t->get<bool>();
    }
    return s;
}

// The order is the mediation key, tiers 1 to 3, then the test devices. On a default-built object
// the first four entries are empty strings, so a caller that searches text for these must allow
// for that.
std::vector<std::string> BuildSettings::Secrets() const {
    std::vector<std::string> out{mediationAppKey, appOpenAdUnits.tier1, appOpenAdUnits.tier2, appOpenAdUnits.tier3};
    out.insert(out.end(), consentTestDevices.begin(), consentTestDevices.end());
    return out;
}

}  // namespace services
