#pragma once
#include <optional>
#include <string_view>

namespace app {

// How much the scene renderer draws. High: 4x multisampling, a 1024-texel sun shadow map read
// with four filtered taps (soft edges), glow, jetpack trails. Low: no multisampling, a 512-texel
// shadow map read with one filtered tap, glow, no trails. Auto picks from the GL renderer.
enum class RenderQuality { Auto, Low, High };

struct QualitySettings {
    int samples = 4;
    int shadowResolution = 1024;
    int shadowTaps = 4;
    bool trails = true;
};

QualitySettings SettingsFor(RenderQuality quality);
// "low", "high" or "auto".
std::optional<RenderQuality> ParseRenderQuality(std::string_view text);
const char* RenderQualityName(RenderQuality quality);
// What Auto means on the GL renderer named `renderer` (GL_RENDERER).
RenderQuality ResolveRenderQuality(RenderQuality quality, std::string_view renderer);

}  // namespace app
