#include "engine/prefs/prefs_store.h"

#include <sqlite3.h>

#include <array>
#include <cmath>
#include <ctime>
#include <limits>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/misuse.h"
#include "engine/core/move_aside.h"

namespace engine {

namespace fs = std::filesystem;

namespace prefs_detail {

struct StatementDeleter {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

// One open database with the statements the store runs, prepared once.
struct Connection {
    sqlite3* db = nullptr;
    Statement get;
    Statement set;
    Statement has;
    Statement remove;
    Statement removeAll;

    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() {
        // Statements first: a connection with live statements does not close.
        get.reset();
        set.reset();
        has.reset();
        remove.reset();
        removeAll.reset();
        sqlite3_close_v2(db);
    }
};

}  // namespace prefs_detail

namespace {

using prefs_detail::Connection;
using prefs_detail::Statement;

// Stored in the "type" column, so a key written as one type never reads as another.
enum class ValueType : int { Int = 1, Float = 2, String = 3 };

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs ("
    "key TEXT PRIMARY KEY NOT NULL, "
    "type INTEGER NOT NULL CHECK (type IN (1, 2, 3)), "
    "value) WITHOUT ROWID";
constexpr const char* kGet = "SELECT type, value FROM prefs WHERE key = ?1";
constexpr const char* kSet =
    "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value";
constexpr const char* kHas = "SELECT 1 FROM prefs WHERE key = ?1";
constexpr const char* kRemove = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* kRemoveAll = "DELETE FROM prefs";

// How long a write waits for another process holding the file (a second copy of the game).
constexpr int kBusyTimeoutMs = 2000;

// Why a file could not be opened, and whether the file itself is to blame. Only a file that
// is unusable in itself is moved aside; a full disk or a lock held by someone else leaves it
// alone, since the player's progress in it is fine.
struct OpenFailure {
    bool fileIsUnusable;
    std::string reason;
};

struct OpenResult {
    std::unique_ptr<Connection> connection;
    std::optional<OpenFailure> failure;
    std::string warning;  // set when the store works but not as well as it should
};

bool IsFileFault(int code) {
    switch (code & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_AUTH:
        case SQLITE_READONLY:
        case SQLITE_FORMAT:
        case SQLITE_MISMATCH:
            return true;
        default:
            return false;
    }
}

OpenFailure SqliteFailure(sqlite3* db, int code) {
    std::string reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    return {IsFileFault(code), std::move(reason)};
}

// Resets a statement and drops its bindings when a query is done with it, whatever happened.
class StatementUse {
  public:
    explicit StatementUse(sqlite3_stmt* statement) : statement_(statement) {}
    ~StatementUse() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

    bool BindText(int index, std::string_view text) {
        // An empty view may have no data pointer, which SQLite would bind as NULL.
        const char* data = text.empty() ? "" : text.data();
        return sqlite3_bind_text64(statement_, index, data, text.size(), SQLITE_STATIC,
                                   SQLITE_UTF8) == SQLITE_OK;
    }
    bool BindInt(int index, int value) {
        return sqlite3_bind_int(statement_, index, value) == SQLITE_OK;
    }
    bool BindDouble(int index, double value) {
        return sqlite3_bind_double(statement_, index, value) == SQLITE_OK;
    }
    int Step() { return sqlite3_step(statement_); }
    sqlite3_stmt* Get() const { return statement_; }

  private:
    sqlite3_stmt* statement_;
};

// Runs a statement with no parameters and collects the first column of every row.
std::optional<OpenFailure> QueryTexts(sqlite3* db, const char* sql,
                                      std::vector<std::string>& rows) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    Statement statement(raw);
    if (rc != SQLITE_OK) return SqliteFailure(db, rc);
    while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0));
        rows.emplace_back(text ? text : "");
    }
    if (rc != SQLITE_DONE) return SqliteFailure(db, rc);
    return std::nullopt;
}

std::optional<OpenFailure> CheckIntegrity(sqlite3* db) {
    std::vector<std::string> rows;
    if (auto failure = QueryTexts(db, "PRAGMA quick_check", rows)) return failure;
    if (rows.size() == 1 && rows[0] == "ok") return std::nullopt;
    std::string reason = "integrity check failed";
    if (!rows.empty()) reason += ": " + rows[0];
    return OpenFailure{true, reason};
}

