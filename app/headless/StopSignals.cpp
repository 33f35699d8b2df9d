#include "app/headless/StopSignals.h"

#include <utility>

namespace app {

namespace {
volatile std::sig_atomic_t received = 0;

extern "C" void NoteStopSignal(int signal) { received = signal; }
}  // namespace

StopSignals::StopSignals() {
    received = 0;
    struct sigaction action {};
    action.sa_handler = NoteStopSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted calls go on (a write of the trace is not cut); the second signal takes the default action.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    // A signal the run was started to ignore (a script's background job, nohup) stays ignored.
    for (auto [signal, previous] : {std::pair{SIGTERM, &previousTerm_}, std::pair{SIGINT, &previousInt_}}) {
        sigaction(signal, nullptr, previous);
        if (previous->sa_handler != SIG_IGN) sigaction(signal, &action, nullptr);
    }
}

StopSignals::~StopSignals() {
    sigaction(SIGTERM, &previousTerm_, nullptr);
    sigaction(SIGINT, &previousInt_, nullptr);
}

int StopSignals::Received() { return received; }

const char* StopSignals::Name(int signal) {
    switch (signal) {
    case SIGTERM:
        return "SIGTERM";
    case SIGINT:
        return "SIGINT";
    }
    return "a signal";
}

}  // namespace app
