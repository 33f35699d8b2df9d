#pragma once
#include "app/simulate/SessionResult.h"
#include "engine/core/Result.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace app::simulate {

// The folder of a cohort run:
//   cohort.json                 the cohort, as read (a resumed or merged run must match it)
//   sessions/p000012.jsonl      the finished sessions of player 12, one line each, in order
//   scenarios/p000012-s003.json the scenario each session played
//   sessions.jsonl              every session line, by player and session (written at the end)
//   summary.json, report.html   the report
class RunFolder {
public:
    explicit RunFolder(std::filesystem::path root) : root_(std::move(root)) {}
    const std::filesystem::path& root() const { return root_; }

    // Makes the folders and keeps the cohort; refused when the folder holds another cohort's
    // results or cannot be written.
    engine::Status Prepare(const std::string& canonicalCohort) const;
    // The cohort text kept in the folder, if any.
    std::optional<std::string> Cohort() const;

    std::filesystem::path PlayerFile(int player) const;
    // The player's finished sessions. A line cut short by a kill, and anything after it, is
    // dropped from the file, so a resumed run plays that session again and counts it once.
    std::vector<SessionResult> ReadPlayer(int player, bool repair) const;
    // Appends one finished session as a single write.
    engine::Status Append(const SessionResult& result) const;
    // Players that have a file here.
    std::vector<int> Players() const;

private:
    std::filesystem::path root_;
};

// Writes `text` as the whole of `file`: under another name first, then moved into place, so a
// killed run never leaves half a file.
engine::Status WriteWholeFile(const std::filesystem::path& file, const std::string& text);

// The session lines in a file such as sessions.jsonl.
engine::Result<std::vector<SessionResult>> ReadSessionLines(const std::filesystem::path& file);
engine::Status WriteSessionLines(const std::filesystem::path& file, const std::vector<SessionResult>& sessions);

}  // namespace app::simulate
