#pragma once
#include <string>

namespace app {

// The window is a program of its own, `skyworm-window` beside `skyworm`, so that `skyworm` itself
// (headless runs, the autopilot, replays, the simulator) links none of SDL2, OpenGL and Dear ImGui.
// `skyworm` without --headless becomes it with the same arguments: the player sees one program.
//
// Replaces this process with the window program; returns only when it cannot, with the reason.
std::string BecomeWindowProgram(char** argv);

}  // namespace app
