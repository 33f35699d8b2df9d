#pragma once

namespace app {

class StepRegistry;

// The steps that stand in for the player's hands: "touch", "key" and "click".
void AddInputSteps(StepRegistry& steps);

}  // namespace app
