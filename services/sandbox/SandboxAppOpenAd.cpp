/*
 * Plays a single app-open ad whose script and on-screen state live in the network object. Show has
 * the network record and deliver each notice, then raises the matching event on this handle. A
 * successful show raises presented, impression and paid in one callback, and dismissed once the
 * view time is over.
 */
#include "services/sandbox/SandboxAppOpenAd.h"

#include "services/BuildSettings.h"
#include "services/sandbox/SandboxMobileAds.h"
#include "engine/scene/World.h"

namespace services {

SandboxAppOpenAd::SandboxAppOpenAd(SandboxMobileAds& network, std::weak_ptr<char> networkAlive, std::string adUnitId,
                                   bool showWorks, std::string showError)
    : network_(network),
      networkAlive_(std::move(networkAlive)),
      adUnitId_(std::move(adUnitId)),
      showWorks_(showWorks),
      showError_(std::move(showError)) {}

ResponseInfo SandboxAppOpenAd::responseInfo() const {
    // network_ is a plain reference, so this check must come before any use of it.
    if (networkAlive_.expired()) return {};
    return {network_.script_.appOpen.adapterClassName, network_.script_.appOpen.adSourceInstanceName};
}

void SandboxAppOpenAd::Show() {
    // An ad kept past its network (a test that dropped the services) has nobody left to show it.
    if (networkAlive_.expired()) return;
    const std::string unit = MaskSecret(adUnitId_);
    network_.RecordNotice("showAppOpen", {{"adUnit", unit}});
    // The handle keeps itself alive until its last notice, as the real one does while on screen.
    auto self = shared_from_this();
    const auto& s = network_.script_.appOpen;
    // A show that fails by script leaves shown_ unset, so trying again repeats the script's error;
    // after a successful request the message is that the ad was already shown.
    if (shown_ || !showWorks_) {
        std::string message = shown_ ? "The ad has already been shown." : showError_;
        network_.Deliver(s.showLatency, [self, unit, message] {
            self->network_.RecordNotice("onAppOpenFailedToPresent", {{"adUnit", unit}, {"message", message}});
            self->failedToPresent.Invoke(ServiceError{0, message});
        });
        return;
    }
    // Set at the request, so a second Show during the show latency already fails.
    shown_ = true;
    network_.Deliver(s.showLatency, [self, unit] {
        auto& network = self->network_;
        const auto& script = network.script_.appOpen;
        network.RecordNotice("onAppOpenPresented", {{"adUnit", unit}});
        self->presented.Invoke();
        network.RecordNotice("onAppOpenImpression", {{"adUnit", unit}});
        self->impressionRecorded.Invoke();
        AdValue value{script.currencyCode, script.paidMicros, script.precision};
        network.RecordNotice("onAppOpenPaid", {{"adUnit", unit},
                                               {"currencyCode", value.currencyCode},
                                               {"valueMicros", value.valueMicros},
                                               {"precision", engine::EnumName(value.precision)}});
        self->paid.Invoke(value);
        // The view timer keeps this number and does nothing if the network's has moved on.
        const uint64_t generation = ++network.appOpenGeneration_;
        network.appOpenShowing_ =
            SandboxMobileAds::AppOpenShowing{unit, network.world_.realtimeSinceStartup(), script.viewSeconds};
        auto dismiss = [self, unit] {
            self->network_.RecordNotice("onAppOpenDismissed", {{"adUnit", unit}});
            self->dismissed.Invoke();
        };
        network.dismissShowing_ = dismiss;
        network.Deliver(script.viewSeconds, [self, generation, dismiss] {
            SandboxMobileAds& n = self->network_;
            if (generation != n.appOpenGeneration_) return;  // the player closed it
            n.appOpenShowing_.reset();
            // The stored callback owns a reference to this handle, so clearing it lets the handle
            // go. The timer's own copy still raises the notice, with the screen state already
            // empty.
            n.dismissShowing_ = nullptr;
            dismiss();
        });
    });
}

}  // namespace services
