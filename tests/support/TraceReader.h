#pragma once
#include "engine/core/Json.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

// One line of a headless trace: {"t", "rt", "frame", "service", "name", "args"}.
struct TraceLine {
    double t = 0;   // game time
    double rt = 0;  // real time
    long long frame = 0;
    std::string service, name;
    engine::Json args;
};

// A trace read back for checks: from a file the binary wrote, or from the lines a sink collected.
// A line that does not read as JSON is skipped (a run killed mid-line leaves one at the end).
class TraceReader {
public:
    enum class Clock { Game, Real };

    TraceReader() = default;
    explicit TraceReader(const std::vector<std::string>& texts) {
        for (const std::string& text : texts) Add(text);
    }
    static TraceReader FromFile(const std::filesystem::path& file) {
        TraceReader trace;
        std::ifstream in(file);
        for (std::string text; std::getline(in, text);) trace.Add(text);
        return trace;
    }

    const std::vector<TraceLine>& lines() const { return lines_; }

    // Times of a service's lines of that name, from `from` on; `event` also matches args.event.
    std::vector<double> Times(const std::string& service, const std::string& name, Clock clock = Clock::Real,
                              const std::string& event = "") const {
        std::vector<double> out;
        for (const TraceLine& l : lines_)
            if (l.service == service && l.name == name && (event.empty() || l.args.value("event", "") == event))
                out.push_back(clock == Clock::Game ? l.t : l.rt);
        return out;
    }
    // Lines of that service and name with real time in [from, to).
    int Count(const std::string& service, const std::string& name, double from = 0, double to = 1e300) const {
        int n = 0;
        for (const TraceLine& l : lines_)
            n += l.rt + 1e-9 >= from && l.rt < to && l.service == service && l.name == name;
        return n;
    }
    // The first line of that service and name at or after real time `from` that `also` accepts.
    std::optional<TraceLine> First(const std::string& service, const std::string& name, double from = 0,
                                   const std::function<bool(const TraceLine&)>& also = {}) const {
        for (const TraceLine& l : lines_)
            if (l.rt + 1e-9 >= from && l.service == service && l.name == name && (!also || also(l))) return l;
        return std::nullopt;
    }
    // Log lines whose message is exactly `message`.
    int Logged(const std::string& message) const {
        int n = 0;
        for (const TraceLine& l : lines_) n += l.service == "log" && l.args.value("message", "") == message;
        return n;
    }
    // Log lines holding `part`, with their kind ("info", "warning", "error") in front.
    std::vector<std::string> LogsWith(const std::string& part) const {
        std::vector<std::string> out;
        for (const TraceLine& l : lines_) {
            const std::string message = l.service == "log" ? l.args.value("message", "") : "";
            if (message.find(part) != std::string::npos) out.push_back(l.name + ": " + message);
        }
        return out;
    }

private:
    void Add(const std::string& text) {
        engine::Json j = engine::Json::parse(text, nullptr, false);
        if (j.is_discarded() || !j.is_object()) return;
        lines_.push_back({j.value("t", 0.0), j.value("rt", 0.0), j.value("frame", 0LL), j.value("service", ""),
                          j.value("name", ""), j.value("args", engine::Json::object())});
    }

    std::vector<TraceLine> lines_;
};

}  // namespace testing_support