// A file is ours when it has no tables yet (a new file) or has our preferences table with
// the expected columns. Anything else belongs to some other program or to a broken write.
std::optional<OpenFailure> CheckSchema(sqlite3* db, bool& needsTable) {
    std::vector<std::string> tables;
    if (auto failure = QueryTexts(
            db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'",
            tables))
        return failure;
    bool hasPrefs = false;
    for (const auto& name : tables) hasPrefs = hasPrefs || name == "prefs";
    if (!hasPrefs) {
        if (tables.empty()) {
            needsTable = true;
            return std::nullopt;
        }
        return OpenFailure{
            true, "it is a database without a preferences table (it holds \"" + tables[0] + "\")"};
    }
    std::vector<std::string> columns;
    if (auto failure = QueryTexts(
            db,
            "SELECT name || ':' || upper(type) || ':' || pk FROM pragma_table_info('prefs') "
            "ORDER BY cid",
            columns))
        return failure;
    const std::vector<std::string> expected = {"key:TEXT:1", "type:INTEGER:0", "value::0"};
    if (columns != expected)
        return OpenFailure{true, "its preferences table has an unexpected layout"};
    needsTable = false;
    return std::nullopt;
}

std::optional<OpenFailure> Prepare(sqlite3* db, const char* sql, Statement& statement) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    statement.reset(raw);
    if (rc != SQLITE_OK) return SqliteFailure(db, rc);
    return std::nullopt;
}

std::optional<OpenFailure> Exec(sqlite3* db, const char* sql) {
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return SqliteFailure(db, rc);
    return std::nullopt;
}

