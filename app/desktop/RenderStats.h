#pragma once
#include <array>
#include <cstddef>

namespace app {

// CPU time of the calling thread, in seconds.
double ThreadCpuSeconds();

// The scene's passes in the order they are drawn.
enum class ScenePass { Build, Shadow, Meshes, Sky, Sprites, Glow, Present, Count };
const char* ScenePassName(ScenePass pass);

// What the last frame drew, and what drawing it cost the drawing thread.
struct RenderStats {
    int meshes = 0;     // primitive shapes
    int lines = 0;      // line pieces (two points each)
    int particles = 0;  // billboards
    int sprites = 0;    // emoji glyphs
    int drawCalls = 0;  // every draw the scene issued, the shadow pass and full-screen passes included
    // CPU time of the calling thread inside the scene's Render: building the lists, issuing the
    // draws and, on a CPU renderer that rasterises on that thread (llvmpipe with LP_NUM_THREADS=0),
    // the rasterising too.
    double cpuSeconds = 0.0;
    // With SceneRenderer::ProfilePasses on, each pass waits for the GPU, and its CPU time of the
    // calling thread lands here (on a CPU renderer with one thread, the whole cost of the pass).
    std::array<double, static_cast<std::size_t>(ScenePass::Count)> passSeconds{};
};

}  // namespace app
