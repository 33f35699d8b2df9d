#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace app {

// The window's look at fixed moments of play, as PNGs: each moment is reached by driving the game
// as a player would (touches through the window's pointer, the kit's screens answered, the
// built-in pilot for the flight to the end zone) from a seeded start, so the same build draws the
// same pictures. Written into `folder` as <moment>.png, and a third of the size each way into
// `folder`/small (for the README).
struct Gallery {
    // The moments, in the order they are taken.
    static const std::vector<std::string>& Moments();
    // Writes every moment; returns how many could not be taken (each says why on stderr).
    static int Write(const std::filesystem::path& folder);
};

}  // namespace app
