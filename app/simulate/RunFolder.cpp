/*
 * Keeps the results of a cohort run on disk so that a stopped run can go on. Prepare ties the
 * folder to one cohort, then each finished session is appended to its player's file, and
 * ReadPlayer later returns the unbroken run of sessions from the start. Whole files are written
 * beside their target and renamed into place, while session files grow line by line and rely on
 * ReadPlayer to cut a broken end.
 */
#include "app/simulate/RunFolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace app::simulate {

namespace fs = std::filesystem;

namespace {
std::optional<SessionResult> ParseLine(const std::string& line) {
    auto r = engine::FromJsonText<SessionResult>(line);
    if (!r) return std::nullopt;
    return *r;
}
}  // namespace

// Safe to repeat on the same folder: a kept cohort with the same text is accepted and not
// rewritten. The text must be a single line, because Cohort reads back no more than the first line
// for this comparison.
engine::Status RunFolder::Prepare(const std::string& canonicalCohort) const {
    std::error_code ec;
    for (const char* sub : {"sessions", "scenarios"}) fs::create_directories(root_ / sub, ec);
    if (ec) return engine::Failure{root_.string() + ": " + ec.message()};
    if (auto kept = Cohort()) {
        if (*kept == canonicalCohort) return {};
        return engine::Failure{root_.string() + " holds the results of another cohort; choose another --out folder"};
    }
    return WriteWholeFile(root_ / "cohort.json", canonicalCohort + "\n");
}

std::optional<std::string> RunFolder::Cohort() const {
    std::ifstream in(root_ / "cohort.json", std::ios::binary);
    if (!in) return std::nullopt;
    std::string text;
    std::getline(in, text);
    return text;
}

fs::path RunFolder::PlayerFile(int player) const {
    char name[32];
    std::snprintf(name, sizeof name, "p%06d.jsonl", player);
    return root_ / "sessions" / name;
}

// Stops at the first line that is unfinished, unreadable, or out of place. Line n, counted from 0,
// must hold session n of this player, so the size of the result is also the next session to play.
std::vector<SessionResult> RunFolder::ReadPlayer(int player, bool repair) const {
    std::vector<SessionResult> sessions;
    const fs::path file = PlayerFile(player);
    std::ifstream in(file, std::ios::binary);
    if (!in) return sessions;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The length in bytes of the good lines, each with its newline; repair cuts the file to this.
    size_t kept = 0;
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find('\n', at);
        if (end == std::string::npos) break;  // the last line was never finished
        auto r = ParseLine(text.substr(at, end - at));
        if (!r || r->player != player || r->session != static_cast<int>(sessions.size())) break;
        sessions.push_back(std::move(*r));
        at = kept = end + 1;
    }
    if (repair && kept < text.size()) {
        in.close();
        std::error_code ec;
        fs::resize_file(file, kept, ec);
    }
    return sessions;
}

// O_APPEND puts the line at the end of the file. A short write counts as failure, and the
// descriptor is closed even then.
engine::Status RunFolder::Append(const SessionResult& result) const {
    const std::string line = engine::ToJson(result).dump() + "\n";
    const fs::path file = PlayerFile(result.player);
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    bool ok = fd >= 0 && ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    if (fd >= 0) ok = ::close(fd) == 0 && ok;
    if (!ok) return engine::Failure{file.string() + ": cannot be written"};
    return {};
}

std::vector<int> RunFolder::Players() const {
    std::vector<int> players;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(root_ / "sessions", ec)) {
        const std::string name = entry.path().filename().string();
        int player = 0;
        char tail[8] = {};
        // "p000012.jsonl" gives 12 and "jsonl". Reading up to six characters lets a longer ending
        // such as "jsonl2" be told apart and skipped.
        if (std::sscanf(name.c_str(), "p%d.%6s", &player, tail) == 2 && std::string(tail) == "jsonl")
            players.push_back(player);
    }
    // Directory order is unspecified, so sorting makes the result repeatable.
    std::sort(players.begin(), players.end());
    return players;
}

engine::Status WriteWholeFile(const fs::path& file, const std::string& text) {
    const fs::path temporary = file.string() + ".tmp";
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    std::error_code ec;
    // The rename happens after a clean close, so a failed write leaves the old file as it was.
    if (out) fs::rename(temporary, file, ec);
    if (!out || ec) return engine::Failure{file.string() + ": cannot be written"};
    return {};
}

// Stricter than ReadPlayer: one bad line fails the whole read, and the error gives its number
// counted from 1.
engine::Result<std::vector<SessionResult>> ReadSessionLines(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return engine::Failure{file.string() + ": cannot be read"};
    std::vector<SessionResult> sessions;
    size_t n = 0;
    for (std::string line; std::getline(in, line);) {
        ++n;
        auto r = ParseLine(line);
        if (!r) return engine::Failure{file.string() + ":" + std::to_string(n) + ": not a session line"};
        sessions.push_back(std::move(*r));
    }
    return sessions;
}

engine::Status WriteSessionLines(const fs::path& file, const std::vector<SessionResult>& sessions) {
    std::string text;
    for (const SessionResult& s : sessions) text += engine::ToJson(s).dump() + "\n";
    return WriteWholeFile(file, text);
}

}  // namespace app::simulate
