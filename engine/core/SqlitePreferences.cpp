#include "engine/core/SqlitePreferences.h"

#include "engine/core/Log.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <system_error>
#include <thread>
#include <utility>

namespace engine {
namespace fs = std::filesystem;

namespace {

// Long enough for another process's write to finish, short enough that a wedged one is reported.
// Only opening waits this long; it happens before the first frame.
constexpr int kBusyTimeoutMs = 5000;
// What a write may hold a frame up for while another process holds the file.
constexpr int kWriteWaitMs = 2;
// What closing the store waits for writes that are still held up.
constexpr int kCloseWaitMs = 5000;
// Held-up writes are worth a line only once they have waited this long.
constexpr double kBusyReportSeconds = 5.0;
constexpr int kKindInt = 0;
constexpr int kKindString = 1;

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs("
    "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, int_value INTEGER, text_value TEXT)";
constexpr const char* kSelectAll = "SELECT key, kind, int_value, text_value FROM prefs";
constexpr const char* kSetInt =
    "INSERT INTO prefs(key, kind, int_value, text_value) VALUES(?1, 0, ?2, NULL) "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, int_value = excluded.int_value, "
    "text_value = excluded.text_value";
constexpr const char* kSetString =
    "INSERT INTO prefs(key, kind, int_value, text_value) VALUES(?1, 1, NULL, ?2) "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, int_value = excluded.int_value, "
    "text_value = excluded.text_value";
constexpr const char* kDeleteKey = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* kDeleteAll = "DELETE FROM prefs";

enum class Outcome { Ok, Damaged, Busy, Failed };

struct Attempt {
    Outcome outcome = Outcome::Failed;
    std::string reason;
    sqlite3* db = nullptr;
    MemoryPreferences values;
};

bool IsDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// While a file that has not been checked yet is only being read, a plain SQL error means its
// contents are something this build cannot use (an unsupported file format, a table it cannot
// write); kept as they are, the store could never be opened again and nothing would be saved.
bool IsUnusable(int rc) { return IsDamage(rc) || (rc & 0xff) == SQLITE_ERROR; }

bool IsBusy(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

void Bind(sqlite3_stmt* statement, int index, const std::string& text) {
    // Static is safe: every statement is stepped and reset before the string goes away.
    sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

// Reads every row into `values`; a row of a kind this build does not know is left alone.
int LoadValues(sqlite3* db, MemoryPreferences& values, int& unknownRows) {
    sqlite3_stmt* select = nullptr;
    int rc = sqlite3_prepare_v2(db, kSelectAll, -1, &select, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        if (!key) {
            ++unknownRows;
            continue;
        }
        const std::string keyText(key, static_cast<std::size_t>(sqlite3_column_bytes(select, 0)));
        const int kind = sqlite3_column_int(select, 1);
        if (kind == kKindInt) {
            values.SetInt(keyText, sqlite3_column_int(select, 2));
        } else if (kind == kKindString) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select, 3));
            const auto size = static_cast<std::size_t>(sqlite3_column_bytes(select, 3));
            values.SetString(keyText, text ? std::string(text, size) : std::string());
        } else {
            ++unknownRows;
        }
    }
    sqlite3_finalize(select);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// The check finds the damage a plain read of the table may step around, before a write trips on it.
// The full check, not the quick one: only it compares the key index with the table, and an index
// that disagrees sends a write of one key to another key's row. The table is a handful of rows.
int IntegrityCheck(sqlite3* db, std::string& problem) {
    sqlite3_stmt* check = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check(1)", -1, &check, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(check);
    if (rc == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        std::string result = text ? text : "";
        if (result != "ok") {
            // The report comes in several lines; the log wants one.
            for (char& c : result) {
                if (c == '\n') c = ' ';
            }
            problem = "integrity check: " + result;
            rc = SQLITE_CORRUPT;
        } else {
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(check);
    return rc;
}

// A missing prefs table is fine (it is made next); one the store cannot read and write (other
// columns, no unique key, a view) sets wrongShape.
int CheckTableShape(sqlite3* db, bool& wrongShape) {
    sqlite3_stmt* exists = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_schema WHERE name = 'prefs'", -1, &exists, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(exists);
    sqlite3_finalize(exists);
    if (rc == SQLITE_DONE) return SQLITE_OK;
    if (rc != SQLITE_ROW) return rc;
    for (const char* sql : {kSelectAll, kSetInt, kSetString, kDeleteKey, kDeleteAll}) {
        sqlite3_stmt* statement = nullptr;
        rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
        sqlite3_finalize(statement);
        if (rc != SQLITE_OK) {
            wrongShape = true;
            return rc;
        }
    }
    return SQLITE_OK;
}

Attempt TryOpen(const fs::path& file) {
    Attempt attempt;
    sqlite3* db = nullptr;
    auto fail = [&](int rc, bool damaged, std::string reason = {}) {
        attempt.outcome = damaged ? Outcome::Damaged : IsBusy(rc) ? Outcome::Busy : Outcome::Failed;
        attempt.reason = !reason.empty() ? std::move(reason) : db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close_v2(db);
        return std::move(attempt);
    };

    int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return fail(rc, IsDamage(rc));
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    const bool readOnlyFile = sqlite3_db_readonly(db, "main") == 1;

    // Only reads until the file is known to be sound, so a damaged one is moved aside untouched.
    std::string problem;
    rc = IntegrityCheck(db, problem);
    if (rc != SQLITE_OK) return fail(rc, IsUnusable(rc), problem);
    // A header that asks for a newer writer turns the connection read-only once it has been read: the
    // store would open and then never save a value again.
    if (!readOnlyFile && sqlite3_db_readonly(db, "main") == 1)
        return fail(SQLITE_READONLY, true, "its header asks for a newer file format that can only be read");
    bool wrongShape = false;
    rc = CheckTableShape(db, wrongShape);
    if (rc != SQLITE_OK)
        return fail(rc, IsDamage(rc) || wrongShape, std::string("unreadable prefs table: ") + sqlite3_errmsg(db));

    // WAL lets a reader and a writer in another process go on side by side; NORMAL is crash-safe in WAL
    // and leaves syncing to Save().
    for (const char* sql : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL", kCreateTable}) {
        rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return fail(rc, IsDamage(rc));
    }
    int unknownRows = 0;
    rc = LoadValues(db, attempt.values, unknownRows);
    if (rc != SQLITE_OK) return fail(rc, IsDamage(rc), std::string("unreadable prefs table: ") + sqlite3_errmsg(db));
    if (unknownRows > 0) {
        Log::Warning("preferences file " + Quoted(file) + ": ignored " + std::to_string(unknownRows) +
                     " entries of an unknown kind");
    }
    attempt.outcome = Outcome::Ok;
    attempt.db = db;
    return attempt;
}

// Two processes making the file at once both switch it to WAL, and SQLite settles that lock conflict
// by failing one of them at once instead of waiting; so the whole open is tried again for a while.
Attempt TryOpenPatiently(const fs::path& file) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
    Attempt attempt = TryOpen(file);
    while (attempt.outcome == Outcome::Busy && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        attempt = TryOpen(file);
    }
    return attempt;
}

fs::path WithSuffix(const fs::path& file, const std::string& suffix) {
    fs::path result = file;
    result += suffix;
    return result;
}

// The damaged file is kept for a look later; nothing is ever overwritten to make room.
fs::path FreeAsidePath(const fs::path& file) {
    constexpr int kMaxAsideFiles = 10000;
    for (int n = 1; n <= kMaxAsideFiles; ++n) {
        fs::path candidate = WithSuffix(file, ".damaged-" + std::to_string(n));
        std::error_code error;
        if (fs::symlink_status(candidate, error).type() == fs::file_type::not_found) return candidate;
    }
    return {};
}

bool MoveAside(const fs::path& file, fs::path& aside, std::string& error) {
    aside = FreeAsidePath(file);
    if (aside.empty()) {
        error = "no free name to move it aside to";
        return false;
    }
    std::error_code ec;
    fs::rename(file, aside, ec);
    if (ec) {
        error = "cannot move it to " + Quoted(aside) + ": " + ec.message();
        return false;
    }
    // Its journal belongs with it; left behind it could be replayed into the fresh file.
    for (const char* sidecar : {"-wal", "-shm"}) {
        const fs::path from = WithSuffix(file, sidecar);
        if (fs::exists(fs::symlink_status(from, ec))) fs::rename(from, WithSuffix(aside, sidecar), ec);
    }
    return true;
}

double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

std::unique_ptr<SqlitePreferences> SqlitePreferences::Open(const fs::path& file, std::string* whyNot) {
    auto refuse = [&](std::string reason) {
        if (whyNot)
            *whyNot = std::move(reason);
        else
            Log::Error(reason);
        return nullptr;
    };
    Attempt attempt = TryOpenPatiently(file);
    if (attempt.outcome == Outcome::Damaged) {
        fs::path aside;
        std::string moveError;
        if (!MoveAside(file, aside, moveError)) {
            return refuse("preferences file " + Quoted(file) + " is damaged (" + attempt.reason + ") and " + moveError);
        }
        Log::Error("preferences file " + Quoted(file) + " is damaged (" + attempt.reason + "); moved it to " +
                   Quoted(aside) + " and started a fresh one");
        attempt = TryOpenPatiently(file);
    }
    if (attempt.outcome != Outcome::Ok)
        return refuse("cannot open preferences file " + Quoted(file) + ": " + attempt.reason);
    std::unique_ptr<SqlitePreferences> prefs(new SqlitePreferences(file, attempt.db, std::move(attempt.values)));
    if (std::string problem = prefs->Prepare(); !problem.empty())
        return refuse("cannot open preferences file " + Quoted(file) + ": " + problem);
    return prefs;
}

SqlitePreferences::SqlitePreferences(fs::path file, sqlite3* db, MemoryPreferences values)
    : file_(std::move(file)), db_(db), cache_(std::move(values)) {}

MemoryPreferences SqlitePreferences::ReadOnlyCopy(const fs::path& file) {
    MemoryPreferences values;
    sqlite3* db = nullptr;
    // immutable: no journal, no shared memory, no lock; a folder that cannot be written is fine.
    std::string uri = "file:";
    for (const char c : fs::absolute(file).string()) {
        if (c == '%' || c == '?' || c == '#') {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
            uri += escaped;
        } else {
            uri += c;
        }
    }
    uri += "?immutable=1";
    if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
        int unknownRows = 0;
        if (LoadValues(db, values, unknownRows) != SQLITE_OK) values = MemoryPreferences();
    }
    sqlite3_close_v2(db);
    return values;
}

bool SqlitePreferences::FlushWaiting() {
    if (!Flush(kCloseWaitMs)) {
        Log::Error("preferences file " + Quoted(file_) + ": " + std::to_string(pending_.size()) +
                   " changes were never written: another process held the file until the end");
        pending_.clear();
        writesFailed_ = true;
    }
    return !writesFailed_;
}

SqlitePreferences::~SqlitePreferences() {
    FlushWaiting();
    for (sqlite3_stmt* statement : {setInt_, setString_, deleteKey_, deleteAll_}) sqlite3_finalize(statement);
    sqlite3_close_v2(db_);
}

std::string SqlitePreferences::Prepare() {
    const std::pair<const char*, sqlite3_stmt**> statements[] = {
        {kSetInt, &setInt_}, {kSetString, &setString_}, {kDeleteKey, &deleteKey_}, {kDeleteAll, &deleteAll_}};
    for (const auto& [sql, statement] : statements) {
        if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr) != SQLITE_OK)
            return sqlite3_errmsg(db_);
    }
    return {};
}

std::string SqlitePreferences::CheckWritable() {
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    std::string problem;
    for (const char* sql : {"BEGIN IMMEDIATE",
                            "INSERT INTO prefs(key, kind, int_value) VALUES(' write check', 0, 0) "
                            "ON CONFLICT(key) DO NOTHING"}) {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
            problem = IsBusy(sqlite3_errcode(db_)) ? "another process holds it" : sqlite3_errmsg(db_);
            break;
        }
    }
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return problem;
}

