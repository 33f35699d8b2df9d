#pragma once
#include "adkit/ads/AdController.h"
#include "adkit/rating/InappReviewManager.h"
#include "SandboxFixture.h"

#include <vector>

namespace testing_support {

// Stands in for the ad controller: remembers which banners it was asked to take down.
struct BannerRecorder : adkit::AdController {
    std::vector<BannerAdTypes> destroyed;
    void DestroyBannerAd(BannerAdTypes type) override { destroyed.push_back(type); }
};

// A sandboxed world; the controller, with its review component, only where a test asks for it.
class RatingFixture : public testing_support::SandboxFixture {
protected:
    void SetUp() override {
        SandboxFixture::SetUp();
        Install(config);
    }
    BannerRecorder& Controller() {
        engine::GameObject& object = Object("AdController");
        object.AddComponent<adkit::InappReviewManager>();
        return object.AddComponent<BannerRecorder>();
    }
    services::SandboxConfig config;
};

}  // namespace testing_support
