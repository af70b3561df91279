/*
 * Checks a key-value preference store kept in an SQLite file, and the static facade in front of
 * it. The file tests write through one store, close it or kill its process, then open the same
 * path again, so what they read has to come from disk. Others damage, lock or block the file first
 * and check three things together: the values read, the log lines, and whether the old file was
 * moved aside. Tests that need no disk use an in-memory store. The facade tests share static
 * state, so each installs its store and detaches it before that store is destroyed.
 */
#include "engine/prefs/prefs_store.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <thread>

#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// GoogleTest builds a new fixture for each test, and SetUp gives each one its own temporary
// folder, so no test sees another's files.
class PrefsStoreFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "prefs_test_XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs a writable buffer, and pattern
        // holds the real folder name afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        // The "save" folder is not created here. Either a helper or PrefsStore::Open has to make
        // it.
        file_ = dir_ / "save" / "prefs.db";
    }
    void TearDown() override {
        std::error_code ignored;
        // The error_code overload does not throw on a file system error, so failed cleanup cannot
        // break a test that has passed.
        fs::remove_all(dir_, ignored);
    }

    static void WriteBytes(const fs::path& file, const std::string& bytes) {
        fs::create_directories(file.parent_path());
        // The stream closes when the function returns, so the bytes are in the file before the
        // caller opens a store on it.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    static std::string ReadBytes(const fs::path& file) {
        // A file that cannot be opened reads as an empty string rather than failing here, so
        // callers compare the result with the content they expect.
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Files next to the store whose names mark them as moved aside.
    std::vector<fs::path> MovedAside() const {
        // The folder must exist, because directory_iterator throws otherwise. Journal and index
        // companions are skipped, so one damaged store counts as one entry however many files
        // moved with it.
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(file_.parent_path())) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with("prefs.db.corrupt-") && !name.ends_with("-wal") &&
                !name.ends_with("-shm"))
                found.push_back(entry.path());
        }
        return found;
    }

    // Runs SQL on the file with a plain connection, as another program (or a bad write) would.
    void RawSql(const std::string& sql) const {
        fs::create_directories(file_.parent_path());
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file_.string().c_str(), &db), SQLITE_OK);
        char* error = nullptr;
        const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
        // The message is copied before sqlite3_free releases it, and the connection is closed
        // before the assertion, which returns early on failure.
        const std::string message = error ? error : "";
        sqlite3_free(error);
        sqlite3_close(db);
        ASSERT_EQ(rc, SQLITE_OK) << message;
    }

    // Runs `work` in a child process that then kills itself with SIGKILL while the store that
    // `work` returns is still open: no destructor, no atexit handler, no close runs.
    static void RunAndKill(const std::function<std::unique_ptr<PrefsStore>()>& work) {
        // The child works on a copy of the test's memory but on the same files, so the parent sees
        // what it wrote to disk and nothing else.
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            // The named variable keeps the store alive until the signal. A discarded result would
            // be destroyed at once and close the file normally.
            std::unique_ptr<PrefsStore> open = work();
            raise(SIGKILL);
            _exit(3);  // not reached
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // Checking the signal also catches a child that crashed earlier or reached _exit(3), where
        // the writes may not have been completed.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the child did not die by SIGKILL, status " << status;
    }

    fs::path dir_;
    fs::path file_;
};

// ---- Values ----