void SqlitePreferences::Queue(Write write) {
    pending_.push_back(std::move(write));
    Flush(kWriteWaitMs);
}

bool SqlitePreferences::Flush(int waitMs) {
    sqlite3_busy_timeout(db_, waitMs);
    size_t done = 0;
    for (; done < pending_.size(); ++done) {
        const Write& write = pending_[done];
        sqlite3_stmt* statement = nullptr;
        std::string what;
        switch (write.kind) {
        case Write::Kind::SetInt:
            statement = setInt_;
            Bind(statement, 1, write.key);
            sqlite3_bind_int(statement, 2, write.intValue);
            what = "save '" + write.key + "'";
            break;
        case Write::Kind::SetString:
            statement = setString_;
            Bind(statement, 1, write.key);
            Bind(statement, 2, write.textValue);
            what = "save '" + write.key + "'";
            break;
        case Write::Kind::DeleteKey:
            statement = deleteKey_;
            Bind(statement, 1, write.key);
            what = "delete '" + write.key + "'";
            break;
        case Write::Kind::DeleteAll:
            statement = deleteAll_;
            what = "delete all values";
            break;
        }
        const int rc = sqlite3_step(statement);
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        if (IsBusy(rc)) break;
        if (rc != SQLITE_DONE) {
            Log::Error("cannot " + what + " in preferences file " + Quoted(file_) + ": " + sqlite3_errmsg(db_));
            writesFailed_ = true;
        }
    }
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(done));
    if (pending_.empty()) {
        if (busyReported_) Log::Info("preferences file " + Quoted(file_) + ": the changes that waited are written");
        busySince_ = -1;
        busyReported_ = false;
        return true;
    }
    const double now = SteadySeconds();
    if (busySince_ < 0) busySince_ = now;
    if (!busyReported_ && now - busySince_ >= kBusyReportSeconds) {
        busyReported_ = true;
        Log::Warning("preferences file " + Quoted(file_) + ": another process holds it; " +
                     std::to_string(pending_.size()) + " changes wait and are written when it lets go");
    }
    return false;
}

