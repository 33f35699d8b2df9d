/*
 * Steps once a second through a table of time points and reports a point when its flag is on.
 * Start launches the coroutine, which ends at once if the analysis hub does not exist half a
 * second later. For an active point, the analytics go out first, then currentMinutes changes, then
 * the static notification is raised, so a listener already reads the new minute. The table is
 * shared with ThresholdName and SetAllThresholds, so its row order matters to more than the
 * timing.
 */
#include "adkit/analytics/KeshSessionAnalyticsManager.h"

#include "adkit/analytics/KeshAnalysisManager.h"
#include "engine/core/Log.h"
#include "engine/scene/StaticReset.h"
#include "engine/scene/World.h"
#include "services/Attribution.h"
#include "services/EventAnalytics.h"

#include <array>
#include <exception>

namespace adkit {

using Self = KeshSessionAnalyticsManager;

KeshSessionAnalyticsManager* KeshSessionAnalyticsManager::Instance = nullptr;
// The pointer is static and outlives the component, so a world reset clears it as well as
// OnDestroy.
static engine::AtWorldReset resetInstance{[] { KeshSessionAnalyticsManager::Instance = nullptr; }};

engine::StaticCallbackList<> KeshSessionAnalyticsManager::on1minuteMethod;
engine::StaticCallbackList<> KeshSessionAnalyticsManager::on2minuteMethod;
engine::StaticCallbackList<> KeshSessionAnalyticsManager::on3minuteMethod;
engine::StaticCallbackList<> KeshSessionAnalyticsManager::on4minuteMethod;
engine::StaticCallbackList<> KeshSessionAnalyticsManager::on5minuteMethod;
engine::StaticCallbackList<> KeshSessionAnalyticsManager::on10minuteMethod;
engine::StaticCallbackList<> KeshSessionAnalyticsManager::on15minuteMethod;
engine::StaticCallbackList<> KeshSessionAnalyticsManager::on20minuteMethod;
engine::StaticCallbackList<> KeshSessionAnalyticsManager::on25minuteMethod;
engine::StaticCallbackList<> KeshSessionAnalyticsManager::on30minuteMethod;
engine::StaticCallbackList<> KeshSessionAnalyticsManager::on35minuteMethod;
engine::StaticCallbackList<> KeshSessionAnalyticsManager::on40minuteMethod;

namespace {

// The member pointer lets one loop read or write twelve separate bool fields on whichever instance
// it is given.
struct Point {
    const char* name;
    int seconds;
    int32_t minutes;
    bool Self::*flag;
    engine::StaticCallbackList<>* notification;
};

// Rows must follow both the order of SessionThreshold, whose value is used as an index, and
// ascending seconds, because Timing looks at one row at a time.
const std::array<Point, 12> kPoints{{
    {"Session_1_Minutes", 60, 1, &Self::for1minutes, &Self::on1minuteMethod},
    {"Session_2_Minutes", 120, 2, &Self::for2minutes, &Self::on2minuteMethod},
    {"Session_3_Minutes", 180, 3, &Self::for3minutes, &Self::on3minuteMethod},
    {"Session_4_Minutes", 240, 4, &Self::for4minutes, &Self::on4minuteMethod},
    {"Session_5_Minutes", 300, 5, &Self::for5minutes, &Self::on5minuteMethod},
    {"Session_10_Minutes", 600, 10, &Self::for10minutes, &Self::on10minuteMethod},
    {"Session_15_Minutes", 900, 15, &Self::for15minutes, &Self::on15minuteMethod},
    {"Session_20_Minutes", 1200, 20, &Self::for20minutes, &Self::on20minuteMethod},
    {"Session_25_Minutes", 1500, 25, &Self::for25minutes, &Self::on25minuteMethod},
    {"Session_30_Minutes", 1800, 30, &Self::for30minutes, &Self::on30minuteMethod},
    {"Session_35_Minutes", 2100, 35, &Self::for35minutes, &Self::on35minuteMethod},
    {"Session_40_Minutes", 2400, 40, &Self::for40minutes, &Self::on40minuteMethod},
}};

// Must equal the seconds of the last row: a later row would never be reached by the loop in
// Timing.
constexpr int kLastCount = 2400;

}  // namespace

const char* KeshSessionAnalyticsManager::ThresholdName(SessionThreshold threshold) {
    // A negative value cast to size_t becomes huge, so the one comparison rejects both ends of the
    // range.
    const auto i = static_cast<size_t>(threshold);
    return i < kPoints.size() ? kPoints[i].name : "";
}

void KeshSessionAnalyticsManager::SetAllThresholds(bool on) {
    for (const Point& p : kPoints) this->*p.flag = on;
}

void KeshSessionAnalyticsManager::Awake() { Instance = this; }

void KeshSessionAnalyticsManager::OnDestroy() {
    // A newer instance may have taken the pointer in its Awake; the older one must not clear it.
    if (Instance == this) Instance = nullptr;
}

void KeshSessionAnalyticsManager::Start() { StartRoutine(Timing()); }

engine::Routine KeshSessionAnalyticsManager::Timing() {
    // Real time throughout: a paused game still counts as time in the app.
    co_await engine::WaitForSecondsRealtime(0.5);
    currentMinutes = 0;
    if (!KeshAnalysisManager::instance()) co_return;
    size_t next = 0;  // the points are in ascending order of seconds
    for (int count = 0; count <= kLastCount; ++count) {
        co_await engine::WaitForSecondsRealtime(1.0);
        // Equality is enough because count grows by one and next moves on only at a match.
        if (next >= kPoints.size() || count != kPoints[next].seconds) continue;
        // Advances before the flag is checked, so a point that is off does not block later ones:
        // with 1 off and 2 on, count 60 moves next to 1, and count 120 reports
        // "Session_2_Minutes".
        const Point& point = kPoints[next++];
        if (!(this->*point.flag)) continue;
        SendAnalytics(point.name);
        currentMinutes = point.minutes;
        // Raised even when SendAnalytics returned early because the hub's sendAnalytics is off.
        point.notification->Raise();
    }
}

void KeshSessionAnalyticsManager::SendAnalytics(const std::string& eventName) {
    KeshAnalysisManager* hub = KeshAnalysisManager::instance();
    if (!hub || !hub->sendAnalytics) return;
    if (auto* attribution = world().GetService<services::Attribution>())
        attribution->LogInAppEvent("SESSION", {{"SESSION", eventName}});
    if (auto* analytics = world().GetService<services::EventAnalytics>()) {
        // An exception leaving here would end Timing before it updated currentMinutes and raised
        // the notification.
        try {
            analytics->LogEvent(eventName);
        } catch (const std::exception& e) {
            engine::Log::Error("Session event '" + eventName + "' not sent: " + e.what());
        }
    }
}

}  // namespace adkit
