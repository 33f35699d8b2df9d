#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Routine.h"

namespace adkit {

// Watches the device's network reachability every 5 s of real time (so it runs on while the game
// is frozen) and shows `timeoutMenu`, the no-connection panel, exactly while the device cannot
// reach the internet. Kept across scene loads; each instance reports "NoInternetConnection" once.
class InternetCheckScript : public engine::Component {
public:
    static constexpr double kCheckIntervalSeconds = 5.0;

    engine::RoutineHandle timeCoroutine;
    engine::Ref<engine::GameObject> timeoutMenu;  // designer: the panel

    // Checks now and restarts the 5-second cycle; a retry control on the panel calls it.
    void InternetCheckButton();

    void Start() override;

private:
    engine::Routine PeriodicCheck();
};

}  // namespace adkit
