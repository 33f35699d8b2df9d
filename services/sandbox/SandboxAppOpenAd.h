#pragma once
#include "services/AppOpenAd.h"

#include <memory>
#include <string>

namespace services {

class SandboxMobileAds;

// One app-open advertisement handed out by SandboxMobileAds. It can be shown once; its notices
// go through the network's clock and trace.
class SandboxAppOpenAd final : public AppOpenAd, public std::enable_shared_from_this<SandboxAppOpenAd> {
public:
    SandboxAppOpenAd(SandboxMobileAds& network, std::weak_ptr<char> networkAlive, std::string adUnitId, bool showWorks,
                     std::string showError);

    void Show() override;
    ResponseInfo responseInfo() const override;

    const std::string& adUnitId() const { return adUnitId_; }

private:
    SandboxMobileAds& network_;
    std::weak_ptr<char> networkAlive_;
    std::string adUnitId_;
    bool showWorks_;
    std::string showError_;
    bool shown_ = false;
};

}  // namespace services
