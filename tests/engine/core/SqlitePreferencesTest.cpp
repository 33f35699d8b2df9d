/*
 * Exercises the SQLite store where the file itself matters: reopening, a killed writer, two
 * writing processes, a lock held elsewhere, and files that cannot be used. Most tests prepare the
 * file through raw bytes or plain SQL, open the store on it, then judge the values, the captured
 * log and the files left on disk. A damaged file must be moved aside under a numbered name and
 * replaced by an empty store, with a single error logged. The damage cases run through one
 * parameterised test, with a function per kind of damage.
 */
#include "engine/core/SqlitePreferences.h"

#include "LogCapture.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <iterator>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace engine {
namespace {

// A file that is missing reads as an empty string rather than failing.
std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The temporary stream is destroyed at the end of the statement, so the bytes are flushed and the
// file closed before the caller opens it again.
void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Returns void because the ASSERT macros need it; a failed one leaves this function, not the
// calling test.
void RunSql(const std::filesystem::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// Gives the name a damaged file is moved to: prefs.db with n = 1 becomes prefs.db.damaged-1.
std::filesystem::path Aside(const std::filesystem::path& file, int n) {
    return file.string() + ".damaged-" + std::to_string(n);
}

class SqlitePreferencesTest : public ::testing::Test {
protected:
    test::TempDir dir;
    // Built from dir, so it has to be declared after it.
    std::filesystem::path file = dir / "prefs.db";
    test::LogCapture log;
};

TEST_F(SqlitePreferencesTest, ValuesSurviveReopen) {
    {
        // The inner scope closes this store, so the values read below come from the file and not
        // from its memory.
        auto prefs = SqlitePreferences::Open(file);
        ASSERT_NE(prefs, nullptr);
        prefs->SetInt("coins", 120);
        prefs->SetString("coins", "many");
        prefs->SetString("name", "Worm");
        prefs->SetInt("gone", 1);
        prefs->DeleteKey("gone");
        prefs->Save();
    }
    auto prefs = SqlitePreferences::Open(file);
    ASSERT_NE(prefs, nullptr);
    EXPECT_EQ(prefs->GetString("coins"), "many");
    EXPECT_EQ(prefs->GetInt("coins", -1), -1);
    EXPECT_EQ(prefs->GetString("name"), "Worm");
    EXPECT_FALSE(prefs->HasKey("gone"));
    prefs->DeleteAll();
    // There is no Save after DeleteAll: closing the store must be enough to make the deletion
    // last.
    prefs.reset();
    EXPECT_FALSE(SqlitePreferences::Open(file)->HasKey("name"));
    EXPECT_TRUE(log.entries.empty());
}

// A process killed mid-write must leave, for every key, either the old value or the new one.
TEST_F(SqlitePreferencesTest, KillDuringWritesLosesNothingCommitted) {
    // The child reports through this pipe once its first pair of writes has returned, so the
    // parent does not kill it before there is something to find.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The store is opened after the fork, since a SQLite connection must not be carried into a
        // child process.
        auto prefs = SqlitePreferences::Open(file);
        for (int i = 1;; ++i) {
            prefs->SetInt("counter", i);
            prefs->SetString("text", std::to_string(i));
            // _exit leaves without running the destructors and exit handlers the child inherited
            // from the test process.
            if (i == 1 && ::write(ready[1], "x", 1) != 1) ::_exit(1);
        }
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::usleep(50 * 1000);
    ::kill(child, SIGKILL);
    // Waiting for the child makes sure it is gone, and its file locks with it, before the file is
    // opened again.
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(ready[0]);
    ::close(ready[1]);

    auto prefs = SqlitePreferences::Open(file);
    ASSERT_NE(prefs, nullptr);
    const int counter = prefs->GetInt("counter");
    ASSERT_GE(counter, 1);
    // Each Set is its own commit, so the kill may fall between the two.
    const std::string text = prefs->GetString("text");
    // The counter is written first, so a kill between the two leaves, say, counter 58 with text
    // "57". Text can't be ahead of the counter.
    EXPECT_TRUE(text == std::to_string(counter) || text == std::to_string(counter - 1)) << counter << " " << text;
    // Recovering from an interrupted write is routine, so it must pass without even a warning.
    EXPECT_TRUE(log.entries.empty());
}

TEST_F(SqlitePreferencesTest, TwoProcessesWriteTheSameFile) {
    constexpr int kWrites = 150;
    // Gives the number of errors logged, or 100 if the store did not open. The child can hand back
    // no more than an exit status, so the result has to be a small number.
    auto writeAll = [this](const std::string& who) {
        test::LogCapture writerLog;
        auto prefs = SqlitePreferences::Open(file);
        if (!prefs) return 100;
        for (int i = 0; i < kWrites; ++i) {
            // Each writer has its own keys, so a missing one is a lost write; "shared" is the key
            // both fight over.
            prefs->SetInt(who + "/" + std::to_string(i), i);
            prefs->SetString("shared", who);
        }
        prefs->Save();
        prefs.reset();  // closing waits for the writes still held up by the other process
        // Waiting on each other is what two writers do: a held-up write or a flush put off is a warning
        // on a busy machine, but nothing may fail.
        return static_cast<int>(std::count_if(writerLog.entries.begin(), writerLog.entries.end(),
                                              [](const auto& entry) { return entry.kind == LogKind::Error; }));
    };
    // Both start before the file exists, so creating it is contended as well.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) ::_exit(writeAll("child"));
    // The parent writes before it waits for the child; the other way round, the two would run one
    // after the other and never compete.
    const int parentMessages = writeAll("parent");
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The exit status means something only if the child ended by itself and not by a signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "errors logged by the child";
    EXPECT_EQ(parentMessages, 0);

    auto prefs = SqlitePreferences::Open(file);
    ASSERT_NE(prefs, nullptr);
    for (int i = 0; i < kWrites; ++i) {
        // The default -1 is outside the written range 0 to 149, so a lost write cannot look like a
        // stored value.
        EXPECT_EQ(prefs->GetInt("child/" + std::to_string(i), -1), i);
        EXPECT_EQ(prefs->GetInt("parent/" + std::to_string(i), -1), i);
    }
    const std::string shared = prefs->GetString("shared");
    EXPECT_TRUE(shared == "child" || shared == "parent") << shared;
}

TEST_F(SqlitePreferencesTest, EmptyFileIsAFreshStore) {
    // SQLite takes a file of zero bytes as a new, empty database, so this must not count as
    // damage.
    WriteBytes(file, "");
    auto prefs = SqlitePreferences::Open(file);
    ASSERT_NE(prefs, nullptr);
    EXPECT_FALSE(std::filesystem::exists(Aside(file, 1)));
    EXPECT_TRUE(log.entries.empty());
}

TEST_F(SqlitePreferencesTest, UnusablePathGivesNullAndOneError) {
    // One path lies in a folder that does not exist, the other is a folder itself. Neither is a
    // damaged database, so no replacement is tried.
    for (const std::filesystem::path& path : {dir / "no-such-folder" / "prefs.db", dir.path()}) {
        log.entries.clear();
        EXPECT_EQ(SqlitePreferences::Open(path), nullptr) << path;
        ASSERT_EQ(log.entries.size(), 1u) << path;
        EXPECT_EQ(log.entries[0].kind, LogKind::Error);
        EXPECT_NE(log.entries[0].text.find(path.string()), std::string::npos) << log.entries[0].text;
        EXPECT_FALSE(std::filesystem::exists(Aside(path, 1))) << "nothing is moved aside when the file is fine";
    }
}

// One way to spoil a file. The name labels the test, and apply must leave a file at the given path
// that the store cannot use.
struct Damage {
    const char* name;
    void (*apply)(const std::filesystem::path& file);
};

// GoogleTest finds this by argument lookup and prints the name instead of the raw bytes of the
// struct.
void PrintTo(const Damage& damage, std::ostream* out) { *out << damage.name; }

void WriteGarbage(const std::filesystem::path& file) {
    std::string bytes;
    for (int i = 0; i < 300; ++i) bytes += "not a database, just noise ";
    WriteBytes(file, bytes);
}

// A sound SQLite database whose prefs table has other columns, so the fault shows in the schema
// and not in the file format.
void WriteForeignTable(const std::filesystem::path& file) {
    RunSql(file, "CREATE TABLE prefs(name TEXT); INSERT INTO prefs VALUES('x');");
}

void CorruptAPage(const std::filesystem::path& file) {
    {
        auto prefs = SqlitePreferences::Open(file);
        // 400 values of 40 characters make 16000 bytes of text alone, enough to spread over more
        // than three pages of 4096 bytes.
        for (int i = 0; i < 400; ++i) prefs->SetString("key" + std::to_string(i), std::string(40, 'v'));
    }
    std::string bytes = ReadBytes(file);
    ASSERT_GT(bytes.size(), 3 * 4096u);
    // Pages 2 and 3 are overwritten while page 1, with the file header and the schema, stays
    // whole. Checking the header alone would therefore miss this damage.
    for (std::size_t i = 4096; i < 3 * 4096; ++i) bytes[i] = static_cast<char>(0xA5);
    WriteBytes(file, bytes);
}

// A sound file with one header field set the way a newer SQLite or another tool might.
void SetHeaderByte(const std::filesystem::path& file, std::size_t offset, char value) {
    RunSql(file,
           "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, int_value INTEGER, "
           "text_value TEXT); INSERT INTO prefs VALUES('key1', 0, 1, NULL);");
    std::string bytes = ReadBytes(file);
    ASSERT_GT(bytes.size(), offset);
    bytes[offset] = value;
    WriteBytes(file, bytes);
}

// Byte 18 holds the format version needed for writing. SQLite opens a file with an unknown version
// there for reading but refuses to write to it.
void WriteNewerWriteVersion(const std::filesystem::path& file) { SetHeaderByte(file, 18, 3); }
// Byte 47 is the low byte of the big-endian schema format number, whose highest defined value is
// 4.
void WriteUnknownSchemaFormat(const std::filesystem::path& file) { SetHeaderByte(file, 47, 9); }

// The columns match, but without a primary key nothing stops two rows from having the same key.
void WriteTableWithoutUniqueKey(const std::filesystem::path& file) {
    RunSql(file,
           "CREATE TABLE prefs(key TEXT, kind INTEGER, int_value INTEGER, text_value TEXT);"
           "INSERT INTO prefs VALUES('key1', 0, 1, NULL);");
}

// Reading the view looks just like reading the table, but SQLite does not accept inserts into a
// plain view.
void WriteView(const std::filesystem::path& file) {
    RunSql(file, "CREATE VIEW prefs AS SELECT 'key1' AS key, 0 AS kind, 1 AS int_value, NULL AS text_value;");
}

// The table's row renamed behind the back of the key index, as a torn page may leave it: the index
// still finds the old name, and a write of that key would land on the renamed row.
void RenameRowBehindTheIndex(const std::filesystem::path& file) {
    RunSql(file,
           "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, int_value INTEGER, "
           "text_value TEXT); INSERT INTO prefs VALUES('FirstOpenDate', 1, NULL, 'x');");
    std::string bytes = ReadBytes(file);
    // Page 2 holds the table, page 3 the index.
    const std::size_t row = bytes.find("FirstOpenDate", 4096);
    ASSERT_LT(row, 2 * 4096u);
    // Both names are 13 characters long, so the record keeps its size and the page stays well
    // formed; only the index disagrees with it.
    bytes.replace(row, 13, "OtherOpenDate");
    WriteBytes(file, bytes);
}

class DamagedFileTest : public SqlitePreferencesTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedFileTest, IsMovedAsideAndAFreshStoreTakesOver) {
    GetParam().apply(file);
    const std::string damagedBytes = ReadBytes(file);
    // Some damage functions open a store themselves, and what that logged must not count here.
    log.entries.clear();

