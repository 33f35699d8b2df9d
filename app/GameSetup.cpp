/*
 * Holds the one GameSetup of the process, created on first use.
 */
#include "app/GameSetup.h"

namespace app {

GameSetup& GameSetup::Registered() {
    static GameSetup setup;
    return setup;
}

}  // namespace app
