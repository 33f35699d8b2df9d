#pragma once

namespace app {

// What the last frame drew.
struct RenderStats {
    int meshes = 0;     // primitive shapes
    int lines = 0;      // line pieces (two points each)
    int particles = 0;  // billboards
    int sprites = 0;    // emoji glyphs
};

}  // namespace app
