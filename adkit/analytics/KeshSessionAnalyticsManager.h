#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"
#include "engine/scene/StaticCallbackList.h"

#include <cstdint>
#include <string>

namespace adkit {

// Reports how long the app has been running since this component's first frame, at twelve fixed
// points from 1 to 40 minutes of real time: "Session_<n>_Minutes" to event analytics, the in-app
// event "SESSION" to attribution, and a static notification per point. The designer picks which
// points are active; every point is checked c + 1.5 s after the first frame, c being its seconds.
class KeshSessionAnalyticsManager : public engine::Component {
public:
    enum class SessionThreshold {
        Session_1_Minutes = 0,
        Session_2_Minutes = 1,
        Session_3_Minutes = 2,
        Session_4_Minutes = 3,
        Session_5_Minutes = 4,
        Session_10_Minutes = 5,
        Session_15_Minutes = 6,
        Session_20_Minutes = 7,
        Session_25_Minutes = 8,
        Session_30_Minutes = 9,
        Session_35_Minutes = 10,
        Session_40_Minutes = 11,
    };

    // ---- designer: which points are reported (all off by default) ----
    bool for1minutes = false;
    bool for2minutes = false;
    bool for3minutes = false;
    bool for4minutes = false;
    bool for5minutes = false;
    bool for10minutes = false;
    bool for15minutes = false;
    bool for20minutes = false;
    bool for25minutes = false;
    bool for30minutes = false;
    bool for35minutes = false;
    bool for40minutes = false;

    // Raised when the point is reached; subscribe with an owner (usually `this`), unsubscribe by it.
    static engine::StaticCallbackList<> on1minuteMethod;
    static engine::StaticCallbackList<> on2minuteMethod;
    static engine::StaticCallbackList<> on3minuteMethod;
    static engine::StaticCallbackList<> on4minuteMethod;
    static engine::StaticCallbackList<> on5minuteMethod;
    static engine::StaticCallbackList<> on10minuteMethod;
    static engine::StaticCallbackList<> on15minuteMethod;
    static engine::StaticCallbackList<> on20minuteMethod;
    static engine::StaticCallbackList<> on25minuteMethod;
    static engine::StaticCallbackList<> on30minuteMethod;
    static engine::StaticCallbackList<> on35minuteMethod;
    static engine::StaticCallbackList<> on40minuteMethod;

    int32_t currentMinutes = 0;  // the last active point reached
    static KeshSessionAnalyticsManager* Instance;

    void SetAllThresholds(bool on);
    // Reports one reached point, unless there is no hub or its sendAnalytics is off.
    void SendAnalytics(const std::string& eventName);

    static const char* ThresholdName(SessionThreshold threshold);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::Routine Timing();
};

}  // namespace adkit
