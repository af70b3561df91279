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

// Why a file could not be opened, and whether the file itself is damaged. Only a damaged
// file (or another program's) is moved aside; one that cannot be written or reached (a full
// disk, a read-only file or folder, missing permissions, a lock held by someone else) is left
// alone, since the player's progress in it is fine.
struct OpenFailure {
    bool fileIsDamaged;
    std::string reason;
};

struct OpenResult {
    std::unique_ptr<Connection> connection;
    std::optional<OpenFailure> failure;
    bool readOnly = false;  // opened, but it takes no writes
    std::string warning;    // set when the store works but not as well as it should
};

bool IsDamage(int code) {
    switch (code & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_FORMAT:
            return true;
        default:
            return false;
    }
}

OpenFailure SqliteFailure(sqlite3* db, int code) {
    std::string reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    return {IsDamage(code), std::move(reason)};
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

enum class OpenMode {
    Write,     // read and write, creating the file
    Read,      // read only
    Snapshot,  // read only the main file, as it is (when not even the journal can be read)
    Memory,
};

// Opens `name` (a file path, or ":memory:") and makes it ready for use. The checks only read
// until the file is known to be ours, so a foreign database is not changed before it is moved.
OpenResult TryOpen(const std::string& name, OpenMode mode) {
    OpenResult result;
    auto connection = std::make_unique<Connection>();
    const bool inMemory = mode == OpenMode::Memory;
    std::string target = name;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    if (mode == OpenMode::Read) flags = SQLITE_OPEN_READONLY;
    if (mode == OpenMode::Snapshot) {
        flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
        char* uri = sqlite3_mprintf("file:%q?immutable=1", name.c_str());
        target = uri ? uri : name;
        sqlite3_free(uri);
    }
    int rc = sqlite3_open_v2(target.c_str(), &connection->db, flags, nullptr);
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
    result.readOnly = sqlite3_db_readonly(db, "main") == 1;
    if (result.readOnly) {
        // Read what there is; a new, empty file has no table to read from.
        if (!needsTable)
            for (auto [sql, statement] :
                 {std::pair{kGet, &connection->get}, std::pair{kHas, &connection->has}})
                if (auto failure = Prepare(db, sql, *statement)) return fail(failure);
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        result.connection = std::move(connection);
        return result;
    }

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

// Writes one row (nullopt deletes the key); false when SQLite refuses.
bool WriteRow(Connection& connection, std::string_view key, int type,
              const std::variant<int, double, std::string>* value) {
    if (!value) {
        StatementUse use(connection.remove.get());
        return use.BindText(1, key) && use.Step() == SQLITE_DONE;
    }
    StatementUse use(connection.set.get());
    bool ok = use.BindText(1, key) && use.BindInt(2, type);
    if (ok && std::holds_alternative<int>(*value)) ok = use.BindInt(3, std::get<int>(*value));
    if (ok && std::holds_alternative<double>(*value))
        ok = use.BindDouble(3, std::get<double>(*value));
    if (ok && std::holds_alternative<std::string>(*value))
        ok = use.BindText(3, std::get<std::string>(*value));
    return ok && use.Step() == SQLITE_DONE;
}

std::unique_ptr<Connection> OpenMemoryConnection() {
    OpenResult result = TryOpen(":memory:", OpenMode::Memory);
    if (result.failure) {
        // Only a machine out of memory gets here; the store then keeps nothing and says so.
        Log::Error("Could not create an in-memory preferences store: " + result.failure->reason);
        return nullptr;
    }
    return std::move(result.connection);
}

}  // namespace

PrefsStore::PrefsStore(std::unique_ptr<Connection> connection, fs::path file, bool writable)
    : connection_(std::move(connection)),
      file_(std::move(file)),
      where_(file_.empty() ? "memory" : file_.string()),
      writable_(writable) {}

PrefsStore::~PrefsStore() = default;

std::unique_ptr<PrefsStore> PrefsStore::OpenInMemory() {
    return std::unique_ptr<PrefsStore>(new PrefsStore(OpenMemoryConnection(), {}, true));
}

std::unique_ptr<PrefsStore> PrefsStore::Open(const fs::path& file) {
    const std::string name = file.string();
    auto make = [&](OpenResult& result) {
        if (!result.warning.empty())
            Log::Warning("Preferences file " + name + ": " + result.warning);
        const bool writable = result.connection && !result.readOnly;
        return std::unique_ptr<PrefsStore>(
            new PrefsStore(std::move(result.connection), file, writable));
    };
    // The file is fine but cannot be written: play on what it holds, keep what is written in
    // memory, and save it once the file takes writes again.
    auto readOnly = [&](const std::string& why) {
        OpenResult read = TryOpen(name, OpenMode::Read);
        if (read.failure) read = TryOpen(name, OpenMode::Snapshot);
        const bool readable = !read.failure;
        if (!readable) read = OpenResult{};
        auto store = make(read);
        store->writable_ = false;
        store->SayCannotWrite(why + (readable ? "" : "; it cannot be read either"));
        return store;
    };

    if (file.empty()) return OpenInMemory();
    std::error_code ec;
    if (file.has_parent_path()) {
        fs::create_directories(file.parent_path(), ec);
        if (ec) return readOnly("the folder cannot be made (" + ec.message() + ")");
    }

    OpenResult first = TryOpen(name, OpenMode::Write);
    if (!first.failure && !first.readOnly) return make(first);
    if (!first.failure) {
        first.connection.reset();
        return readOnly("the file is read-only");
    }
    first.connection.reset();  // the file must be closed before it can be moved
    const std::string reason = first.failure->reason;
    if (!first.failure->fileIsDamaged || !PathExists(file)) return readOnly(reason);

    std::string moveError;
    std::optional<fs::path> movedTo = MoveFileAside(file, moveError);
    if (!movedTo)
        return readOnly("it is damaged (" + reason + ") and cannot be moved aside (" + moveError +
                        ")");
    Log::Error("Preferences file " + name + " is unusable (" + reason + "); moved it to " +
               movedTo->string() + " and started with empty preferences");

    OpenResult second = TryOpen(name, OpenMode::Write);
    if (!second.failure && !second.readOnly) return make(second);
    return readOnly("a new file cannot be made (" +
                    (second.failure ? second.failure->reason : std::string("read-only")) + ")");
}

void PrefsStore::SayCannotWrite(const std::string& why) {
    if (saidCannotWrite_) return;
    saidCannotWrite_ = true;
    Log::Error("Preferences file " + where_ + " cannot be written (" + why +
               "); the game goes on with what it holds, and what it writes is kept in memory "
               "and saved as soon as the file takes it");
}

const std::optional<PrefsStore::Unsaved>* PrefsStore::FindUnsaved(std::string_view key) const {
    auto it = unsaved_.find(key);
    return it == unsaved_.end() ? nullptr : &it->second;
}

void PrefsStore::Keep(std::string_view key, std::optional<Unsaved> value, const std::string& why) {
    unsaved_.insert_or_assign(std::string(key), std::move(value));
    SayCannotWrite(why);
}

bool PrefsStore::Reopen(bool evenIfJustTried) {
    if (file_.empty()) return false;
    const auto now = std::chrono::steady_clock::now();
    if (now < nextReopen_ && !evenIfJustTried) return false;
    nextReopen_ = now + std::chrono::seconds(1);
    std::error_code ec;
    if (file_.has_parent_path()) fs::create_directories(file_.parent_path(), ec);
    OpenResult result = TryOpen(file_.string(), OpenMode::Write);
    if (result.failure || result.readOnly) return false;
    connection_ = std::move(result.connection);
    writable_ = true;
    return true;
}

bool PrefsStore::SaveUnsaved(bool lastChance) {
    if (!HasUnsaved()) return true;
    if (!writable_ && !Reopen(lastChance)) return false;
    sqlite3* db = connection_->db;
    bool ok = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (ok && unsavedDeleteAll_) {
        StatementUse use(connection_->removeAll.get());
        ok = use.Step() == SQLITE_DONE;
    }
    for (auto it = unsaved_.begin(); ok && it != unsaved_.end(); ++it)
        ok = WriteRow(*connection_, it->first, it->second ? it->second->type : 0,
                      it->second ? &it->second->value : nullptr);
    if (ok) ok = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    unsaved_.clear();
    unsavedDeleteAll_ = false;
    if (saidCannotWrite_) Log::Info("Preferences file " + where_ + ": every write is saved again");
    saidCannotWrite_ = false;
    return true;
}

bool PrefsStore::RetryUnsaved() {
    return SaveUnsaved();
}

namespace {

// A row of `key` with the wanted type, or nothing. Logs read errors and damaged rows.
template <typename Value, typename Extract>
Value ReadValue(Connection* connection, const std::string& where, std::string_view key,
                ValueType wanted, Value defaultValue, Extract extract) {
    if (!connection || !connection->get) return defaultValue;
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

// What an unsaved write says about a key: its value (or the default, when it was deleted or
// written as another type), or nothing when the file has the answer.
template <typename Stored, typename Value, typename Kept>
std::optional<Value> FromKept(const Kept* kept, bool allDeleted, ValueType type,
                              Value defaultValue) {
    if (!kept) return allDeleted ? std::optional<Value>(defaultValue) : std::nullopt;
    if (!*kept || (*kept)->type != static_cast<int>(type)) return defaultValue;
    return static_cast<Value>(std::get<Stored>((*kept)->value));
}

}  // namespace

int PrefsStore::GetInt(std::string_view key, int defaultValue) const {
    if (auto kept =
            FromKept<int>(FindUnsaved(key), unsavedDeleteAll_, ValueType::Int, defaultValue))
        return *kept;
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
    if (auto kept =
            FromKept<double>(FindUnsaved(key), unsavedDeleteAll_, ValueType::Float, defaultValue))
        return *kept;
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
    if (auto kept = FromKept<std::string>(FindUnsaved(key), unsavedDeleteAll_, ValueType::String,
                                          std::string(defaultValue)))
        return *kept;
    return ReadValue(connection_.get(), where_, key, ValueType::String, std::string(defaultValue),
                     [](sqlite3_stmt* row) -> std::optional<std::string> {
                         if (sqlite3_column_type(row, 1) != SQLITE_TEXT) return std::nullopt;
                         const auto* text =
                             reinterpret_cast<const char*>(sqlite3_column_text(row, 1));
                         const int size = sqlite3_column_bytes(row, 1);
                         return std::string(text ? text : "", text ? size : 0);
                     });
}

void PrefsStore::Write(std::string_view key, std::optional<Unsaved> value) {
    // Writes keep their order: while older ones wait, a new one waits behind them.
    if (HasUnsaved() || !writable_) {
        unsaved_.insert_or_assign(std::string(key), std::move(value));
        if (!SaveUnsaved())
            SayCannotWrite(writable_ ? sqlite3_errmsg(connection_->db)
                                     : "it is not open for writing");
        return;
    }
    if (WriteRow(*connection_, key, value ? value->type : 0, value ? &value->value : nullptr))
        return;
    Keep(key, std::move(value), sqlite3_errmsg(connection_->db));
}

void PrefsStore::SetInt(std::string_view key, int value) {
    Write(key, Unsaved{static_cast<int>(ValueType::Int), value});
}

void PrefsStore::SetFloat(std::string_view key, float value) {
    Write(key, Unsaved{static_cast<int>(ValueType::Float), static_cast<double>(value)});
}

void PrefsStore::SetString(std::string_view key, std::string_view value) {
    Write(key, Unsaved{static_cast<int>(ValueType::String), std::string(value)});
}

bool PrefsStore::HasKey(std::string_view key) const {
    if (const auto* kept = FindUnsaved(key)) return kept->has_value();
    if (unsavedDeleteAll_ || !connection_ || !connection_->has) return false;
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
    Write(key, std::nullopt);
}

void PrefsStore::DeleteAll() {
    if (!HasUnsaved() && writable_) {
        StatementUse use(connection_->removeAll.get());
        if (use.Step() == SQLITE_DONE) return;
    }
    unsaved_.clear();
    unsavedDeleteAll_ = true;
    if (!SaveUnsaved())
        SayCannotWrite(writable_ ? sqlite3_errmsg(connection_->db) : "it is not open for writing");
}

void PrefsStore::Flush() {
    if (IsInMemory()) return;
    if (!SaveUnsaved(/*lastChance=*/true)) {
        Log::Error("Preferences file " + where_ + " still cannot be written; " +
                   std::to_string(unsaved_.size()) + " changes of this run are not saved");
        return;
    }
    if (!connection_) return;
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
std::function<PrefsStore*()> storeBeingOpened;  // installs the store at the first use
bool storeBeingMadeIsEmpty = false;             // ... and, until then, every key reads as missing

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
    storeBeingOpened = nullptr;
    storeBeingMadeIsEmpty = false;
    installedStore = store;
}

void Prefs::UseOnceOpen(std::function<PrefsStore*()> open, bool fileIsNew) {
    installedStore = nullptr;
    storeBeingOpened = std::move(open);
    storeBeingMadeIsEmpty = fileIsNew;
}

PrefsStore& Prefs::Store() {
    RequireMainThread("engine::Prefs");
    if (storeBeingOpened) {
        auto open = std::move(storeBeingOpened);
        storeBeingOpened = nullptr;
        storeBeingMadeIsEmpty = false;
        installedStore = open();
    }
    return installedStore ? *installedStore : FallbackStore();
}

namespace {

// True while a read can be answered without the store: the file is still being made, empty.
bool ReadsAsEmpty() {
    RequireMainThread("engine::Prefs");
    return storeBeingOpened && storeBeingMadeIsEmpty;
}

}  // namespace

int Prefs::GetInt(std::string_view key, int defaultValue) {
    return ReadsAsEmpty() ? defaultValue : Store().GetInt(key, defaultValue);
}
float Prefs::GetFloat(std::string_view key, float defaultValue) {
    return ReadsAsEmpty() ? defaultValue : Store().GetFloat(key, defaultValue);
}
std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
    return ReadsAsEmpty() ? std::string(defaultValue) : Store().GetString(key, defaultValue);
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
    return !ReadsAsEmpty() && Store().HasKey(key);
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
