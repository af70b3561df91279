/*
 * Keeps analytics events in a SQLite table and falls back to a database in memory when the file
 * cannot be used. Opening happens once, through OpenNow: it checks the file, moves a damaged one
 * aside, and Install then prepares the statements and writes the events that queued up meanwhile.
 * Append either queues an event or writes it, depending on whether the database is installed yet,
 * while Read waits for the opening first. One mutex guards the connection, its statements and the
 * queue; OpenNow takes it itself, so it must not be called with the mutex held.
 */
#include "sdk/analytics/journal.h"

#include <sqlite3.h>

#include <chrono>

#include "engine/core/log.h"
#include "engine/core/move_aside.h"
#include "sdk/core/data_file.h"

namespace sdk {

namespace {

// CheckJournal compares the column names and their order with its own list, so the two must change
// together; otherwise a journal created by one run is taken for a foreign database and moved aside
// by the next. AUTOINCREMENT keeps ids from being reused.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS events ("
    "id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "service TEXT NOT NULL, "
    "name TEXT NOT NULL, "
    "parameters TEXT NOT NULL, "
    "time_ms INTEGER NOT NULL)";
constexpr const char* kInsert =
    "INSERT INTO events (service, name, parameters, time_ms) VALUES (?1, ?2, ?3, ?4)";
// Read picks columns by position, so both queries must select the same ones in the same order.
// They sort by id rather than time_ms because the wall clock can be set back between two events.
constexpr const char* kReadAll =
    "SELECT id, service, name, parameters, time_ms FROM events ORDER BY id";
constexpr const char* kReadService =
    "SELECT id, service, name, parameters, time_ms FROM events WHERE service = ?1 ORDER BY id";
// Another copy of the game may hold the file for a moment.
constexpr int kBusyTimeoutMs = 2000;

int64_t WallClockMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// A NULL column gives an empty string. The byte count is asked for after the text, so it is the
// length of the UTF-8 form, and zero bytes inside the text survive.
std::string Text(sqlite3_stmt* statement, int column) {
    const unsigned char* text = sqlite3_column_text(statement, column);
    return text ? std::string(reinterpret_cast<const char*>(text),
                              static_cast<size_t>(sqlite3_column_bytes(statement, column)))
                : std::string();
}

// SQLite makes its own copy of the text (SQLITE_TRANSIENT), so the view need not outlive the call,
// and the explicit length means it needs no terminating zero.
void Bind(sqlite3_stmt* statement, int index, std::string_view text) {
    sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()),
                      SQLITE_TRANSIENT);
}

// The first column of every row of `sql`; false (with `error` and `code`) when it fails.
bool QueryTexts(sqlite3* db, const char* sql, std::vector<std::string>& rows, std::string& error,
                int* code) {
    // Rows are added to whatever `rows` already holds, which is why CheckJournal clears it between
    // queries. If preparing fails the statement stays null, which sqlite3_finalize accepts.
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (rc == SQLITE_OK)
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) rows.push_back(Text(statement, 0));
    sqlite3_finalize(statement);
    if (rc == SQLITE_DONE || rc == SQLITE_OK) return true;
    error = sqlite3_errmsg(db);
    if (code) *code = rc;
    return false;
}

