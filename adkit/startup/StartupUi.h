#pragma once
#include <string>

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace adkit {

class InternetCheckScript;

// The start-up scenes' screens, on the engine's UI.
struct StartupUi {
    // The full-screen backdrop with the game's name and a line under it, shown while the app starts.
    static engine::GameObject& Splash(engine::World& world, const std::string& line);
    // The no-connection panel under the watcher's object, hidden, with a retry button that checks
    // again at once. Makes the watcher's object a canvas over everything else.
    static engine::GameObject& NoConnectionPanel(InternetCheckScript& watcher);
};

}  // namespace adkit
