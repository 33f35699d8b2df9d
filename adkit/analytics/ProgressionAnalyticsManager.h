#pragma once
#include "engine/scene/Component.h"
#include "services/DeviceClock.h"
#include "services/GameAnalytics.h"

#include <string>

namespace adkit {

// Wraps the game-analytics service: starts it, counts launches, and sends level progression,
// advertisement, purchase, first-run, return-to-app and day-count events.
class ProgressionAnalyticsManager : public engine::Component {
public:
    using ProgressionStatus = services::ProgressionStatus;
    using AdKind = services::GameAdKind;

    bool shouldDoInitilization = false;
    bool dontDestroyOnLoad = true;
    bool shouldSendDaysAnalysis = true;

    static ProgressionAnalyticsManager* instance;
    static constexpr const char* FirstOpenKey = "FirstOpenDate";
    static constexpr const char* DayCountKey = "DayCount";

    void levelAnalytics(ProgressionStatus state, int level);
    void levelAnalytics(ProgressionStatus state, const std::string& episodeName, int level);
    void adAnalysis(AdKind kind);
    void adAnalysis(AdKind kind, const std::string& placement);
    void adAnalysis(AdKind kind, const std::string& placement, const std::string& adId);
    void adAnalysis(AdKind kind, const std::string& placement, const std::string& adId,
                    const std::string& mediationName);
    void onInappEvent(const std::string& currency, float amount, const std::string& itemName,
                      const std::string& category);
    void firstJourneyAnalytics(const std::string& state);
    void updateByteBrewConstant();
    bool isFirstSession();
    void daysAnalysis();

    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

    // The date text of "FirstOpenDate": one fixed, locale-free form, so a phone whose language
    // changes between launches still reads its own first date back.
    static std::string FormatDate(services::WallTime localTime);
    static bool ParseDate(const std::string& text, services::WallTime& out);

private:
    // The readiness guard every sending operation goes through.
    services::GameAnalytics* ReadyService();
    void SendAdEvent(const services::GameAdEvent& event);
};

}  // namespace adkit
