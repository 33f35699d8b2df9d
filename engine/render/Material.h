#pragma once
#include <glm/vec4.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Surface settings a renderer draws with. Materials are shared by handle: an asset material is
// one object used by every renderer that names it, so editing it restyles all of them; a
// renderer's own instance (Renderer::material()) is a copy that only that renderer uses.
class Material {
public:
    explicit Material(std::string name = "Default-Material", glm::vec4 color = glm::vec4(1.0f));

    std::string name;
    glm::vec4 color;                                  // main colour, linear rgba 0..1
    glm::vec4 emissionColor{0.0f, 0.0f, 0.0f, 1.0f};  // glow added while "_EMISSION" is on

    // Shader keywords switch optional features of the material; names are case-sensitive.
    void EnableKeyword(std::string_view keyword);
    void DisableKeyword(std::string_view keyword);
    bool IsKeywordEnabled(std::string_view keyword) const;
    const std::vector<std::string>& keywords() const { return keywords_; }

    // What a renderer with emission on shows as glow: the emission colour, or nothing.
    bool emissive() const { return IsKeywordEnabled(kEmission); }

    static constexpr std::string_view kEmission = "_EMISSION";

    // The material every renderer starts with; one per process, never edited through a renderer.
    static std::shared_ptr<Material> Default();

private:
    std::vector<std::string> keywords_;  // in the order enabled, no duplicates
};

}  // namespace engine