// Opens `name` (a file path, or ":memory:") and makes it ready for use. The checks only read
// until the file is known to be ours, so a foreign database is not changed before it is moved.
OpenResult TryOpen(const std::string& name, bool inMemory) {
    OpenResult result;
    auto connection = std::make_unique<Connection>();
    int rc = sqlite3_open_v2(name.c_str(), &connection->db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        result.failure = SqliteFailure(connection->db, rc);
        return result;
    }
    sqlite3* db = connection->db;
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // Closing a connection normally folds the journal into the file and removes it; for a
    // file that turns out to be damaged, both are kept as they are until it is known to be ours.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    auto fail = [&](std::optional<OpenFailure> failure) {
        result.failure = std::move(failure);
        return std::move(result);
    };
    if (auto failure = CheckIntegrity(db)) return fail(failure);
    bool needsTable = false;
    if (auto failure = CheckSchema(db, needsTable)) return fail(failure);
    if (sqlite3_db_readonly(db, "main") == 1)
        return fail(OpenFailure{true, "the file cannot be written"});

    if (!inMemory) {
        // WAL makes each write one append; with synchronous=NORMAL a commit is safe from a
        // crash of the game, and Flush() syncs to the disk for writes that must survive more.
        std::vector<std::string> mode;
        if (auto failure = QueryTexts(db, "PRAGMA journal_mode=WAL", mode)) return fail(failure);
        const bool wal = !mode.empty() && mode[0] == "wal";
        if (!wal) {
            result.warning =
                "the file system does not support a write-ahead journal (journal mode " +
                (mode.empty() ? std::string("unknown") : mode[0]) +
                "); every write is synced to the disk instead";
        }
        if (auto failure = Exec(db, wal ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL"))
            return fail(failure);
    }
    if (needsTable) {
        if (auto failure = Exec(db, kCreateTable)) return fail(failure);
    }
    for (auto [sql, statement] :
         {std::pair{kGet, &connection->get}, std::pair{kSet, &connection->set},
          std::pair{kHas, &connection->has}, std::pair{kRemove, &connection->remove},
          std::pair{kRemoveAll, &connection->removeAll}}) {
        if (auto failure = Prepare(db, sql, *statement)) return fail(failure);
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    result.connection = std::move(connection);
    return result;
}

std::unique_ptr<Connection> OpenMemoryConnection() {
    OpenResult result = TryOpen(":memory:", true);
    if (result.failure) {
        // Only a machine out of memory gets here; the store then keeps nothing and says so.
        Log::Error("Could not create an in-memory preferences store: " + result.failure->reason);
        return nullptr;
    }
    return std::move(result.connection);
}

}  // namespace

PrefsStore::PrefsStore(std::unique_ptr<Connection> connection, fs::path file)
    : connection_(std::move(connection)),
      file_(std::move(file)),
      where_(file_.empty() ? "memory" : file_.string()) {}

PrefsStore::~PrefsStore() = default;

std::unique_ptr<PrefsStore> PrefsStore::OpenInMemory() {
    return std::unique_ptr<PrefsStore>(new PrefsStore(OpenMemoryConnection(), {}));
}

std::unique_ptr<PrefsStore> PrefsStore::Open(const fs::path& file) {
    const std::string name = file.string();
    auto inMemory = [&](const std::string& why) {
        Log::Error(why + "; preferences are kept in memory for this run and will not be saved");
        return OpenInMemory();
    };
    auto opened = [&](OpenResult& result) {
        if (!result.warning.empty())
            Log::Warning("Preferences file " + name + ": " + result.warning);
        return std::unique_ptr<PrefsStore>(new PrefsStore(std::move(result.connection), file));
    };

    if (file.empty()) return inMemory("No preferences file given");
    std::error_code ec;
    if (file.has_parent_path()) {
        fs::create_directories(file.parent_path(), ec);
        if (ec)
            return inMemory("Could not create the folder " + file.parent_path().string() +
                            " for preferences file " + name + ": " + ec.message());
    }

    OpenResult first = TryOpen(name, false);
    if (!first.failure) return opened(first);
    first.connection.reset();  // the file must be closed before it can be moved
    const std::string reason = first.failure->reason;
    if (!first.failure->fileIsUnusable || !PathExists(file))
        return inMemory("Could not open preferences file " + name + " (" + reason +
                        "); the file was left as it is");

    std::string moveError;
    std::optional<fs::path> movedTo = MoveFileAside(file, moveError);
    if (!movedTo)
        return inMemory("Preferences file " + name + " is unusable (" + reason +
                        ") and could not be moved aside (" + moveError + ")");
    Log::Error("Preferences file " + name + " is unusable (" + reason + "); moved it to " +
               movedTo->string() + " and started with empty preferences");

    OpenResult second = TryOpen(name, false);
    if (!second.failure) return opened(second);
    return inMemory("Could not create a new preferences file " + name + " (" +
                    second.failure->reason + ")");
}

namespace {

// A row of `key` with the wanted type, or nothing. Logs read errors and damaged rows.
template <typename Value, typename Extract>
Value ReadValue(Connection* connection, const std::string& where, std::string_view key,
                ValueType wanted, Value defaultValue, Extract extract) {
    if (!connection) return defaultValue;
    StatementUse use(connection->get.get());
    if (!use.BindText(1, key)) return defaultValue;
    const int rc = use.Step();
    if (rc == SQLITE_DONE) return defaultValue;
    if (rc != SQLITE_ROW) {
        Log::Error("Could not read preference \"" + std::string(key) + "\" from " + where + ": " +
                   sqlite3_errmsg(connection->db));
        return defaultValue;
    }
    if (sqlite3_column_int(use.Get(), 0) != static_cast<int>(wanted)) return defaultValue;
    std::optional<Value> value = extract(use.Get());
    if (!value) {
        Log::Warning("Preference \"" + std::string(key) + "\" in " + where +
                     " holds a damaged value; using the default");
        return defaultValue;
    }
    return *value;
}

}  // namespace

int PrefsStore::GetInt(std::string_view key, int defaultValue) const {
    return ReadValue(
        connection_.get(), where_, key, ValueType::Int, defaultValue,
        [](sqlite3_stmt* row) -> std::optional<int> {
            if (sqlite3_column_type(row, 1) != SQLITE_INTEGER) return std::nullopt;
            const sqlite3_int64 value = sqlite3_column_int64(row, 1);
            if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
                return std::nullopt;
            return static_cast<int>(value);
        });
}

float PrefsStore::GetFloat(std::string_view key, float defaultValue) const {
    return ReadValue(connection_.get(), where_, key, ValueType::Float, defaultValue,
                     [](sqlite3_stmt* row) -> std::optional<float> {
                         switch (sqlite3_column_type(row, 1)) {
                             case SQLITE_FLOAT:
                                 return static_cast<float>(sqlite3_column_double(row, 1));
                             // SQLite stores a NaN as NULL.
                             case SQLITE_NULL:
                                 return std::numeric_limits<float>::quiet_NaN();
                             default:
                                 return std::nullopt;
                         }
                     });
}

std::string PrefsStore::GetString(std::string_view key, std::string_view defaultValue) const {
    return ReadValue(connection_.get(), where_, key, ValueType::String, std::string(defaultValue),
                     [](sqlite3_stmt* row) -> std::optional<std::string> {
                         if (sqlite3_column_type(row, 1) != SQLITE_TEXT) return std::nullopt;
                         const auto* text =
                             reinterpret_cast<const char*>(sqlite3_column_text(row, 1));
                         const int size = sqlite3_column_bytes(row, 1);
                         return std::string(text ? text : "", text ? size : 0);
                     });
}

namespace {

void LogWriteError(Connection* connection, const std::string& where, std::string_view what,
                   std::string_view key) {
    std::string message = "Could not " + std::string(what) + " preference \"" + std::string(key) +
                          "\" in " + where + ": ";
    message += connection ? sqlite3_errmsg(connection->db) : "the store could not be created";
    Log::Error(message);
}

// Upserts `key` with its type; `bindValue` binds parameter 3.
template <typename BindValue>
void WriteValue(Connection* connection, const std::string& where, std::string_view key,
                ValueType type, BindValue bindValue) {
    if (!connection) return LogWriteError(connection, where, "save", key);
    StatementUse use(connection->set.get());
    if (!use.BindText(1, key) || !use.BindInt(2, static_cast<int>(type)) || !bindValue(use) ||
        use.Step() != SQLITE_DONE)
        LogWriteError(connection, where, "save", key);
}

}  // namespace

void PrefsStore::SetInt(std::string_view key, int value) {
    WriteValue(connection_.get(), where_, key, ValueType::Int,
               [value](StatementUse& use) { return use.BindInt(3, value); });
}

void PrefsStore::SetFloat(std::string_view key, float value) {
    WriteValue(connection_.get(), where_, key, ValueType::Float,
               [value](StatementUse& use) { return use.BindDouble(3, value); });
}

void PrefsStore::SetString(std::string_view key, std::string_view value) {
    WriteValue(connection_.get(), where_, key, ValueType::String,
               [value](StatementUse& use) { return use.BindText(3, value); });
}

bool PrefsStore::HasKey(std::string_view key) const {
    if (!connection_) return false;
    StatementUse use(connection_->has.get());
    if (!use.BindText(1, key)) return false;
    const int rc = use.Step();
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE)
        Log::Error("Could not look up preference \"" + std::string(key) + "\" in " + where_ + ": " +
                   sqlite3_errmsg(connection_->db));
    return false;
}

