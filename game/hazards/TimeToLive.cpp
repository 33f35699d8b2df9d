/*
 * Start schedules DestroyGO once, timeToLive ahead, and DestroyGO passes the whole owning object,
 * not just this component, to the world.
 */
#include "game/hazards/TimeToLive.h"

#include "engine/content/ComponentFields.h"
#include "engine/scene/World.h"

namespace game {

void TimeToLive::Start() {
    Invoke("DestroyGO", timeToLive, [this] { DestroyGO(); });
}

void TimeToLive::DestroyGO() { world().Destroy(&gameObject()); }

void TimeToLive::DeclareFields(engine::content::ComponentFields<TimeToLive> fields) {
    fields.Field("timeToLive", &TimeToLive::timeToLive);
}

}  // namespace game
