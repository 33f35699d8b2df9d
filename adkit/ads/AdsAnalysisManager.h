#pragma once
#include "engine/scene/Component.h"

#include <string>

namespace adkit {

// Turns the ad controller's full-screen funnel (asked for, served, failed) into "ad_analysis"
// events. Sits on the controller's object; without the analytics hub, or with its switch off,
// it sends nothing.
class AdsAnalysisManager : public engine::Component {
public:
    enum class AdState { SHOWCALL = 0, SUCESS = 1, FAIL = 2 };

    void intersititalAnalysis(AdState adState, const std::string& log);
    void rewardedAnalysis(AdState adState, const std::string& log);
    static std::string ReplaceSpaces(const std::string& input);

private:
    void Report(const char* prefix, const char* parameter, AdState adState, const std::string& log);
};

}  // namespace adkit
