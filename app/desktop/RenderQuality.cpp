#include "app/desktop/RenderQuality.h"

#include <initializer_list>

namespace app {

QualitySettings SettingsFor(RenderQuality quality) {
    QualitySettings s;
    if (quality == RenderQuality::Low) {
        s.samples = 0;
        s.shadowResolution = 512;
        s.shadowTaps = 1;
        s.trails = false;
    }
    return s;
}

std::optional<RenderQuality> ParseRenderQuality(std::string_view text) {
    if (text == "low") return RenderQuality::Low;
    if (text == "high") return RenderQuality::High;
    if (text == "auto") return RenderQuality::Auto;
    return std::nullopt;
}

const char* RenderQualityName(RenderQuality quality) {
    switch (quality) {
    case RenderQuality::Low:
        return "low";
    case RenderQuality::High:
        return "high";
    case RenderQuality::Auto:
        break;
    }
    return "auto";
}

RenderQuality ResolveRenderQuality(RenderQuality quality, std::string_view renderer) {
    if (quality != RenderQuality::Auto) return quality;
    // A renderer on the CPU pays for every sample and every shadow tap in fragment work: the
    // multisampled picture with soft shadows costs it three to four times the low one.
    for (std::string_view software : {"llvmpipe", "softpipe", "swrast", "SwiftShader", "lavapipe"})
        if (renderer.find(software) != std::string_view::npos) return RenderQuality::Low;
    return RenderQuality::High;
}

}  // namespace app
