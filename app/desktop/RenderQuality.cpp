#include "app/desktop/RenderQuality.h"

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
        case RenderQuality::Low: return "low";
        case RenderQuality::High: return "high";
        case RenderQuality::Auto: break;
    }
    return "auto";
}

RenderQuality ResolveRenderQuality(RenderQuality quality, std::string_view renderer) {
    if (quality != RenderQuality::Auto) return quality;
    (void)renderer;
    return RenderQuality::High;
}

}  // namespace app
