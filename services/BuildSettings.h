#pragma once
#include "engine/core/Json.h"
#include "engine/core/SecretMask.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace services {

// The outside services' identifiers for this build, read from content/settings/build_settings.json.
// They are secrets: never put one in code, the log or the trace; use MaskSecret when a line must
// say which one was used.
struct BuildSettings {
    struct AppOpenAdUnits {
        std::string tier1, tier2, tier3;
    };

    int version = 1;
    std::string mediationAppKey;                     // 9 lowercase hex characters
    AppOpenAdUnits appOpenAdUnits;                   // "ca-app-pub-<16 digits>/<10 digits>"
    std::vector<std::string> consentTestDevices;     // 32 upper-case hex characters each
    std::string consentDebugGeography = "disabled";  // "disabled", "eea" or "notEea"
    bool tagForUnderAgeOfConsent = false;

    // settings/build_settings.json in the content folder (engine::ContentFolder).
    static std::filesystem::path DefaultFile();
    // Keys this reader does not know are left to the other readers of the file. A missing file or
    // a value of the wrong form gives nothing, with the reason in `error`.
    static engine::Result<BuildSettings> Load(const std::filesystem::path& file);
    static engine::Result<BuildSettings> Parse(std::string_view text);
    static engine::Result<BuildSettings> Read(const engine::Json& json);

    // Every identifier above that must never show in the clear.
    std::vector<std::string> Secrets() const;
};

using engine::MaskSecret;

}  // namespace services
