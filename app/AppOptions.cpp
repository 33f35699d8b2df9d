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
           "  --seed N              seed of the run's random generator\n"
           "  --data-dir DIR        folder for preferences and records (default: $XDG_DATA_HOME/skyworm)\n"
           "  --max-seconds T       stop a headless run after T simulated seconds\n"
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
        } else {
            r.error = "unknown option '" + a + "' (try --help)";
            return r;
        }
    }
    return r;
}

}  // namespace app
