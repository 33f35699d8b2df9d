#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"

#include <string>

namespace adkit {

// Hands a start-up scene over to the named scene: `delay` seconds of game time after its first
// frame it starts loading, and `delay` seconds later the named scene replaces this one. Both waits
// run on game time, so they stand still while the game is frozen (the no-connection panel).
class LoadSceneManager : public engine::Component {
public:
    float delay = 3.0f;
    std::string sceneName = "MainMenu";

    void LoadScene();

    void Start() override;

private:
    engine::Routine LoadSceneAsync();
};

}  // namespace adkit
