#pragma once

#include "engine/core/MemoryPreferences.h"
#include "engine/core/Preferences.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// Preferences in an SQLite file. Every Set or Delete is its own committed transaction, so a kill at
// any moment leaves the old value or the new one. Reads come from a copy taken at open; writes made
// by another store on the same file after that are not seen until it is opened again.
// A write never waits more than a few milliseconds for another process that holds the file: it
// waits in order behind the others and goes in with the next write, Save, or at close.
// Use from one thread at a time.
class SqlitePreferences final : public Preferences {
public:
    // A damaged file is moved aside to "<name>.damaged-<N>" (logged) and a fresh one takes its place.
    // Null, with the reason logged, only when no usable file can be made at all; callers then fall
    // back to MemoryPreferences.
    // With `whyNot`, the reason for a null goes there instead of the log.
    static std::unique_ptr<SqlitePreferences> Open(const std::filesystem::path& file, std::string* whyNot = nullptr);

    // The values of a store that cannot be opened for writing, read without touching the file (none
    // when it cannot be read either), so a run that cannot save still starts where the player was.
    static MemoryPreferences ReadOnlyCopy(const std::filesystem::path& file);

    // Whether a value can be written: a write that is rolled back. Empty when it can, else why not.
    std::string CheckWritable();
    // A write was refused (not merely delayed) since the store was opened: progress is lost.
    bool WritesFailed() const { return writesFailed_; }
    // Writes what still waits for another process, waiting as closing does; false when a write was
    // refused or still waits (both logged).
    bool FlushWaiting();

    ~SqlitePreferences() override;
    SqlitePreferences(const SqlitePreferences&) = delete;
    SqlitePreferences& operator=(const SqlitePreferences&) = delete;

    int GetInt(const std::string& key, int def = 0) override;
    void SetInt(const std::string& key, int value) override;
    std::string GetString(const std::string& key, const std::string& def = "") override;
    void SetString(const std::string& key, const std::string& value) override;
    bool HasKey(const std::string& key) override;
    void DeleteKey(const std::string& key) override;
    void DeleteAll() override;
    std::vector<Entry> Entries() override { return cache_.Entries(); }
    void Save() override;

    const std::filesystem::path& File() const { return file_; }

private:
    struct Write {
        enum class Kind { SetInt, SetString, DeleteKey, DeleteAll } kind;
        std::string key;
        int intValue = 0;
        std::string textValue;
    };

    SqlitePreferences(std::filesystem::path file, sqlite3* db, MemoryPreferences values);
    std::string Prepare();  // empty, or why the statements cannot be made
    void Queue(Write write);
    // Writes what waits, in order, waiting at most waitMs for another process at each; false when
    // writes are still waiting.
    bool Flush(int waitMs);

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* setInt_ = nullptr;
    sqlite3_stmt* setString_ = nullptr;
    sqlite3_stmt* deleteKey_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    // The session's view of the values: a write the disk refused is logged but still holds here,
    // so the game stays consistent until it quits.
    MemoryPreferences cache_;
    std::vector<Write> pending_;
    double busySince_ = -1;  // steady seconds when the waiting writes were first held up
    bool busyReported_ = false;
    bool writesFailed_ = false;
};

}  // namespace engine
