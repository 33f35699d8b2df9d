#pragma once

#include "engine/core/MemoryPreferences.h"
#include "engine/core/Preferences.h"

#include <filesystem>
#include <memory>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// Preferences in an SQLite file. Every Set or Delete is its own committed transaction, so a kill at
// any moment leaves the old value or the new one. Reads come from a copy taken at open; writes made
// by another store on the same file after that are not seen until it is opened again.
// Use from one thread at a time.
class SqlitePreferences final : public Preferences {
public:
    // A damaged file is moved aside to "<name>.damaged-<N>" (logged) and a fresh one takes its place.
    // Null, with the reason logged, only when no usable file can be made at all; callers then fall
    // back to MemoryPreferences.
    static std::unique_ptr<SqlitePreferences> Open(const std::filesystem::path& file);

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
    SqlitePreferences(std::filesystem::path file, sqlite3* db, MemoryPreferences values);
    bool Prepare();
    void Run(sqlite3_stmt* statement, const std::string& what);

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* setInt_ = nullptr;
    sqlite3_stmt* setString_ = nullptr;
    sqlite3_stmt* deleteKey_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    // The session's view of the values: a write the disk refused is logged but still holds here,
    // so the game stays consistent until it quits.
    MemoryPreferences cache_;
};

}  // namespace engine