    auto prefs = SqlitePreferences::Open(file);
    ASSERT_NE(prefs, nullptr);
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].kind, LogKind::Error);
    const std::string& line = log.entries[0].text;
    // The quotes matter: the new name starts with the old path, so without the closing quote the
    // new name alone would satisfy this check.
    EXPECT_NE(line.find("'" + file.string() + "'"), std::string::npos) << line;
    EXPECT_NE(line.find("'" + Aside(file, 1).string() + "'"), std::string::npos) << line;
    // Compared as a whole: a byte dump of a database file would drown the report.
    EXPECT_TRUE(ReadBytes(Aside(file, 1)) == damagedBytes) << "the damaged file is kept as it was";

    EXPECT_EQ(prefs->GetInt("coins", 7), 7);
    // Several damaged files contain key1, so finding it here would mean old content had leaked
    // into the new store.
    EXPECT_FALSE(prefs->HasKey("key1"));
    prefs->SetInt("coins", 3);
    prefs.reset();

    log.entries.clear();
    // The second open must find a healthy file, or the store would be replaced again at each start
    // and lose its values.
    prefs = SqlitePreferences::Open(file);
    ASSERT_NE(prefs, nullptr);
    EXPECT_EQ(prefs->GetInt("coins"), 3);
    EXPECT_TRUE(log.entries.empty());
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedFileTest,
                         ::testing::Values(Damage{"Garbage", WriteGarbage}, Damage{"ForeignTable", WriteForeignTable},
                                           Damage{"CorruptPage", CorruptAPage},
                                           // Files that read but that the store could never write to.
                                           Damage{"NewerWriteVersion", WriteNewerWriteVersion},
                                           Damage{"UnknownSchemaFormat", WriteUnknownSchemaFormat},
                                           Damage{"TableWithoutUniqueKey", WriteTableWithoutUniqueKey},
                                           Damage{"View", WriteView},
                                           Damage{"RowRenamedBehindTheIndex", RenameRowBehindTheIndex}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SqlitePreferencesTest, EarlierDamagedFilesAreNeverOverwritten) {
    WriteBytes(file, std::string(512, 'a'));
    // The store returned here is a temporary, closed before the file is overwritten for the second
    // round.
    ASSERT_NE(SqlitePreferences::Open(file), nullptr);
    WriteBytes(file, std::string(512, 'b'));
    ASSERT_NE(SqlitePreferences::Open(file), nullptr);

    EXPECT_EQ(ReadBytes(Aside(file, 1)), std::string(512, 'a'));
    EXPECT_EQ(ReadBytes(Aside(file, 2)), std::string(512, 'b'));
    EXPECT_EQ(log.Count(LogKind::Error), 2);
}

