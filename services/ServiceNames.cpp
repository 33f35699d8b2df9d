// The names the trace, the log and the scenario files use for the services' enumerations.
#include "services/AdMediation.h"
#include "services/AppOpenAd.h"
#include "services/Attribution.h"
#include "services/Consent.h"
#include "services/DeviceInfo.h"
#include "services/EventAnalytics.h"
#include "services/GameAnalytics.h"
#include "services/ManagedMemory.h"
#include "services/MobileAds.h"
#include "services/NetworkReachability.h"
#include "services/RemoteConfig.h"

namespace services {

// The switches here have no default case, so a compiler that warns about unhandled enumerators can
// point at a new one without a name. The return after the switch serves values outside the enum,
// such as one cast from an integer. Each result is a string literal: it lives as long as the
// program and must not be freed. The same texts stand in the EnumNames tables of the headers, so
// change both together.
const char* AdValuePrecisionName(AdValuePrecision p) {
    switch (p) {
        case AdValuePrecision::Unknown:
            return "Unknown";
        case AdValuePrecision::Estimated:
            return "Estimated";
        case AdValuePrecision::PublisherProvided:
            return "PublisherProvided";
        case AdValuePrecision::Precise:
            return "Precise";
    }
    return "Unknown";
}

// Only two states are told apart: a state added later would read as "Foreground" until it is
// handled here.
const char* AppStateName(AppState s) { return s == AppState::Background ? "Background" : "Foreground"; }

const char* ConsentStatusName(ConsentStatus s) {
    switch (s) {
        case ConsentStatus::Unknown:
            return "Unknown";
        case ConsentStatus::NotRequired:
            return "NotRequired";
        case ConsentStatus::Required:
            return "Required";
        case ConsentStatus::Obtained:
            return "Obtained";
    }
    return "Unknown";
}

// These spellings are not those of the settings file, where BuildSettings accepts "disabled",
// "eea" and "notEea". The comparison there is case-sensitive, so this text cannot be written back
// as a setting.
const char* DebugGeographyName(DebugGeography g) {
    switch (g) {
        case DebugGeography::Disabled:
            return "Disabled";
        case DebugGeography::Eea:
            return "EEA";
        case DebugGeography::NotEea:
            return "NotEEA";
    }
    return "Disabled";
}

const char* AnalyticsConsentTypeName(AnalyticsConsentType t) {
    switch (t) {
        case AnalyticsConsentType::AdStorage:
            return "AdStorage";
        case AnalyticsConsentType::AnalyticsStorage:
            return "AnalyticsStorage";
        case AnalyticsConsentType::AdUserData:
            return "AdUserData";
        case AnalyticsConsentType::AdPersonalization:
            return "AdPersonalization";
    }
    // The fallback is a real type's name, so an out-of-range value looks like ordinary AdStorage
    // in the output.
    return "AdStorage";
}

const char* DependencyStatusName(DependencyStatus s) {
    switch (s) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableDisabled:
            return "UnavailableDisabled";
        case DependencyStatus::UnavailableMissing:
            return "UnavailableMissing";
        case DependencyStatus::UnavailableUpdating:
            return "UnavailableUpdating";
        case DependencyStatus::UnavailableOther:
            return "UnavailableOther";
    }
    // An unexpected value reads as unavailable, so it is never mistaken for Available.
    return "UnavailableOther";
}

const char* FetchOutcomeName(FetchOutcome o) {
    switch (o) {
        case FetchOutcome::Completed:
            return "Completed";
        case FetchOutcome::Cancelled:
            return "Cancelled";
        case FetchOutcome::Faulted:
            return "Faulted";
    }
    // An unexpected outcome is named as a fault rather than as a completed fetch.
    return "Faulted";
}

const char* LastFetchStatusName(LastFetchStatus s) {
    switch (s) {
        case LastFetchStatus::Success:
            return "Success";
        case LastFetchStatus::Failure:
            return "Failure";
        case LastFetchStatus::Pending:
            return "Pending";
    }
    // The same state a fresh FetchInfo starts with.
    return "Pending";
}

const char* FetchFailureReasonName(FetchFailureReason r) {
    switch (r) {
        case FetchFailureReason::None:
            return "None";
        case FetchFailureReason::Throttled:
            return "Throttled";
        case FetchFailureReason::Error:
            return "Error";
    }
    // Also matches the default in FetchInfo; the text "None" can therefore stand for an
    // out-of-range reason as well.
    return "None";
}

const char* ProgressionStatusName(ProgressionStatus s) {
    switch (s) {
        case ProgressionStatus::Started:
            return "Started";
        case ProgressionStatus::Completed:
            return "Completed";
        case ProgressionStatus::Failed:
            return "Failed";
    }
    return "Started";
}

// Reward becomes "RewardedVideo", so the text cannot be derived from the enumerator's name.
const char* GameAdKindName(GameAdKind k) {
    switch (k) {
        case GameAdKind::Interstitial:
            return "Interstitial";
        case GameAdKind::Reward:
            return "RewardedVideo";
        case GameAdKind::Banner:
            return "Banner";
    }
    return "Interstitial";
}

// Whatever is not MobileAds reads as "ad_mediation", which is also the source an AdRevenue has by
// default. A third source would need its own branch.
const char* AdRevenueSourceName(AdRevenueSource s) {
    return s == AdRevenueSource::MobileAds ? "mobile_ads" : "ad_mediation";
}

// These names start with a small letter, unlike most of the others here; code that compares them
// must keep the exact case.
const char* ScreenOrientationName(ScreenOrientation o) {
    switch (o) {
        case ScreenOrientation::Portrait:
            return "portrait";
        case ScreenOrientation::PortraitUpsideDown:
            return "portraitUpsideDown";
        case ScreenOrientation::LandscapeLeft:
            return "landscapeLeft";
        case ScreenOrientation::LandscapeRight:
            return "landscapeRight";
    }
    return "portrait";
}

// The texts name the kind of link instead of repeating the enumerator: ViaLocalNetwork gives
// "wifi", and an out-of-range value gives "none", as if there were no connection.
const char* ReachabilityName(Reachability r) {
    switch (r) {
        case Reachability::NotReachable:
            return "none";
        case Reachability::ViaCarrierData:
            return "carrier";
        case Reachability::ViaLocalNetwork:
            return "wifi";
    }
    return "none";
}

const char* CollectorModeName(CollectorMode m) {
    switch (m) {
        case CollectorMode::Disabled:
            return "Disabled";
        case CollectorMode::Enabled:
            return "Enabled";
        case CollectorMode::Manual:
            return "Manual";
    }
    // The fallback is "Enabled", not the first enumerator, so an out-of-range mode never reads as
    // a collector that is switched off.
    return "Enabled";
}

}  // namespace services
