#include "adkit/startup/InternetCheckScript.h"

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "services/EventAnalytics.h"
#include "services/NetworkReachability.h"

namespace adkit {

void InternetCheckScript::Start() {
    if (auto* analytics = world().GetService<services::EventAnalytics>()) analytics->LogEvent("NoInternetConnection");
    world().DontDestroyOnLoad(&gameObject());
    InternetCheckButton();
}

void InternetCheckScript::InternetCheckButton() {
    if (timeCoroutine.valid()) StopRoutine(timeCoroutine);
    timeCoroutine = StartRoutine(PeriodicCheck());
}

engine::Routine InternetCheckScript::PeriodicCheck() {
    auto* network = world().GetService<services::NetworkReachability>();
    // A platform that cannot tell is taken to be online: the panel would otherwise lock the game.
    const bool offline = network && network->Current() == services::Reachability::NotReachable;
    if (engine::GameObject* panel = timeoutMenu.get()) panel->SetActive(offline);
    co_await engine::WaitForSecondsRealtime(kCheckIntervalSeconds);
    InternetCheckButton();  // ends this routine and starts a fresh one
}

}  // namespace adkit
