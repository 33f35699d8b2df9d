/*
 * Reads the calling thread's CPU clock and names the scene passes for the frame statistics.
 */
#include "app/desktop/RenderStats.h"

#include <ctime>

namespace app {

// Only the difference between two calls on the same thread means anything; time the thread spends
// asleep is not counted.
double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

const char* ScenePassName(ScenePass pass) {
    switch (pass) {
    case ScenePass::Build:
        return "build";
    case ScenePass::Shadow:
        return "shadow";
    case ScenePass::Meshes:
        return "meshes";
    case ScenePass::Sky:
        return "sky";
    case ScenePass::Sprites:
        return "sprites";
    case ScenePass::Glow:
        return "glow";
    case ScenePass::Present:
        return "present";
    case ScenePass::Count:
        // Count is the array size, not a pass, so it falls through to "?".
        break;
    }
    return "?";
}

}  // namespace app
