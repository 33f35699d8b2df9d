#pragma once
#include <csignal>

namespace app {

// SIGTERM and SIGINT while a headless run plays: the handler only notes the signal, the run then
// finishes the frame it is in and ends as at a `quit` step (the game hears of the quit, the input
// record and the trace are written whole) and exits with 128 + the signal. A second signal ends the
// process at once: the default action is back as soon as the first one arrived.
class StopSignals {
public:
    StopSignals();   // installs the handlers
    ~StopSignals();  // puts back the actions that were there
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The signal that asked the run to stop, 0 while none did.
    static int Received();
    // "SIGTERM", "SIGINT".
    static const char* Name(int signal);

private:
    struct sigaction previousTerm_ {};
    struct sigaction previousInt_ {};
};

}  // namespace app
