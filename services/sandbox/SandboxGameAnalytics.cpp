/*
 * Records game-analytics calls and keeps a list of the kinds sent, while readiness follows from
 * the script and from whether Start was called. Each Add method records its details and then
 * appends one fixed word to sent_. They do not consult readiness, so an event added before Start
 * is kept as well.
 */
#include "services/sandbox/SandboxGameAnalytics.h"

namespace services {

SandboxGameAnalytics::SandboxGameAnalytics(engine::World& world, std::shared_ptr<Trace> trace, Script script)
    : SandboxService(world, std::move(trace), "game_analytics"), script_(script) {}

// OnStart turns true after Start, Always is true without it, and Never stays false even after it.
// The script is read each time, so a change to it counts at once.
bool SandboxGameAnalytics::Ready() const {
    return script_.initialized == Readiness::Always || (script_.initialized == Readiness::OnStart && started_);
}

void SandboxGameAnalytics::Start() {
    Record("start");
    started_ = true;
}

// The question itself is recorded, so polling this adds an entry per call.
bool SandboxGameAnalytics::IsInitialized() {
    const bool ready = Ready();
    Record("isInitialized", {{"result", ready}});
    return ready;
}

void SandboxGameAnalytics::AddProgressionEvent(ProgressionStatus status, const std::string& environment,
                                               const std::string& stage) {
    Record("progression", {{"state", engine::EnumName(status)}, {"environment", environment}, {"stage", stage}});
    // Only the kind is kept here; the details go to Record alone.
    sent_.push_back("progression");
}

void SandboxGameAnalytics::AddAdEvent(const GameAdEvent& event) {
    Record("ad", {{"kind", engine::EnumName(event.kind)},
                  {"placement", event.placement},
                  {"adId", event.adId},
                  {"mediation", event.mediationName}});
    sent_.push_back("ad");
}

void SandboxGameAnalytics::AddPurchaseEvent(const PurchaseEvent& event) {
    Record("purchase", {{"store", event.store},
                        {"currency", event.currency},
                        {"amount", event.amount},
                        {"item", event.itemName},
                        {"category", event.category}});
    sent_.push_back("purchase");
}

void SandboxGameAnalytics::AddCustomEvent(const std::string& name, const std::string& value) {
    Record("custom", {{"event", name}, {"value", value}});
    sent_.push_back("custom");
}

SandboxGameAnalytics::SandboxGameAnalytics(engine::World& world, std::shared_ptr<Trace> trace)
    : SandboxGameAnalytics(world, std::move(trace), Script()) {}

}  // namespace services
