#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace testing_support {

// The shipped `skyworm` binary, as users and QA run it. Tests that use it define SKYWORM_BINARY and
// SKYWORM_SOURCE_DIR.

// Runs it with `arguments`, its output and errors going to the two files; returns the exit
// status, or -1 when it did not exit normally.
inline int RunSkyworm(const std::string& arguments, const std::filesystem::path& out, const std::filesystem::path& err) {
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

}  // namespace testing_support
