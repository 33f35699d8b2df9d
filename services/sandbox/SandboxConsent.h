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
    const ConsentRequest& lastRequest() const { return lastRequest_; }

private:
    friend class SandboxConsentForm;
    void FormShown(std::function<void(const std::optional<ServiceError>&)> dismissed, bool works,
                   const std::string& error);

    Script script_;
    ConsentStatus status_ = ConsentStatus::Unknown;
    ConsentRequest lastRequest_;
};

}  // namespace services
