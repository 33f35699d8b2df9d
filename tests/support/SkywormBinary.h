#pragma once
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace testing_support {

// The shipped `skyworm` binary, as users and QA run it. Tests that use it define SKYWORM_BINARY and
// SKYWORM_SOURCE_DIR.

// Runs it with `arguments`, its output and errors going to the two files; returns the exit
// status, or -1 when it did not exit normally.
inline int RunSkyworm(const std::string& arguments, const std::filesystem::path& out,
                      const std::filesystem::path& err) {
    const std::string command =
        std::string(SKYWORM_BINARY) + " " + arguments + " >" + out.string() + " 2>" + err.string();
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream s(text);
    for (std::string line; std::getline(s, line);) lines.push_back(line);
    return lines;
}

inline std::string ShippedScenario(const std::string& name) {
    return (std::filesystem::path(SKYWORM_SOURCE_DIR) / "content" / "scenarios" / name).string();
}

// `skyworm` started in the background, with the default actions for every signal whatever the
// test runner ignores; killed and reaped at the end if it is still running.
class BackgroundSkyworm {
public:
    BackgroundSkyworm(const std::vector<std::string>& arguments, const std::filesystem::path& out,
                      const std::filesystem::path& err) {
        std::vector<std::string> argv = {SKYWORM_BINARY};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        std::vector<char*> raw;
        for (auto& a : argv) raw.push_back(a.data());
        raw.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t all;
        sigfillset(&all);
        posix_spawnattr_setsigdefault(&attributes, &all);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
        if (posix_spawn(&pid_, SKYWORM_BINARY, &files, &attributes, raw.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&files);
        posix_spawnattr_destroy(&attributes);
    }
    ~BackgroundSkyworm() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    BackgroundSkyworm(const BackgroundSkyworm&) = delete;
    BackgroundSkyworm& operator=(const BackgroundSkyworm&) = delete;

    bool started() const { return pid_ > 0; }
    void Signal(int signal) { kill(pid_, signal); }
    // The exit status, or 128 + the signal that ended it.
    int Wait() {
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    // Polls `done` until it holds or `timeout` passes; false then.
    static bool WaitFor(const std::function<bool()>& done, std::chrono::seconds timeout = std::chrono::seconds(60)) {
        for (auto end = std::chrono::steady_clock::now() + timeout; std::chrono::steady_clock::now() < end;) {
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return done();
    }

private:
    pid_t pid_ = -1;
};

}  // namespace testing_support