// Checks, before anything is written, that the file is an intact journal of ours or a new,
// empty database. A damaged file gives SQLITE_CORRUPT and another program's database
// SQLITE_NOTADB in `code`, so both are moved aside; this game never adds its table to them.
bool CheckJournal(sqlite3* db, std::string& error, int* code) {
    std::vector<std::string> rows;
    if (!QueryTexts(db, "PRAGMA quick_check", rows, error, code)) return false;
    // An intact database answers with the single row "ok"; otherwise the rows describe the damage,
    // and the first one goes into the error.
    if (rows.size() != 1 || rows[0] != "ok") {
        error = "integrity check failed" + (rows.empty() ? std::string() : ": " + rows[0]);
        if (code) *code = SQLITE_CORRUPT;
        return false;
    }
    rows.clear();
    // SQLite's own tables are left out because AUTOINCREMENT adds one, sqlite_sequence, to every
    // journal; counting it would make our own file look foreign.
    if (!QueryTexts(db,
                    "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                    "'sqlite_%'",
                    rows, error, code))
        return false;
    if (rows.empty()) return true;
    if (rows.size() > 1 || rows[0] != "events") {
        // Names a table that is not ours: with "events" and "notes" in the file it reports
        // "notes". When rows[0] is "events" there must be a second row, or this branch would not
        // have been taken.
        error = "another program's database (it holds \"" +
                (rows[0] == "events" ? rows[1] : rows[0]) + "\")";
        if (code) *code = SQLITE_NOTADB;
        return false;
    }
    rows.clear();
    if (!QueryTexts(db, "SELECT name FROM pragma_table_info('events') ORDER BY cid", rows, error,
                    code))
        return false;
    const std::vector<std::string> expected = {"id", "service", "name", "parameters", "time_ms"};
    if (rows != expected) {
        error = "its events table has an unexpected layout";
        if (code) *code = SQLITE_NOTADB;
        return false;
    }
    return true;
}

// Opens and sets up a database; null (with `error`, and SQLite's code in `code`) when that
// fails.
sqlite3* OpenDatabase(const std::string& name, bool inMemory, std::string& error,
                      int* code = nullptr) {
    sqlite3* db = nullptr;
    // SQLite's own locking is off (NOMUTEX): only the opening thread uses the connection until
    // Install publishes it, and from then on mutex_ serialises its use.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(name.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        // A failed open usually still yields a handle, which carries the message and has to be
        // closed; it is null only when SQLite could not allocate one. The message is copied before
        // the close because it belongs to the connection.
        error = db ? sqlite3_errmsg(db) : "cannot open";
        if (code) *code = db ? sqlite3_errcode(db) : SQLITE_CANTOPEN;
        sqlite3_close_v2(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    if (!inMemory && !CheckJournal(db, error, code)) {
        sqlite3_close_v2(db);
        return nullptr;
    }
    // SQLite falls back to read-only access for a write-protected file even when READWRITE was
    // asked for, so the open above can succeed on a file that takes no events. The code reported
    // here is not one IsDamaged accepts, so the file stays where it is.
    if (!inMemory && sqlite3_db_readonly(db, "main") == 1) {
        error = "the file is read-only";
        if (code) *code = SQLITE_READONLY;
        sqlite3_close_v2(db);
        return nullptr;
    }
    if (!inMemory) {
        // WAL: appends never wait for readers, and a commit is one write to the journal file.
        if (sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) != SQLITE_OK ||
            sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr) != SQLITE_OK) {
            error = sqlite3_errmsg(db);
            if (code) *code = sqlite3_errcode(db);
            sqlite3_close_v2(db);
            return nullptr;
        }
    }
    if (sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(db);
        if (code) *code = sqlite3_errcode(db);
        sqlite3_close_v2(db);
        return nullptr;
    }
    return db;
}

// A file that is not a database, or a damaged one: moving it aside lets a fresh journal start.
// Anything else (a locked file, a full disk) is left as it is.
bool IsDamaged(int code) {
    // The low byte of an extended result code is its primary code: 267, a special case of
    // SQLITE_CORRUPT (11), gives 267 & 0xff = 11.
    return (code & 0xff) == SQLITE_NOTADB || (code & 0xff) == SQLITE_CORRUPT;
}

