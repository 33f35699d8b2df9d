#pragma once
#include "services/Consent.h"
#include "services/sandbox/Outcome.h"
#include "services/sandbox/SandboxService.h"
#include "services/sandbox/ScriptRules.h"

namespace services {

// The consent service played by a script. Outcome kinds: info updates "required", "notRequired",
// "obtained", "unknown" (the status reported afterwards) | "fail:<message>"; form loads "ok",
// "failNoError" (neither form nor error) | "fail:<message>"; form shows "ok" (dismissed, consent
// obtained) | "fail:<message>".
class SandboxConsent final : public Consent, public SandboxService {
public:
    struct Script {
        OutcomeSequence update{Outcome{"required", {}}};
        OutcomeSequence load;
        OutcomeSequence show;
        double latency = 0.5;
        double formSeconds = 2.0;  // the user reading the form
        // A window shows the form and the user closes it (DismissFormByUser) instead of the
        // script's formSeconds; what follows the dismissal is the same.
        bool userCloses = false;

        template <class V>
        void Fields(V& v) {
            v("update", update, OutcomeRule{{"required", "notRequired", "obtained", "unknown"}});
            v("load", load, OutcomeRule{{"ok", "failNoError"}});
            v("show", show, OutcomeRule{{"ok"}});
            v("latency", latency, kScriptSeconds);
            v("formSeconds", formSeconds, kScriptSeconds);
        }
    };

    SandboxConsent(engine::World& world, std::shared_ptr<Trace> trace, Script script);
    // Nested scripts cannot be default arguments inside their own class.
    SandboxConsent(engine::World& world, std::shared_ptr<Trace> trace);

    void RequestInfoUpdate(const ConsentRequest& request,
                           std::function<void(const std::optional<ServiceError>&)> done) override;
    ConsentStatus Status() override;
    void LoadForm(std::function<void(const ConsentFormLoadResult&)> done) override;
    void Reset() override;

    Script& script() { return script_; }
    // The form is on screen waiting for the user to close it (userCloses only).
    bool formShowing() const { return static_cast<bool>(pendingDismissal_); }
    // The user closed the form: it is dismissed in the next frame as a scripted one would be.
    // False when no form is waiting.
    bool DismissFormByUser();
    const ConsentRequest& lastRequest() const { return lastRequest_; }

private:
    friend class SandboxConsentForm;
    void FormShown(std::function<void(const std::optional<ServiceError>&)> dismissed, bool works,
                   const std::string& error);

    void Dismiss(bool works, const std::string& error,
                 const std::function<void(const std::optional<ServiceError>&)>& dismissed);

    Script script_;
    std::function<void()> pendingDismissal_;
    ConsentStatus status_ = ConsentStatus::Unknown;
    ConsentRequest lastRequest_;
};

}  // namespace services
