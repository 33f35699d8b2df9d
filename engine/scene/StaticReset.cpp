/*
 * Keeps reset callbacks under increasing ids and runs them in registration order.
 */
#include "engine/scene/StaticReset.h"

#include <map>

namespace engine {

namespace {
// Built on first use, so static constructors elsewhere can register whatever the initialisation
// order.
std::map<int, std::function<void()>>& Resets() {
    static std::map<int, std::function<void()>> resets;
    return resets;
}
int lastId = 0;
}  // namespace

int StaticReset::Register(std::function<void()> reset) {
    Resets()[++lastId] = std::move(reset);
    return lastId;
}

void StaticReset::Unregister(int id) { Resets().erase(id); }

void StaticReset::RunAll() {
    auto resets = Resets();  // a reset may unregister
    for (auto& [id, reset] : resets) reset();
}

}  // namespace engine
