// skyworm_gallery FOLDER: the window's look at fixed moments, as PNGs (scripts/screenshots).
#include "app/GameWiring.h"
#include "app/desktop/Gallery.h"
#include "engine/core/Log.h"

#include <cstdio>
#include <string>

// Exit status 2 means wrong usage or failed wiring, before any picture is attempted; 1 means at
// least one moment could not be taken, and 0 means that Write counted no failures.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: skyworm_gallery FOLDER\n");
        return 2;
    }
    if (engine::Status wired = app::WireGame(app::ContentFolder()); !wired) {
        std::fprintf(stderr, "skyworm_gallery: %s\n", wired.error().c_str());
        return 2;
    }
    const int failed = app::Gallery::Write(argv[1]);
    if (failed)
        std::fprintf(stderr, "skyworm_gallery: %d of %zu moments not taken\n", failed, app::Gallery::Moments().size());
    return failed ? 1 : 0;
}
