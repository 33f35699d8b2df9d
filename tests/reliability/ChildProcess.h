#pragma once
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include <sys/types.h>

namespace reliability {

// A program started for a test, with its reports (four-byte numbers on its descriptor 3) read back
// through a pipe. Killed, if still running, when this goes.
class ChildProcess {
public:
    // `quiet` sends its output to /dev/null.
    ChildProcess(const std::string& program, const std::vector<std::string>& args, bool quiet = false);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    // The next report, or false when none came in time (or the program ended).
    bool WaitForReport(uint32_t& number, std::chrono::milliseconds timeout);
    // SIGKILL and reap; then every report it managed to send is readable.
    void Kill();
    // After Kill: the reports not yet read, in order.
    std::vector<uint32_t> DrainReports();

private:
    pid_t pid_ = -1;
    int reports_ = -1;
};

}  // namespace reliability