TEST_F(PrefsStoreFileTest, EveryKindOfValueSurvivesReopening) {
    const std::string longText(100'000, 'x');
    // The explicit length of 3 keeps the text after the NUL; built from the bare literal, the
    // string would stop at "a".
    const std::string withNul("a\0b", 3);
    const std::string injection = "'); DROP TABLE prefs; --";
    const std::vector<std::pair<std::string, int>> ints = {
        {"zero", 0}, {"min", INT_MIN}, {"max", INT_MAX}, {"negative", -7}};
    // These are compared for exact equality after reopening, so neither 0.1f, which has no exact
    // binary form, nor the smallest denormal may be rounded on the way.
    const std::vector<std::pair<std::string, float>> floats = {
        {"tenth", 0.1f},
        {"tiny", std::numeric_limits<float>::denorm_min()},
        {"huge", -3.4e38f},
        {"infinite", std::numeric_limits<float>::infinity()}};
    const std::vector<std::pair<std::string, std::string>> strings = {
        {"empty", ""},    {"unicode", "Grüße, 家"}, {"long", longText},
        {"nul", withNul}, {injection, injection},   {"", "empty key"}};
    {
        // The inner scope destroys the writing store before the second Open, so the reads below
        // cannot be answered from its memory.
        auto store = PrefsStore::Open(file_);
        ASSERT_FALSE(store->IsInMemory());
        for (const auto& [key, value] : ints) store->SetInt(key, value);
        for (const auto& [key, value] : floats) store->SetFloat(key, value);
        for (const auto& [key, value] : strings) store->SetString(key, value);
        // NaN is kept out of the table because it never equals itself; EXPECT_EQ would fail even
        // on a correct round trip.
        store->SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    }
    auto store = PrefsStore::Open(file_);
    // The defaults 42, 42.0f and "?" match no stored value, so a lost key shows up as a mismatch.
    for (const auto& [key, value] : ints) EXPECT_EQ(store->GetInt(key, 42), value) << key;
    for (const auto& [key, value] : floats) EXPECT_EQ(store->GetFloat(key, 42.0f), value) << key;
    for (const auto& [key, value] : strings) EXPECT_EQ(store->GetString(key, "?"), value) << key;
    EXPECT_TRUE(std::isnan(store->GetFloat("nan", 1.0f)));
}

TEST(PrefsStoreTest, MissingKeysAndKeysOfAnotherTypeReadAsTheDefault) {
    auto store = PrefsStore::OpenInMemory();
    store->SetInt("int", 5);
    store->SetFloat("float", 2.5f);
    // The text looks like a number on purpose: GetInt must still give its default -1, not a
    // converted 7.
    store->SetString("string", "7");

    struct Case {
        const char* key;
        int asInt;
        float asFloat;
        const char* asString;
    };
    // The defaults are -1, -1.5 and "default"; only the stored type gives the stored value.
    const Case cases[] = {
        {"int", 5, -1.5f, "default"},
        {"float", -1, 2.5f, "default"},
        {"string", -1, -1.5f, "7"},
        {"missing", -1, -1.5f, "default"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(store->GetInt(c.key, -1), c.asInt);
        EXPECT_EQ(store->GetFloat(c.key, -1.5f), c.asFloat);
        EXPECT_EQ(store->GetString(c.key, "default"), c.asString);
    }
    EXPECT_EQ(store->GetInt("missing"), 0);
    EXPECT_EQ(store->GetFloat("missing"), 0.0f);
    EXPECT_EQ(store->GetString("missing"), "");
}

TEST(PrefsStoreTest, WritingAKeyReplacesItsValueAndType) {
    auto store = PrefsStore::OpenInMemory();
    store->SetInt("key", 1);
    store->SetInt("key", 2);
    EXPECT_EQ(store->GetInt("key"), 2);
    store->SetString("key", "text");
    // The old integer 2 must be gone, not kept beside the text, so asking for an int now gives the
    // default.
    EXPECT_EQ(store->GetInt("key", -1), -1);
    EXPECT_EQ(store->GetString("key"), "text");
}

TEST(PrefsStoreTest, KeysAreCaseSensitive) {
    auto store = PrefsStore::OpenInMemory();
    store->SetInt("LEVEL_INDEX", 2);
    store->SetInt("level_index", 1);
    EXPECT_EQ(store->GetInt("LEVEL_INDEX"), 2);
    EXPECT_EQ(store->GetInt("level_index"), 1);
    EXPECT_FALSE(store->HasKey("Level_Index"));
}

TEST(PrefsStoreTest, HasKeyDeleteKeyAndDeleteAll) {
    auto store = PrefsStore::OpenInMemory();
    EXPECT_FALSE(store->HasKey("a"));
    store->SetInt("a", 0);  // a stored zero is still a key
    store->SetString("b", "");
    EXPECT_TRUE(store->HasKey("a"));
    EXPECT_TRUE(store->HasKey("b"));

    store->DeleteKey("a");
    store->DeleteKey("never written");
    EXPECT_FALSE(store->HasKey("a"));
    EXPECT_TRUE(store->HasKey("b"));

    store->SetFloat("c", 1.0f);
    store->DeleteAll();
    EXPECT_FALSE(store->HasKey("b"));
    EXPECT_FALSE(store->HasKey("c"));
    store->SetInt("a", 3);  // still usable after clearing
    EXPECT_EQ(store->GetInt("a"), 3);
}

TEST_F(PrefsStoreFileTest, RowsDamagedOutsideTheGameReadAsTheDefaultWithAWarning) {
    // The returned store is a temporary destroyed at the end of this statement, so the file is
    // closed before RawSql changes it.
    PrefsStore::Open(file_);  // creates the table
    // Each value is one the getter used below cannot return: 'abc' is no number, 1099511627776 is
    // 2^40 and beyond INT_MAX (2147483647), and 12 is an integer where text is asked for.
    RawSql(
        "INSERT INTO prefs VALUES ('text as int', 1, 'abc');"
        "INSERT INTO prefs VALUES ('too big', 1, 1099511627776);"
        "INSERT INTO prefs VALUES ('int as string', 3, 12);");
    LogCapture log;
    auto store = PrefsStore::Open(file_);
    EXPECT_EQ(store->GetInt("text as int", -1), -1);
    EXPECT_EQ(store->GetInt("too big", -1), -1);
    EXPECT_EQ(store->GetString("int as string", "d"), "d");
    EXPECT_TRUE(log.ContainsLevel(LogLevel::Warning, "\"too big\" in " + file_.string()))
        << log.Joined();
    // Bad rows cost their own values only; they must not get the whole file treated as damaged.
    EXPECT_TRUE(MovedAside().empty());
}

// ---- Durability ----

TEST_F(PrefsStoreFileTest, AWriteSurvivesTheProcessBeingKilledRightAfterIt) {
    RunAndKill([&] {
        auto store = PrefsStore::Open(file_);
        store->SetInt("LEVEL_STAGE", 4);
        store->SetString("name", "kept");
        return store;
    });
    // The process died with the writes still in the journal, not folded into the file.
    EXPECT_TRUE(fs::exists(file_.string() + "-wal"));
    auto store = PrefsStore::Open(file_);
    EXPECT_EQ(store->GetInt("LEVEL_STAGE"), 4);
    EXPECT_EQ(store->GetString("name"), "kept");
}

TEST_F(PrefsStoreFileTest, FlushMovesWritesIntoTheMainFile) {
    // Two flushes check that flushing works again on a store already flushed. The third write is
    // the control: it has to disappear with the journal, or finding the first two would prove
    // nothing.
    RunAndKill([&] {
        auto store = PrefsStore::Open(file_);
        store->SetInt("first", 1);
        store->Flush();
        store->SetInt("flushed later", 2);
        store->Flush();
        store->SetInt("not flushed", 3);
        return store;
    });
    // Losing the journal (what a power cut can do to unsynced data) loses nothing flushed.
    fs::remove(fs::path(file_.string() + "-wal"));
    // The -shm file is SQLite's index into the journal, so it is removed along with it.
    fs::remove(fs::path(file_.string() + "-shm"));
    auto store = PrefsStore::Open(file_);
    EXPECT_EQ(store->GetInt("first"), 1);
    EXPECT_EQ(store->GetInt("flushed later"), 2);
    EXPECT_FALSE(store->HasKey("not flushed")) << "the journal was not lost after all";
}

// ---- Damaged files ----

TEST_F(PrefsStoreFileTest, AnUnusableFileIsMovedAsideAndAnEmptyStoreStarts) {
    struct Case {
        const char* name;
        std::function<void()> damage;
        const char* reason;  // part of the log line
    };
    const std::string garbage = "this is not a database, just some bytes\x01\x02\xff";
    // The truncated header is 18 bytes: 15 of text, the NUL, \x10 and the literal's own
    // terminator, far short of SQLite's 100-byte header. The other cases range from plain text to
    // valid databases with the wrong tables, and a store whose content is broken past its first
    // page.
    const Case cases[] = {
        {"garbage bytes", [&] { WriteBytes(file_, garbage); }, "not a database"},
        {"truncated header", [&] { WriteBytes(file_, std::string("SQLite format 3\0\x10", 18)); },
         ""},
        {"another program's database",
         [&] { RawSql("CREATE TABLE scores (player TEXT, points INTEGER)"); }, "scores"},
        {"preferences table of another layout",
         [&] { RawSql("CREATE TABLE prefs (k TEXT, v BLOB)"); }, "unexpected layout"},
        {"damaged page",
         [&] {
             {
                 // Closing the store at the end of this scope folds the journal into the main
                 // file; without that, the bytes read next could lack most of the 500 rows.
                 auto store = PrefsStore::Open(file_);
                 for (int i = 0; i < 500; ++i)
                     store->SetString("key " + std::to_string(i), std::string(40, 'v'));
             }
             // Overwrite the header of the second page with an invalid page type.
             std::string bytes = ReadBytes(file_);
             // More than two 4096-byte pages must exist, so that bytes 4096 to 4111 are the start
             // of a real second page.
             ASSERT_GT(bytes.size(), 8192u);
             std::fill(bytes.begin() + 4096, bytes.begin() + 4096 + 16, '\x7f');
             WriteBytes(file_, bytes);
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting each case without the folder removes the file moved aside by the previous one,
        // which the count of exactly one below depends on.
        fs::remove_all(file_.parent_path());
        c.damage();
        ASSERT_TRUE(fs::exists(file_));
        // Taken before Open touches the file, to show later that moving it aside kept every byte.
        const std::string damagedBytes = ReadBytes(file_);

        LogCapture log;
        {
            auto store = PrefsStore::Open(file_);
            EXPECT_FALSE(store->IsInMemory());
            EXPECT_EQ(store->File(), file_);
            // The damaged page case wrote this key, so finding it would mean the old content was
            // still in use.
            EXPECT_FALSE(store->HasKey("key 1"));
            store->SetInt("after recovery", 9);
        }
        EXPECT_TRUE(log.ContainsLevel(LogLevel::Error, file_.string() + " is unusable"))
            << log.Joined();
        EXPECT_TRUE(log.Contains(c.reason)) << log.Joined();

        const auto moved = MovedAside();
        // An assertion rather than an expectation, because moved[0] is read next.
        ASSERT_EQ(moved.size(), 1u);
        EXPECT_EQ(ReadBytes(moved[0]), damagedBytes) << "the damaged file was changed";
        EXPECT_TRUE(log.Contains(moved[0].string())) << log.Joined();

        // The new store is a real file: it keeps what was written, and opens without trouble.
        log.Clear();
        auto reopened = PrefsStore::Open(file_);
        EXPECT_EQ(reopened->GetInt("after recovery"), 9);
        EXPECT_FALSE(log.ContainsLevel(LogLevel::Error, "")) << log.Joined();
        EXPECT_EQ(MovedAside().size(), 1u);
    }
}

TEST_F(PrefsStoreFileTest, TheJournalOfADamagedFileMovesAsideWithIt) {
    WriteBytes(file_, "garbage");
    WriteBytes(fs::path(file_.string() + "-wal"), "old journal");
    auto store = PrefsStore::Open(file_);
    const auto moved = MovedAside();
    ASSERT_EQ(moved.size(), 1u);
    // SQLite finds a journal by its database's name plus "-wal", so the pair must keep matching
    // names, and the old journal must not stay beside the new file.
    EXPECT_EQ(ReadBytes(fs::path(moved[0].string() + "-wal")), "old journal");
    store->SetInt("a", 1);
    EXPECT_EQ(store->GetInt("a"), 1);
}

TEST_F(PrefsStoreFileTest, AnEmptyFileIsANewStoreNotADamagedOne) {
    // SQLite accepts a zero-length file as an empty database, so there is nothing here to rescue.
    WriteBytes(file_, "");
    LogCapture log;
    auto store = PrefsStore::Open(file_);
    store->SetInt("a", 1);
    EXPECT_EQ(store->GetInt("a"), 1);
    EXPECT_TRUE(MovedAside().empty());
    EXPECT_FALSE(log.ContainsLevel(LogLevel::Error, "")) << log.Joined();
}

// A file held by another program is fine in itself: it is read as it is, not moved aside;
// what this run writes is kept in memory and saved once the other program lets go.
TEST_F(PrefsStoreFileTest, AFileLockedByAnotherProgramIsReadAndWrittenOnceItIsFree) {
    PrefsStore::Open(file_)->SetInt("progress", 5);
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(file_.string().c_str(), &holder), SQLITE_OK);
    // In write-ahead mode BEGIN EXCLUSIVE alone still lets others read. The exclusive locking mode
    // shuts readers out too, so Open meets a file that is fully held.
    ASSERT_EQ(sqlite3_exec(holder, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);

    LogCapture log;
    auto store = PrefsStore::Open(file_);
    EXPECT_FALSE(store->IsInMemory());
    EXPECT_EQ(store->GetInt("progress"), 5);
    EXPECT_TRUE(log.ContainsLevel(LogLevel::Error, file_.string())) << log.Joined();
    store->SetInt("progress", 6);
    EXPECT_EQ(store->GetInt("progress"), 6);
    EXPECT_TRUE(store->HasUnsaved());
    EXPECT_EQ(log.Lines().size(), 1u) << "one line, not one per write:\n" << log.Joined();

    sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
    // In exclusive locking mode the COMMIT does not give up the file lock; closing the connection
    // does.
    sqlite3_close(holder);
    EXPECT_TRUE(MovedAside().empty());
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));  // reopens are a second apart
    EXPECT_TRUE(store->RetryUnsaved());
    EXPECT_TRUE(log.Contains("every write is saved again")) << log.Joined();
    // A second store reads the file itself. It must find 6, the value written during the lock, not
    // the 5 from before.
    EXPECT_EQ(PrefsStore::Open(file_)->GetInt("progress"), 6);
}

TEST_F(PrefsStoreFileTest, WhenNoFolderCanBeMadeWritesAreKeptInMemory) {
    // A regular file in the path stops folder creation for any user, whereas removing permissions
    // would not stop root.
    WriteBytes(dir_ / "blocker", "a file where a folder should be");
    const fs::path file = dir_ / "blocker" / "prefs.db";
    LogCapture log;
    auto store = PrefsStore::Open(file);
    EXPECT_TRUE(log.ContainsLevel(LogLevel::Error, file.string())) << log.Joined();
    store->SetString("still", "works");
    EXPECT_EQ(store->GetString("still"), "works");
    EXPECT_TRUE(store->HasKey("still"));
    store->DeleteKey("still");
    EXPECT_FALSE(store->HasKey("still"));
    // Although the key is gone again, neither the write nor the delete reached the file, so the
    // store still reports unsaved changes.
    EXPECT_TRUE(store->HasUnsaved());
}

TEST_F(PrefsStoreFileTest, OpenCreatesMissingFolders) {
    const fs::path deep = dir_ / "a" / "b" / "c" / "prefs.db";
    PrefsStore::Open(deep)->SetInt("x", 1);
    EXPECT_TRUE(fs::exists(deep));
    EXPECT_EQ(PrefsStore::Open(deep)->GetInt("x"), 1);
}

// ---- The static facade ----

TEST(PrefsTest, WorksWithoutAnInstalledStoreAndFollowsTheInstalledOne) {
    // The facade's state is static, so the test first detaches whatever store may have been
    // installed earlier.
    Prefs::Use(nullptr);
    Prefs::SetInt("fallback", 1);
    EXPECT_EQ(Prefs::GetInt("fallback"), 1);

    auto store = PrefsStore::OpenInMemory();
    // The facade gets a raw pointer while the test keeps ownership, so it must be detached before
    // store goes out of scope.
    Prefs::Use(store.get());
    EXPECT_EQ(&Prefs::Store(), store.get());
    EXPECT_FALSE(Prefs::HasKey("fallback"));
    Prefs::SetFloat("f", 0.5f);
    Prefs::SetString("s", "text");
    EXPECT_EQ(store->GetFloat("f"), 0.5f);
    EXPECT_EQ(Prefs::GetString("s"), "text");
    Prefs::DeleteKey("f");
    EXPECT_FALSE(store->HasKey("f"));
    Prefs::DeleteAll();
    EXPECT_FALSE(store->HasKey("s"));

    Prefs::Use(nullptr);
    // The fallback store kept its value while another was installed, and the DeleteAll above did
    // not reach it. It is cleared next so that nothing is left for later tests.
    EXPECT_EQ(Prefs::GetInt("fallback"), 1);
    Prefs::DeleteAll();
}

TEST(PrefsTest, TheFileBeingOpenedIsWaitedForByTheFirstUseOrOnlyByTheFirstWriteWhenNew) {
    for (const bool fileIsNew : {false, true}) {
        SCOPED_TRACE(fileIsNew ? "a new file" : "a file that may hold something");
        auto store = PrefsStore::OpenInMemory();
        int opens = 0;
        // The callback counts how often the store is opened. For a file that may hold something,
        // the first read must open it, so opens is 1 before the write. For a new file, reads can
        // answer with defaults unopened, so opens stays 0 until SetInt makes it 1. In both cases
        // later calls reuse the opened store.
        Prefs::UseOnceOpen(
            [&] {
                ++opens;
                return store.get();
            },
            fileIsNew);
        EXPECT_EQ(Prefs::GetInt("level", 3), 3);
        EXPECT_EQ(Prefs::GetFloat("volume", 0.5f), 0.5f);
        EXPECT_EQ(Prefs::GetString("name", "none"), "none");
        EXPECT_FALSE(Prefs::HasKey("level"));
        EXPECT_EQ(opens, fileIsNew ? 0 : 1);
        Prefs::SetInt("level", 7);
        EXPECT_EQ(opens, 1);
        EXPECT_EQ(store->GetInt("level"), 7);
        EXPECT_EQ(Prefs::GetInt("level", 3), 7);
        EXPECT_EQ(opens, 1);
        // Detaches while the store and the counter captured by reference still exist; both end
        // with this loop pass.
        Prefs::Use(nullptr);
    }
}

}  // namespace
}  // namespace engine
