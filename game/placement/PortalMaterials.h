#pragma once
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Material;
}

namespace game {

// The looks a portal can give the body, by name ("Lava", "Ice", "Gold", "Candy", "Neon"). Each is
// one shared material asset: every body part a portal restyles draws with the same one.
struct PortalMaterials {
    // Null for a name that is not one of them.
    static std::shared_ptr<engine::Material> Find(const std::string& name);
    static std::vector<std::string> Names();
};

}  // namespace game
