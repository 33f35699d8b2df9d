/*
 * Turns game events into calls on the game-analytics service and keeps two records in the
 * preferences: a launch count and the date of the first open. Awake counts the launch and may
 * start the service; Start later triggers the day count. Sending methods fetch the service through
 * ReadyService, which yields null until it is initialized, and the event is then dropped rather
 * than queued. The launch count must be raised before isFirstSession is asked, since its limit
 * assumes the current launch is already included.
 */
#include "adkit/analytics/ProgressionAnalyticsManager.h"

#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Preferences.h"
#include "engine/scene/StaticReset.h"
#include "engine/scene/World.h"
#include "services/DeviceClock.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace adkit {

ProgressionAnalyticsManager* ProgressionAnalyticsManager::instance = nullptr;
static engine::AtWorldReset resetInstance{[] { ProgressionAnalyticsManager::instance = nullptr; }};

namespace {
constexpr const char* kLaunchCountKey = "ByteBrewConstant";

// Without a device clock service, the system clock's value is used as it is.
services::WallTime LocalNow(engine::World& world) {
    if (auto* clock = world.GetService<services::DeviceClock>()) return clock->LocalNow();
    return std::chrono::system_clock::now();
}
}  // namespace

void ProgressionAnalyticsManager::Awake() {
    if (instance && instance != this)
        world().Destroy(&gameObject());
    else
        instance = this;
    updateByteBrewConstant();
    // With the flag off nothing is started here, and events are dropped until the service reports
    // itself initialized.
    if (shouldDoInitilization)
        if (auto* service = world().GetService<services::GameAnalytics>()) service->Start();
    if (dontDestroyOnLoad) world().DontDestroyOnLoad(&gameObject());
}

void ProgressionAnalyticsManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void ProgressionAnalyticsManager::Start() {
    // The component is passed as a parameter instead of captured: a coroutine's parameters live in
    // its frame, while captures belong to the lambda object, which is gone when Start returns.
    auto daysLater = [](ProgressionAnalyticsManager& self) -> engine::Routine {
        // This wait runs on game time, so it makes no progress while the time scale is 0. The flag
        // is read after it, so a change during the wait still counts.
        co_await engine::WaitForSeconds(5.0);
        if (self.shouldSendDaysAnalysis) self.daysAnalysis();
    };
    StartRoutine(daysLater(*this));
}

void ProgressionAnalyticsManager::OnApplicationPause(bool paused) {
    if (paused) return;
    if (auto* service = ReadyService()) service->AddCustomEvent("user_foreground");
}

// Callers must test the result: null means the service is absent or not initialized, which has
// been logged here.
services::GameAnalytics* ProgressionAnalyticsManager::ReadyService() {
    auto* service = world().GetService<services::GameAnalytics>();
    if (!service || !service->IsInitialized()) {
        engine::Log::Info("GameAnalytics is not initialized, event stopped");
        return nullptr;
    }
    return service;
}

void ProgressionAnalyticsManager::levelAnalytics(ProgressionStatus state, int level) {
    levelAnalytics(state, "Levels", level);
}

void ProgressionAnalyticsManager::levelAnalytics(ProgressionStatus state, const std::string& episodeName, int level) {
    if (auto* service = ReadyService()) service->AddProgressionEvent(state, episodeName, std::to_string(level));
}

void ProgressionAnalyticsManager::SendAdEvent(const services::GameAdEvent& event) {
    if (auto* service = ReadyService()) service->AddAdEvent(event);
}

void ProgressionAnalyticsManager::adAnalysis(AdKind kind) { SendAdEvent({kind, "Not_set", "", ""}); }
void ProgressionAnalyticsManager::adAnalysis(AdKind kind, const std::string& placement) {
    SendAdEvent({kind, placement, "", ""});
}
void ProgressionAnalyticsManager::adAnalysis(AdKind kind, const std::string& placement, const std::string& adId) {
    SendAdEvent({kind, placement, adId, ""});
}
void ProgressionAnalyticsManager::adAnalysis(AdKind kind, const std::string& placement, const std::string& adId,
                                             const std::string& mediationName) {
    SendAdEvent({kind, placement, adId, mediationName});
}

