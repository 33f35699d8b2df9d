/*
 * Plays the consent flow from scripted outcomes: an info update sets the status, a load hands out
 * a form, and showing that form ends in Dismiss, which sets the status to Obtained if the form
 * worked. Outcomes are drawn when a call is made, while the status changes and callbacks run
 * afterwards through Later. These steps share status_, and Reset puts it back to Unknown.
 */
#include "services/sandbox/SandboxConsent.h"

#include "services/BuildSettings.h"
#include "services/sandbox/SandboxConsentForm.h"

namespace services {

SandboxConsent::SandboxConsent(engine::World& world, std::shared_ptr<Trace> trace, Script script)
    : SandboxService(world, std::move(trace), "consent"), script_(std::move(script)) {}

void SandboxConsent::RequestInfoUpdate(const ConsentRequest& request,
                                       std::function<void(const std::optional<ServiceError>&)> done) {
    engine::Json ids = engine::Json::array();
    for (const auto& id : request.testDeviceHashedIds) ids.push_back(MaskSecret(id));
    Record("requestInfoUpdate", {{"debugGeography", engine::EnumName(request.debugGeography)},
                                 {"testDeviceIds", ids},
                                 {"tagForUnderAgeOfConsent", request.tagForUnderAgeOfConsent}});
    lastRequest_ = request;
    // Drawn at the call and not in the callback, so overlapping requests take their outcomes in
    // call order.
    const Outcome outcome = script_.update.Next(Outcome{"required", {}});
    Later(script_.latency, [this, outcome, done = std::move(done)] {
        std::optional<ServiceError> error;
        if (outcome.is("fail")) {
            error = ServiceError{0, outcome.message};
            Record("onInfoUpdateFailed", {{"message", outcome.message}});
        } else {
            // Once obtained on this device the service keeps saying so until Reset.
            if (status_ != ConsentStatus::Obtained) {
                // A kind not tested here, such as "required", ends as Required.
                status_ = outcome.is("notRequired") ? ConsentStatus::NotRequired
                          : outcome.is("obtained")  ? ConsentStatus::Obtained
                          : outcome.is("unknown")   ? ConsentStatus::Unknown
                                                    : ConsentStatus::Required;
            }
            Record("onInfoUpdated", {{"status", engine::EnumName(status_)}});
        }
        // Runs last, so a callback that asks for Status() already sees the new value; after a
        // failure it sees the old one.
        if (done) done(error);
    });
}

ConsentStatus SandboxConsent::Status() {
    Record("status", {{"result", engine::EnumName(status_)}});
    return status_;
}

void SandboxConsent::LoadForm(std::function<void(const ConsentFormLoadResult&)> done) {
    Record("loadForm");
    const Outcome outcome = script_.load.Next();
    // Only a load that ends "ok" uses up a show outcome: with loads "fail" then "ok", the second
    // load gets the first show outcome. Ok() is just a filler for the other loads.
    const Outcome show = outcome.is("ok") ? script_.show.Next() : Outcome::Ok();
    Later(script_.latency, [this, outcome, show, done = std::move(done)] {
        ConsentFormLoadResult result;
        if (outcome.is("fail")) {
            result.error = ServiceError{0, outcome.message};
            Record("onFormLoadFailed", {{"message", outcome.message}});
        } else if (outcome.is("failNoError")) {
            Record("onFormLoadFailed", engine::Json::object());
        } else {
            result.form = std::make_shared<SandboxConsentForm>(*this, AliveToken(), !show.is("fail"), show.message);
            Record("onFormLoaded");
        }
        if (done) done(result);
    });
}

void SandboxConsent::FormShown(std::function<void(const std::optional<ServiceError>&)> dismissed, bool works,
                               const std::string& error) {
    Record("showForm");
    if (works && script_.userCloses) {
        // Parked until DismissFormByUser; formShowing() is true as long as this is set. A show
        // scripted to fail never waits here.
        pendingDismissal_ = [this, dismissed = std::move(dismissed)] { Dismiss(true, {}, dismissed); };
        return;
    }
    // With the default script a working form is dismissed after 2.0 seconds and a failing one
    // reports after 0.5.
    const double after = works ? script_.formSeconds : script_.latency;
    Later(after, [this, works, error, dismissed = std::move(dismissed)] { Dismiss(works, error, dismissed); });
}

void SandboxConsent::Dismiss(bool works, const std::string& error,
                             const std::function<void(const std::optional<ServiceError>&)>& dismissed) {
    std::optional<ServiceError> result;
    if (works) {
        status_ = ConsentStatus::Obtained;
        Record("onFormDismissed", engine::Json::object());
    } else {
        result = ServiceError{0, error};
        Record("onFormDismissed", {{"message", error}});
    }
    if (dismissed) dismissed(result);
}

bool SandboxConsent::DismissFormByUser() {
    if (!pendingDismissal_) return false;
    Later(0.0, std::move(pendingDismissal_));
    // A moved-from std::function has an unspecified value, so it is emptied explicitly; otherwise
    // formShowing() could stay true.
    pendingDismissal_ = nullptr;
    return true;
}

void SandboxConsent::Reset() {
    Record("reset");
    status_ = ConsentStatus::Unknown;
}

SandboxConsent::SandboxConsent(engine::World& world, std::shared_ptr<Trace> trace)
    : SandboxConsent(world, std::move(trace), Script()) {}

}  // namespace services
