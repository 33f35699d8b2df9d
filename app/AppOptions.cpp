#include "app/AppOptions.h"

#include <charconv>

namespace app {

namespace {
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}
}  // namespace

const char* Usage() {
    return "usage: skyworm [options]\n"
           "  --headless            run without a window, as fast as the machine allows\n"
           "  --scenario FILE       script the headless run (see README, content/scenarios/)\n"
           "  --trace FILE          write every service call, notice and log line as JSON lines\n"
           "  --transform-hashes FILE  (headless) write a hash of every body's placement after each fixed step\n"
           "  --seed N              seed of the run's random generator\n"
           "  --data-dir DIR        folder for preferences and records (default: $XDG_DATA_HOME/skyworm)\n"
           "  --max-seconds T       stop a headless run after T simulated seconds\n"
           "  --screenshot FILE     draw the game off-screen, write the last frame to FILE (PNG) and exit\n"
           "  --frames N            stop after N frames (a screenshot's default: 120)\n"
           "  --level K             start at level K (1 is the first)\n"
           "  --autopilot           (headless) the built-in pilot plays the levels and reports each one\n"
           "  --levels N            (with --autopilot) how many levels to play (default 20)\n"
           "  --replay FILE         (headless) feed a recorded input file (InputRecords/) back as touches\n"
           "  --help                print this text\n";
}

ParseResult ParseOptions(const std::vector<std::string>& args) {
    ParseResult r;
    AppOptions& o = r.options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                r.error = "option " + a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--headless") o.headless = true;
        else if (a == "--data-dir") { if (!value(o.dataDir)) return r; }
        else if (a == "--scenario") { if (!value(o.scenarioFile)) return r; }
        else if (a == "--trace") { if (!value(o.traceFile)) return r; }
        else if (a == "--transform-hashes") { if (!value(o.transformHashFile)) return r; }
        else if (a == "--seed") {
            uint64_t seed = 0;
            if (!value(v)) return r;
            if (!ParseNumber(v, seed)) { r.error = "--seed expects a non-negative integer, got '" + v + "'"; return r; }
            o.seed = seed;
        } else if (a == "--max-seconds") {
            double s = 0;
            if (!value(v)) return r;
            if (!ParseNumber(v, s) || s <= 0) { r.error = "--max-seconds expects a positive number, got '" + v + "'"; return r; }
            o.maxSeconds = s;
        } else if (a == "--screenshot") {
            if (!value(o.screenshotFile)) return r;
            if (o.screenshotFile.empty()) { r.error = "--screenshot expects a file name"; return r; }
        } else if (a == "--frames" || a == "--level") {
            int n = 0;
            if (!value(v)) return r;
            if (!ParseNumber(v, n) || n < 1 || n > 1000000) {
                r.error = a + " expects a whole number from 1 to 1000000, got '" + v + "'";
                return r;
            }
            (a == "--frames" ? o.frames : o.level) = n;
        } else if (a == "--autopilot") {
            o.autopilot = true;
        } else if (a == "--levels") {
            int n = 0;
            if (!value(v)) return r;
            if (!ParseNumber(v, n) || n < 1 || n > 100000) {
                r.error = "--levels expects a whole number from 1 to 100000, got '" + v + "'";
                return r;
            }
            o.levels = n;
        } else if (a == "--replay") {
            if (!value(o.replayFile)) return r;
            if (o.replayFile.empty()) { r.error = "--replay expects a file name"; return r; }
        } else {
            r.error = "unknown option '" + a + "' (try --help)";
            return r;
        }
    }
    if (o.headless && (!o.screenshotFile.empty() || o.frames || o.level)) {
        r.error = "--screenshot, --frames and --level are for the window; drop --headless";
        return r;
    }
    if (!o.transformHashFile.empty() && !o.headless) {
        r.error = "--transform-hashes is for headless runs; add --headless";
        return r;
    }
    if (o.levels && !o.autopilot) {
        r.error = "--levels counts the autopilot's levels; add --autopilot";
        return r;
    }
    if ((o.autopilot || !o.replayFile.empty()) && !o.headless) {
        r.error = "--autopilot and --replay are headless modes; add --headless";
        return r;
    }
    if (o.autopilot && !o.replayFile.empty()) {
        r.error = "--autopilot and --replay both steer the player; choose one";
        return r;
    }
    return r;
}

}  // namespace app