void ProgressionAnalyticsManager::onInappEvent(const std::string& currency, float amount, const std::string& itemName,
                                               const std::string& category) {
    if (auto* service = ReadyService())
        service->AddPurchaseEvent({"Google Play Store", currency, amount, itemName, category});
}

void ProgressionAnalyticsManager::firstJourneyAnalytics(const std::string& state) {
    if (!isFirstSession()) return;
    if (auto* service = ReadyService()) service->AddCustomEvent(state);
}

void ProgressionAnalyticsManager::updateByteBrewConstant() {
    auto& prefs = world().prefs();
    // Saturating keeps the count at the largest int; wrapping to a negative number would make
    // isFirstSession true again.
    prefs.SetInt(kLaunchCountKey, engine::math::SaturatingAdd(prefs.GetInt(kLaunchCountKey, 0), 1));
    prefs.Save();
}

// On a fresh install the count goes from 0 to 1 in updateByteBrewConstant, and 1 < 2 holds. At the
// next launch it becomes 2 and the test fails.
bool ProgressionAnalyticsManager::isFirstSession() { return world().prefs().GetInt(kLaunchCountKey, 0) < 2; }

void ProgressionAnalyticsManager::daysAnalysis() {
    auto& prefs = world().prefs();
    services::WallTime now = LocalNow(world());
    if (prefs.HasKey(FirstOpenKey)) {
        std::string text = prefs.GetString(FirstOpenKey);
        services::WallTime first;
        // An unreadable date ends the call with no event, and both stored values stay as they
        // were.
        if (!ParseDate(text, first)) {
            engine::Log::Error("Days analysis: \"" + std::string(FirstOpenKey) + "\" holds '" + text +
                               "', which is not a date");
            return;
        }
        // Counts full 24-hour spans, not calendar days: 23 hours after the first open is 23 / 24 =
        // 0, and 49 hours is 2.
        auto days = std::chrono::duration_cast<std::chrono::hours>(now - first).count() / 24;
        prefs.SetInt(DayCountKey, static_cast<int>(days));
    } else {
        prefs.SetString(FirstOpenKey, FormatDate(now));
        prefs.SetInt(DayCountKey, 0);
    }
    int count = prefs.GetInt(DayCountKey, 0);
    // The day count is already stored by now, so it is kept even when the service is not ready and
    // the event is dropped.
    if (auto* service = ReadyService()) service->AddCustomEvent("Days", "Day" + std::to_string(count));
}

std::string ProgressionAnalyticsManager::FormatDate(services::WallTime localTime) {
    std::time_t t = std::chrono::system_clock::to_time_t(localTime);
    std::tm tm{};
    gmtime_r(&t, &tm);  // the time point already carries the local offset
    // Large enough for six ints of 11 characters, 5 separators and the terminator, 72 in total.
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buffer;
}

bool ProgressionAnalyticsManager::ParseDate(const std::string& text, services::WallTime& out) {
    int y, mo, d, h, mi, s;
    char tail;
    // The trailing %c converts only if something follows the seconds, which makes the result 7. So
    // exactly 6 means all fields were read and nothing is left over, not even a space.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6) return false;
    // The lower bounds matter because %2d also accepts a sign, as in "-5". A day 31 in a 30-day
    // month passes, and timegm moves it to the 1st of the next month.
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 60 || y < 1970)
        return false;
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    // timegm applies no time zone, matching gmtime_r in FormatDate, so a written date reads back
    // as the same second. mktime would shift it by the zone offset.
    out = std::chrono::system_clock::from_time_t(timegm(&tm));
    return true;
}

}  // namespace adkit