// Opens `file` as a journal, moving a damaged one aside once; null (logged) when it cannot be
// used, and the events then stay in memory.
sqlite3* OpenJournalFile(const std::filesystem::path& file) {
    std::error_code ec;
    // A failure to create the folders is not handled here; the open below then fails and its error
    // is logged.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    // The second attempt exists only for the fresh file after a successful move. Since moving is
    // allowed on attempt 0 alone, a second failure is logged and ends the loop.
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::string error;
        int code = SQLITE_OK;
        if (sqlite3* db = OpenDatabase(file.string(), false, error, &code)) return db;
        std::string moveError;
        if (attempt == 0 && IsDamaged(code) && engine::PathExists(file)) {
            if (auto movedTo = engine::MoveFileAside(file, moveError)) {
                engine::Log::Error(file.string() + ": damaged analytics journal (" + error +
                                   "); moved it to " + movedTo->string() + " and started anew");
                continue;
            }
            error += "; it could not be moved aside: " + moveError;
        }
        engine::Log::Error(file.string() + ": cannot be used as the analytics journal (" + error +
                           "); events are kept in memory for this run");
        break;
    }
    return nullptr;
}

}  // namespace

// Only remembers the path; nothing touches the disk before OpenNow.
Journal::Journal(std::optional<std::filesystem::path> wanted) : wanted_(std::move(wanted)) {}

Journal::~Journal() {
    // The opener thread works on this object through a raw pointer, so it has to finish before any
    // member is torn down.
    if (opener_.joinable()) opener_.join();
    OpenNow();  // what waited for a file nobody opened is written now
    // Statements are released before their connection. Those never prepared are null, which SQLite
    // ignores.
    sqlite3_finalize(insert_);
    sqlite3_finalize(readAll_);
    sqlite3_finalize(readService_);
    sqlite3_close_v2(db_);
}

bool Journal::Prepare() {
    return sqlite3_prepare_v2(db_, kInsert, -1, &insert_, nullptr) == SQLITE_OK &&
           sqlite3_prepare_v2(db_, kReadAll, -1, &readAll_, nullptr) == SQLITE_OK &&
           sqlite3_prepare_v2(db_, kReadService, -1, &readService_, nullptr) == SQLITE_OK;
}

void Journal::OpenNow() {
    // Callers that arrive while another thread is opening block here until it has finished, so
    // after OpenNow returns the journal is installed whoever did the work.
    std::call_once(openOnce_, [this] {
        sqlite3* db = wanted_ ? OpenJournalFile(*wanted_) : nullptr;
        Install(db, db ? *wanted_ : std::filesystem::path());
    });
}

void Journal::Install(sqlite3* db, std::filesystem::path file) {
    std::string error;
    // A null `db` means that memory was asked for or that the file failed. This open, like that of
    // the file, comes before the lock, so other threads can go on queueing events meanwhile.
    if (!db) db = OpenDatabase(":memory:", true, error);
    std::lock_guard lock(mutex_);
    db_ = db;
    file_ = std::move(file);
    where_ = file_.empty() ? "memory" : file_.string();
    if (!db_ || !Prepare()) {
        if (db_) error = sqlite3_errmsg(db_);
        if (!file_.empty()) {
            // The file opened but its statements cannot be made: the events stay in memory.
            engine::Log::Error(file_.string() + ": cannot be used as the analytics journal (" +
                               error + "); events are kept in memory for this run");
            sqlite3_finalize(insert_);
            sqlite3_finalize(readAll_);
            sqlite3_finalize(readService_);
            // Without this, a memory database that also failed to open would leave Write and Read
            // with statements already freed; null makes them return early.
            insert_ = readAll_ = readService_ = nullptr;
            sqlite3_close_v2(db_);
            db_ = OpenDatabase(":memory:", true, error);
            file_.clear();
            where_ = "memory";
        }
        if (!db_ || !Prepare())
            engine::Log::Error("Analytics journal in memory cannot be set up: " + error);
    }
    // The flag is raised and the queue written under the same lock Append takes, so a new event
    // cannot get ahead of those that waited. Each of these keeps the time at which it was
    // reported.
    open_ = true;
    for (const Waiting& event : waiting_)
        Write(event.service, event.name, event.parameters, event.timeMs);
    waiting_.clear();
    waiting_.shrink_to_fit();
}

