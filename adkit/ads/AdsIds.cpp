#include "adkit/ads/AdsIds.h"

#include "engine/core/Log.h"
#include "engine/scene/StaticReset.h"
#include "services/BuildSettings.h"

#include <optional>

namespace adkit {

namespace {

struct Ids {
    std::string sdkKey, tier1, tier2, tier3;
};

std::optional<Ids> gIds;
bool gDefaultTried = false;  // one error line for an unusable file, not one per request
// Tests point the ids at files of their own; the next world starts from the shipped file again.
engine::AtWorldReset resetIds{[] {
    gIds.reset();
    gDefaultTried = false;
}};

const Ids& Current() {
    static const Ids kNone;
    if (!gIds && !gDefaultTried) {
        gDefaultTried = true;
        AdsIds::LoadDefault();
    }
    return gIds ? *gIds : kNone;
}

}  // namespace

bool AdsIds::Load(const std::filesystem::path& file) {
    engine::Result<services::BuildSettings> settings = services::BuildSettings::Load(file);
    if (!settings) {
        // The reader names the file and the key with the form it expects, never the value.
        std::string error = settings.error();
        if (!std::filesystem::exists(file)) error += " (it holds mediationAppKey and appOpenAdUnits.tier1 to tier3)";
        engine::Log::Error("Ad identifiers unavailable, start-up cannot go on: " + error);
        return false;
    }
    gIds = Ids{settings->mediationAppKey, settings->appOpenAdUnits.tier1, settings->appOpenAdUnits.tier2,
               settings->appOpenAdUnits.tier3};
    return true;
}

bool AdsIds::LoadDefault() { return Load(services::BuildSettings::DefaultFile()); }

const std::string& AdsIds::SDKKey() { return Current().sdkKey; }
const std::string& AdsIds::AppOpenAdTier1() { return Current().tier1; }
const std::string& AdsIds::AppOpenAdTier2() { return Current().tier2; }
const std::string& AdsIds::AppOpenAdTier3() { return Current().tier3; }

}  // namespace adkit
