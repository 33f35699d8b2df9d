/*
 * Forks and execs a program whose descriptor 3 is the writing end of a pipe, and reads its numbers
 * from the other end. A failed start leaves both pid_ and reports_ at -1. Kill() has to come
 * before DrainReports(), which reads until the pipe ends.
 */
#include "tests/reliability/ChildProcess.h"

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace reliability {

namespace {
constexpr int kReportFd = 3;
}

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args, bool quiet) {
    int fds[2];
    // Close-on-exec keeps both ends out of other programs started later, which could otherwise
    // hold the pipe open.
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
        // Only the report descriptor crosses the exec; dup2 onto itself would keep close-on-exec.
        if (fds[1] == kReportFd)
            ::fcntl(kReportFd, F_SETFD, 0);
        else if (::dup2(fds[1], kReportFd) < 0)
            ::_exit(126);
        if (quiet) {
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(null, 2);
        }
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    // With the parent's own writing end closed, the pipe ends when the child does.
    reports_ = fds[0];
    if (pid_ < 0) {
        ::close(reports_);
        reports_ = -1;
    }
}

ChildProcess::~ChildProcess() {
    Kill();
    if (reports_ >= 0) ::close(reports_);
}

bool ChildProcess::WaitForReport(uint32_t& number, std::chrono::milliseconds timeout) {
    pollfd p{reports_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(timeout.count())) != 1) return false;
    // poll also returns 1 when the writer has gone; the read then yields 0 bytes and the result is
    // false.
    return ::read(reports_, &number, sizeof number) == sizeof number;
}

void ChildProcess::Kill() {
    // Makes a second call harmless: kill() with -1 would signal every process it may reach.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {}
    pid_ = -1;
}

std::vector<uint32_t> ChildProcess::DrainReports() {
    std::vector<uint32_t> out;
    uint32_t number = 0;
    // The writer is gone, so the pipe ends after the last report it sent.
    while (::read(reports_, &number, sizeof number) == sizeof number) out.push_back(number);
    return out;
}

}  // namespace reliability