void PrefsStore::DeleteKey(std::string_view key) {
    if (!connection_) return;
    StatementUse use(connection_->remove.get());
    if (!use.BindText(1, key) || use.Step() != SQLITE_DONE)
        LogWriteError(connection_.get(), where_, "delete", key);
}

void PrefsStore::DeleteAll() {
    if (!connection_) return;
    StatementUse use(connection_->removeAll.get());
    if (use.Step() != SQLITE_DONE)
        Log::Error("Could not delete all preferences in " + where_ + ": " +
                   sqlite3_errmsg(connection_->db));
}

void PrefsStore::Flush() {
    if (!connection_ || IsInMemory()) return;
    // A full checkpoint waits for other connections, copies every committed write into the
    // main file and syncs it. Without a journal (rollback mode) it does nothing, as every
    // commit was already synced.
    const int rc = sqlite3_wal_checkpoint_v2(connection_->db, "main", SQLITE_CHECKPOINT_FULL,
                                             nullptr, nullptr);
    if (rc != SQLITE_OK)
        Log::Error("Could not flush preferences file " + where_ + ": " +
                   sqlite3_errmsg(connection_->db));
}

// ---- Prefs ----

namespace {

PrefsStore* installedStore = nullptr;

PrefsStore& FallbackStore() {
    // Never destroyed, so code running at exit can still reach it.
    static PrefsStore* store = [] {
        Log::Info("No preferences store installed; using one in memory");
        return PrefsStore::OpenInMemory().release();
    }();
    return *store;
}

}  // namespace

void Prefs::Use(PrefsStore* store) {
    installedStore = store;
}
PrefsStore& Prefs::Store() {
    RequireMainThread("engine::Prefs");
    return installedStore ? *installedStore : FallbackStore();
}

int Prefs::GetInt(std::string_view key, int defaultValue) {
    return Store().GetInt(key, defaultValue);
}
float Prefs::GetFloat(std::string_view key, float defaultValue) {
    return Store().GetFloat(key, defaultValue);
}
std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
    return Store().GetString(key, defaultValue);
}
void Prefs::SetInt(std::string_view key, int value) {
    Store().SetInt(key, value);
}
void Prefs::SetFloat(std::string_view key, float value) {
    Store().SetFloat(key, value);
}
void Prefs::SetString(std::string_view key, std::string_view value) {
    Store().SetString(key, value);
}
bool Prefs::HasKey(std::string_view key) {
    return Store().HasKey(key);
}
void Prefs::DeleteKey(std::string_view key) {
    Store().DeleteKey(key);
}
void Prefs::DeleteAll() {
    Store().DeleteAll();
}
void Prefs::Flush() {
    Store().Flush();
}

}  // namespace engine
