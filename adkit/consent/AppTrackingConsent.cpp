/*
 * Leads from the ads network's start-up through the consent update, the form load and the form
 * itself to the next scene. Each step starts an asynchronous request whose callback begins the
 * following step, and a failure goes straight to switchToPluginScene. AwaitAnswer puts a time
 * limit on a request, and that request's callback must call Answered before anything else.
 * ticket_, waiting_ and handedOver_ are shared by the steps and decide whether an answer or a
 * timeout still counts.
 */
#include "adkit/consent/AppTrackingConsent.h"

#include "adkit/consent/AppTrackingConsentConstants.h"
#include "engine/core/Log.h"
#include "engine/scene/Ref.h"
#include "engine/scene/World.h"
#include "services/AdMediation.h"
#include "services/EventAnalytics.h"

namespace adkit {

using engine::Log;

namespace {
// Runs `call` on the consent controller, unless its scene is already gone.
template <class... Args, class F>
auto Guarded(AppTrackingConsent* self, F call) {
    // Callers name Args explicitly, so the returned lambda has the exact signature the service
    // expects and reference arguments are passed on without a copy. The Ref is resolved when the
    // callback runs, not when it is made.
    return [ref = engine::Ref<AppTrackingConsent>(self), call](Args... args) {
        if (AppTrackingConsent* c = ref.get()) call(*c, args...);
    };
}
}  // namespace

void AppTrackingConsent::Awake() { initializeMobileAds(); }

void AppTrackingConsent::initializeMobileAds() {
    auto* ads = world().GetService<services::MobileAds>();
    if (!ads) {
        Log::Error("No mobile-ads service on this platform; consent skipped");
        switchToPluginScene();
        return;
    }
    ads->SetPauseAppWhileFullScreen(true);
    ads->SetRaiseEventsOnMainThread(true);
    ads->SetRequestConfiguration({TEST_DEVICE_IDS});
    Log::Info("Initializing the mobile-ads SDK.");
    // Must come before the request: if the service answered inside the call, arming the timer
    // afterwards would leave waiting_ set, and the timeout could later change the scene while the
    // user is reading the form.
    AwaitAnswer("the mobile-ads network's start-up");
    ads->Initialize(Guarded<const std::optional<services::InitializationStatus>&>(
        this, [](AppTrackingConsent& c, const std::optional<services::InitializationStatus>& status) {
            // False when the timeout has already moved on; a late answer must not restart the
            // flow.
            if (c.Answered()) c.OnMobileAdsInitialized(status);
        }));
}

// A missing status counts as failure, but an adapter that is not ready is merely logged and does
// not hold up consent.
void AppTrackingConsent::OnMobileAdsInitialized(const std::optional<services::InitializationStatus>& status) {
    if (!status) {
        Log::Error("The mobile-ads SDK initialization failed: no status came back");
        switchToPluginScene();
        return;
    }
    if (status->adapters) {
        for (const services::AdapterStatus& adapter : *status->adapters)
            Log::Info("Adapter " + adapter.name + " is " +
                      (adapter.state == services::AdapterStatus::State::Ready ? "Ready" : "NotReady"));
    }
    Log::Info("The mobile-ads SDK initialization complete.");
    showConsent();
}

// Goes directly to the next scene when tracking consent is switched off or has been recorded as
// shown.
void AppTrackingConsent::showConsent() {
    if (!shouldShowAppTracking || AppTrackingConsentConstants::hasShownAppTracking()) {
        switchToPluginScene();
        return;
    }
    if (auto* ads = world().GetService<services::MobileAds>()) {
        ads->SetPauseAppWhileFullScreen(true);
        ads->SetRaiseEventsOnMainThread(true);
    }
    UpdateConsentInformation();
}

void AppTrackingConsent::UpdateConsentInformation() {
    auto* consent = world().GetService<services::Consent>();
    if (!consent) {
        Log::Error("No consent service on this platform; consent skipped");
        switchToPluginScene();
        return;
    }
    Log::Info("Updating consent information.");
    services::ConsentRequest request;
    request.debugGeography = debugGeography;
    request.testDeviceHashedIds = TEST_DEVICE_IDS;
    request.tagForUnderAgeOfConsent = tagForUnderAgeOfConsent;
    AwaitAnswer("the consent information update");
    consent->RequestInfoUpdate(
        request, Guarded<const std::optional<services::ServiceError>&>(
                     this, [consent](AppTrackingConsent& c, const std::optional<services::ServiceError>& error) {
                         // Called before the error is examined, so that a failed update also stops
                         // the timeout.
                         if (!c.Answered()) return;
                         if (error) {
                             Log::Error("Failed to update consent information with error: " + error->message);
                             c.switchToPluginScene();
                             return;
                         }
                         // Whatever the status, the form is loaded: it is how the user sees the choice.
                         Log::Info(std::string("Consent information updated to ") +
                                   engine::EnumName(consent->Status()) + ". You may load the consent form.");
                         c.LoadConsentForm();
                     }));
}

void AppTrackingConsent::LoadConsentForm() {
    auto* consent = world().GetService<services::Consent>();
    if (!consent) {
        switchToPluginScene();
        return;
    }
    Log::Info("Loading consent form.");
    AwaitAnswer("the consent form load");
    consent->LoadForm(Guarded<const services::ConsentFormLoadResult&>(
        this, [](AppTrackingConsent& c, const services::ConsentFormLoadResult& result) {
            if (!c.Answered()) return;
            // The form decides success; the error is optional and serves just the log text.
            if (!result.form) {
                Log::Error("Failed to load consent form with error: " +
                           (result.error ? result.error->message : std::string("unknown error")));
                c.switchToPluginScene();
                return;
            }
            // Stored before ShowConsentForm, which reads it from the member and would return
            // without changing the scene if it were empty.
            c._consentForm = result.form;
            Log::Info("Consent form is loaded and is ready to show.");
            c.ShowConsentForm();
        }));
}

void AppTrackingConsent::ShowConsentForm() {
    if (!_consentForm) return;
    // No timeout here: the user takes as long as they like to read the form.
    _consentForm->Show(Guarded<const std::optional<services::ServiceError>&>(
        this, [](AppTrackingConsent& c, const std::optional<services::ServiceError>& error) {
            // Tests handedOver_ directly because no timer is armed for this step. The load's
            // callback has already cleared waiting_, so the timer left over from the load does
            // nothing however long the form stays open.
            if (c.handedOver_) return;
            if (error) {
                Log::Error("Failed to show consent form with error: " + error->message);
            } else {
                using services::AnalyticsConsentState;
                using services::AnalyticsConsentType;
                if (auto* analytics = c.world().GetService<services::EventAnalytics>()) {
                    analytics->SetConsent({{AnalyticsConsentType::AdUserData, AnalyticsConsentState::Granted},
                                           {AnalyticsConsentType::AnalyticsStorage, AnalyticsConsentState::Granted},
                                           {AnalyticsConsentType::AdPersonalization, AnalyticsConsentState::Granted},
                                           {AnalyticsConsentType::AdStorage, AnalyticsConsentState::Granted}});
                }
                AppTrackingConsentConstants::setAppTracking(true);
            }
            c.switchToPluginScene();
        }));
}

void AppTrackingConsent::switchToPluginScene() {
    if (handedOver_) return;
    // Set before the rest, so whichever of an answer and a timeout comes first does the hand-over
    // and a second call returns above. The target is the scene after this one by index: from scene
    // 0 it is scene 1.
    handedOver_ = true;
    if (auto* mediation = world().GetService<services::AdMediation>()) {
        mediation->SetConsent(true);
        mediation->SetMetaData("do_not_sell", "false");
    }
    // At the end of this frame: the callback that got here is still running on this scene's object.
    world().LoadSceneAsync(world().activeSceneIndex() + 1);
}

// Resets the consent service's own state; the record written by setAppTracking is not touched
// here.
void AppTrackingConsent::ResetConsentInformation() {
    if (auto* consent = world().GetService<services::Consent>()) consent->Reset();
    Log::Info("Consent information has been reset.");
}

void AppTrackingConsent::AwaitAnswer(const char* request) {
    // Timers are not cancelled but outdated by number. If start-up takes ticket 1 and is answered,
    // the consent update takes ticket 2 and sets waiting_ again; when timer 1 fires, 1 != 2 and it
    // is ignored.
    const int ticket = ++ticket_;
    waiting_ = true;
    engine::Ref<AppTrackingConsent> self(this);
    // An owned copy, because the timer runs long after this call and its argument are gone.
    std::string what = request;
    world().Schedule(
        kAnswerTimeoutSeconds,
        [self, ticket, what] {
            AppTrackingConsent* c = self.get();
            // Acts only if the controller exists, the scene has not been handed over, and this
            // very request is still unanswered.
            if (!c || c->handedOver_ || !c->waiting_ || c->ticket_ != ticket) return;
            Log::Error("No answer from " + what + " within " + std::to_string(static_cast<int>(kAnswerTimeoutSeconds)) +
                       " s; going on without it");
            c->switchToPluginScene();
        },
        true);
}

// Stops the pending timeout and tells the caller whether to go on. A callback that skipped it
// would leave waiting_ set, and the timer could still fire although the answer had come.
bool AppTrackingConsent::Answered() {
    waiting_ = false;
    return !handedOver_;
}

}  // namespace adkit