std::shared_ptr<Journal> Journal::OpenInMemory() {
    // The constructor is private, so std::make_shared cannot be used.
    std::shared_ptr<Journal> journal(new Journal(std::nullopt));
    journal->OpenNow();
    return journal;
}

std::shared_ptr<Journal> Journal::Open(const std::filesystem::path& file) {
    std::shared_ptr<Journal> journal = OpenLater(file);
    journal->OpenNow();
    return journal;
}

std::shared_ptr<Journal> Journal::OpenLater(const std::filesystem::path& file) {
    return std::shared_ptr<Journal>(new Journal(file));
}

std::shared_ptr<Journal> Journal::OpenInBackground(const std::filesystem::path& file) {
    std::shared_ptr<Journal> journal = OpenLater(file);
    // The journal joins this thread before it goes, so the thread never outlives it.
    journal->opener_ = std::thread([raw = journal.get()] { raw->OpenNow(); });
    return journal;
}

std::shared_ptr<Journal> Journal::OpenInDataFolder() {
    return Open(DataFile(kJournalFileName));
}

std::shared_ptr<Journal> Journal::OpenInDataFolderInBackground() {
    return OpenInBackground(DataFile(kJournalFileName));
}

const std::filesystem::path& Journal::file() {
    OpenNow();
    // file_ changes only in Install, which has run by now and does not run again, so the reference
    // needs no lock.
    return file_;
}

bool Journal::Append(std::string_view service, std::string_view name, std::string_view parameters) {
    std::lock_guard lock(mutex_);
    // The texts are copied because the caller's views may be gone by the time Install writes them.
    if (!open_) {
        waiting_.push_back(
            {std::string(service), std::string(name), std::string(parameters), WallClockMs()});
        return true;
    }
    return Write(service, name, parameters, WallClockMs());
}

bool Journal::Write(std::string_view service, std::string_view name, std::string_view parameters,
                    int64_t timeMs) {
    // Called with mutex_ held, by Append and Install. There is no insert statement when not even
    // the memory database could be set up, which Install has already logged.
    if (!insert_) return false;
    Bind(insert_, 1, service);
    Bind(insert_, 2, name);
    Bind(insert_, 3, parameters);
    sqlite3_bind_int64(insert_, 4, timeMs);
    int rc = sqlite3_step(insert_);
    // The statement serves every event, so it is reset even after a failure; the step's own result
    // was kept in `rc` for the check below.
    sqlite3_reset(insert_);
    sqlite3_clear_bindings(insert_);
    if (rc != SQLITE_DONE) {
        // Once, not for every event: a full disk would otherwise fill the log instead.
        if (!saidWriteFailure_)
            engine::Log::Error(where_ + ": analytics event \"" + std::string(name) +
                               "\" not recorded (" + sqlite3_errmsg(db_) +
                               "); later events that cannot be recorded are not logged");
        saidWriteFailure_ = true;
        return false;
    }
    // Clearing the flag lets the next failure after a recovery be logged again.
    if (saidWriteFailure_) engine::Log::Info(where_ + ": analytics events are recorded again");
    saidWriteFailure_ = false;
    return true;
}

std::vector<JournalEntry> Journal::Read(std::optional<std::string_view> service) {
    // Must come before the lock: Install takes the same mutex, which is not recursive.
    OpenNow();
    std::lock_guard lock(mutex_);
    std::vector<JournalEntry> entries;
    sqlite3_stmt* statement = service ? readService_ : readAll_;
    if (!statement) return entries;
    if (service) Bind(statement, 1, *service);
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        entries.push_back({sqlite3_column_int64(statement, 0), Text(statement, 1),
                           Text(statement, 2), Text(statement, 3),
                           sqlite3_column_int64(statement, 4)});
    }
    // The rows read before the failure are still returned.
    if (rc != SQLITE_DONE)
        engine::Log::Error(where_ + ": analytics journal cannot be read: " + sqlite3_errmsg(db_));
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return entries;
}

}  // namespace sdk