// Another process holds the file's write lock (here: another connection in a transaction). A write
// does not wait for it beyond a few milliseconds, nothing claims the value is committed, and the
// value goes in once the file is free.
TEST_F(SqlitePreferencesTest, AWriteNeverWaitsLongForAHolderAndGoesInWhenItLetsGo) {
    auto prefs = SqlitePreferences::Open(file);
    ASSERT_NE(prefs, nullptr);
    prefs->SetInt("before", 1);
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &holder), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, without waiting for a first write.
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    const auto started = std::chrono::steady_clock::now();
    for (int i = 0; i < 5; ++i) prefs->SetInt("level", i);
    prefs->Save();
    const auto waited = std::chrono::steady_clock::now() - started;
    EXPECT_LT(waited, std::chrono::milliseconds(500)) << "five writes and a save waited for the holder";
    // The store answers with the newest value even while that value is still waiting to be
    // written.
    EXPECT_EQ(prefs->GetInt("level"), 4);
    for (const auto& entry : log.entries) EXPECT_EQ(entry.text.find("committed"), std::string::npos) << entry.text;

    ASSERT_EQ(sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(holder);
    prefs->SetString("after", "x");
    // With the lock gone, a true result means the held-up writes have gone in, not just the latest
    // one.
    EXPECT_TRUE(prefs->FlushWaiting());
    EXPECT_FALSE(prefs->WritesFailed());
    prefs.reset();
    auto reopened = SqlitePreferences::Open(file);
    // Reading through a new store shows that the values reached the file.
    EXPECT_EQ(reopened->GetInt("level"), 4);
    EXPECT_EQ(reopened->GetString("after"), "x");
}

TEST_F(SqlitePreferencesTest, TheWriteCheckLeavesNothingBehindAndNamesWhatStopsIt) {
    auto prefs = SqlitePreferences::Open(file);
    ASSERT_NE(prefs, nullptr);
    prefs->SetInt("kept", 7);
    EXPECT_EQ(prefs->CheckWritable(), "");
    prefs.reset();
    auto reopened = SqlitePreferences::Open(file);
    EXPECT_EQ(reopened->GetInt("kept"), 7);
    // Checked after reopening, so a trial row that had been committed to the file would be seen.
    EXPECT_FALSE(reopened->HasKey(" write check"));
    reopened.reset();

    // Read without a way to write: the copy still has the values, the file is untouched.
    const std::string bytes = ReadBytes(file);
    EXPECT_EQ(SqlitePreferences::ReadOnlyCopy(file).GetInt("kept"), 7);
    // A missing file gives a copy without keys instead of a failure.
    EXPECT_EQ(SqlitePreferences::ReadOnlyCopy(dir / "missing.db").HasKey("kept"), false);
    EXPECT_EQ(ReadBytes(file), bytes);
}

}  // namespace
}  // namespace engine
