#include "game/hazards/TimeToLive.h"

#include "engine/scene/World.h"

namespace game {

void TimeToLive::Start() {
    Invoke("DestroyGO", timeToLive, [this] { DestroyGO(); });
}

void TimeToLive::DestroyGO() { world().Destroy(&gameObject()); }

}  // namespace game
