// The preferences database (prefs.db) as a damaged disk, an older build or another tool may leave
// it: opening it must always give a working store, with a damaged file moved aside and the game's
// values written afterwards readable on the next open.
#include "engine/core/SqlitePreferences.h"
#include "tests/fuzz/FuzzCheck.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

std::filesystem::path folder;

void Clear() {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
        std::filesystem::remove_all(entry.path(), ignored);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    const std::filesystem::path shm = "/dev/shm";
    folder = (std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path()) /
             ("skyworm-fuzz-prefs-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Clear();
    const std::filesystem::path file = folder / "prefs.db";
    {
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    {
        auto prefs = engine::SqlitePreferences::Open(file);
        FUZZ_CHECK(prefs, "no store from a damaged file");
        prefs->GetInt("levelNo", 0);
        prefs->GetString("FirstOpenDate", "absent");
        prefs->SetInt("levelNo", 7);
        prefs->SetString("FirstOpenDate", "06/01/2025 09:00:00");
        prefs->Save();
    }
    auto reopened = engine::SqlitePreferences::Open(file);
    FUZZ_CHECK(reopened, "no store on the second open");
    FUZZ_CHECK(reopened->GetInt("levelNo", -1) == 7, "a value written after the open is lost");
    FUZZ_CHECK(reopened->GetString("FirstOpenDate") == "06/01/2025 09:00:00", "a text written after the open is lost");
    return 0;
}
