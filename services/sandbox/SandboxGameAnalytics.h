#pragma once
#include "services/GameAnalytics.h"
#include "services/sandbox/SandboxService.h"
#include "services/sandbox/ScriptRules.h"

#include <string>
#include <vector>

namespace services {

// The game-analytics service. `initialized`: "onStart" (ready from the moment it is started),
// "always" (ready even unstarted, as a service started by its own settings) or "never".
class SandboxGameAnalytics final : public GameAnalytics, public SandboxService {
public:
    enum class Readiness { OnStart, Always, Never };
    struct Script {
        Readiness initialized = Readiness::OnStart;

        template <class V>
        void Fields(V& v) {
            v("initialized", initialized);
        }
    };

    SandboxGameAnalytics(engine::World& world, std::shared_ptr<Trace> trace, Script script);
    // Nested scripts cannot be default arguments inside their own class.
    SandboxGameAnalytics(engine::World& world, std::shared_ptr<Trace> trace);

    void Start() override;
    bool IsInitialized() override;
    void AddProgressionEvent(ProgressionStatus status, const std::string& environment,
                             const std::string& stage) override;
    void AddAdEvent(const GameAdEvent& event) override;
    void AddPurchaseEvent(const PurchaseEvent& event) override;
    void AddCustomEvent(const std::string& name, const std::string& value = "") override;

    Script& script() { return script_; }
    // Everything that reached the service, as the trace names it ("progression", "custom", ...).
    const std::vector<std::string>& sent() const { return sent_; }

private:
    bool Ready() const;

    Script script_;
    bool started_ = false;
    std::vector<std::string> sent_;
};

}  // namespace services

template <>
struct engine::EnumNames<services::SandboxGameAnalytics::Readiness> {
    using Readiness = services::SandboxGameAnalytics::Readiness;
    static constexpr std::array<std::pair<Readiness, std::string_view>, 3> values{
        {{Readiness::OnStart, "onStart"}, {Readiness::Always, "always"}, {Readiness::Never, "never"}}};
};
