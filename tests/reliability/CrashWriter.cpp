// The process the crash tests kill: it writes without end and reports each finished write on file
// descriptor 3 (four bytes, the write's number), so the test knows which write was in progress
// when the kill came. Number 0 is sent once the store or folder is open.
//
//   skyworm_crash_writer prefs FILE FIRST      preferences writes FIRST, FIRST+1, ... into FILE
//   skyworm_crash_writer records FOLDER FIRST  record files FIRST, FIRST+1, ... into FOLDER
#include "engine/core/SqlitePreferences.h"
#include "game/input/InputRecorder.h"
#include "tests/reliability/CrashWorkload.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

constexpr int kReportFd = 3;

void Report(uint32_t n) {
    if (::write(kReportFd, &n, sizeof n) != sizeof n) std::_Exit(3);
}

int WritePrefs(const char* file, uint32_t first) {
    auto prefs = engine::SqlitePreferences::Open(file);
    if (!prefs) return 1;
    Report(0);
    for (uint32_t n = first;; ++n) {
        const reliability::PrefsWrite w = reliability::PrefsWriteNumber(n);
        switch (w.kind) {
        case reliability::PrefsWrite::Kind::SetInt:
            prefs->SetInt(w.key, w.number);
            break;
        case reliability::PrefsWrite::Kind::SetString:
            prefs->SetString(w.key, w.text);
            break;
        case reliability::PrefsWrite::Kind::Delete:
            prefs->DeleteKey(w.key);
            break;
        }
        if (w.save) prefs->Save();
        Report(n);
    }
}

int WriteRecords(const char* folder, uint32_t first) {
    Report(0);
    for (uint32_t n = first;; ++n) {
        std::filesystem::path written;
        std::string error;
        const auto path = game::InputRecorder::ChooseFilePath(folder);
        if (!game::InputRecorder::WriteNewFile(path, reliability::RecordText(n), written, error)) {
            std::fprintf(stderr, "skyworm_crash_writer: %s\n", error.c_str());
            return 1;
        }
        Report(n);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: skyworm_crash_writer prefs|records PATH FIRST\n");
        return 2;
    }
    const std::string mode = argv[1];
    const auto first = static_cast<uint32_t>(std::strtoul(argv[3], nullptr, 10));
    if (mode == "prefs") return WritePrefs(argv[2], first);
    if (mode == "records") return WriteRecords(argv[2], first);
    return 2;
}
