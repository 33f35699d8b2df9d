#pragma once
#include <filesystem>
#include <string>

namespace adkit {

// The advertising identifiers of this build, taken from the build settings file
// (content/settings/build_settings.json). They are secrets of the studio: never log one in full.
class AdsIds {
public:
    AdsIds() = delete;

    // False, with one error line naming the file and the key that is missing or malformed, when
    // the file cannot be used; start-up stops then. A failed load keeps the identifiers read
    // before, if any.
    static bool Load(const std::filesystem::path& file);
    static bool LoadDefault();

    // Each loads the default file on first use; empty when that file cannot be used.
    static const std::string& SDKKey();
    static const std::string& AppOpenAdTier1();
    static const std::string& AppOpenAdTier2();
    static const std::string& AppOpenAdTier3();
};

}  // namespace adkit