int SqlitePreferences::GetInt(const std::string& key, int def) { return cache_.GetInt(key, def); }

void SqlitePreferences::SetInt(const std::string& key, int value) {
    cache_.SetInt(key, value);
    Queue({Write::Kind::SetInt, key, value, {}});
}

std::string SqlitePreferences::GetString(const std::string& key, const std::string& def) {
    return cache_.GetString(key, def);
}

void SqlitePreferences::SetString(const std::string& key, const std::string& value) {
    cache_.SetString(key, value);
    Queue({Write::Kind::SetString, key, 0, value});
}

bool SqlitePreferences::HasKey(const std::string& key) { return cache_.HasKey(key); }

void SqlitePreferences::DeleteKey(const std::string& key) {
    cache_.DeleteKey(key);
    Queue({Write::Kind::DeleteKey, key, 0, {}});
}

void SqlitePreferences::DeleteAll() {
    cache_.DeleteAll();
    // Whatever still waits would only be deleted again.
    pending_.clear();
    Queue({Write::Kind::DeleteAll, {}, 0, {}});
}

void SqlitePreferences::Save() {
    if (!Flush(kWriteWaitMs))
        return;  // the checkpoint would only wait for the same process; the writes say so if it lasts
    // Every value is now committed; a full checkpoint syncs the journal and folds it into the file.
    sqlite3_busy_timeout(db_, kWriteWaitMs);
    const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_FULL, nullptr, nullptr);
    if (rc == SQLITE_BUSY) {
        Log::Warning("preferences file " + Quoted(file_) +
                     " not flushed yet: another connection is using it; the values are committed and will be "
                     "flushed later");
    } else if (rc != SQLITE_OK) {
        Log::Error("cannot flush preferences file " + Quoted(file_) + ": " + sqlite3_errmsg(db_));
    }
}

}  // namespace engine
