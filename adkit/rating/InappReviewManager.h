#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"

namespace adkit {

// Runs the store's in-app review: asks for a review flow and, when the store grants one, shows it.
// The ad controller keeps one on its own object, so a review outlives the dialog that asked for it.
class InappReviewManager : public engine::Component {
public:
    void showRateMenu();
    // Start it on this component: StartRoutine(requireRate()).
    engine::Routine requireRate();
};

}  // namespace adkit
