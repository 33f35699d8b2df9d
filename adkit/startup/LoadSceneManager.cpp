#include "adkit/startup/LoadSceneManager.h"

#include "engine/scene/World.h"

namespace adkit {

void LoadSceneManager::Start() {
    Invoke("LoadScene", delay, [this] { LoadScene(); });
}

void LoadSceneManager::LoadScene() { StartRoutine(LoadSceneAsync()); }

engine::Routine LoadSceneManager::LoadSceneAsync() {
    co_await engine::WaitForSeconds(delay);
    // An unknown name is logged by the loader; the scene then simply stays.
    world().LoadSceneAsync(sceneName);
}

}  // namespace adkit
