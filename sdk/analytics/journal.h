#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace sdk {

// The names the analytics clients write under.
namespace journal_service {
inline constexpr std::string_view kFirebase = "firebase";
inline constexpr std::string_view kAppMetrica = "appmetrica";
inline constexpr std::string_view kGameAnalytics = "gameanalytics";
inline constexpr std::string_view kAdRevenue = "adrevenue";
}  // namespace journal_service

struct JournalEntry {
    int64_t id = 0;  // grows with every append
    std::string service;
    std::string name;
    std::string parameters;  // JSON text
    int64_t timeMs = 0;      // wall-clock milliseconds since 1970
};

// Where the analytics stand-ins send their events: one SQLite table in the data folder
// ("analytics.db"), in WAL mode, every append its own committed transaction, so a run killed at
// any moment keeps every event reported once the file is open. Appends may come from any thread
// at once.
class Journal {
  public:
    // Opens (or creates) the journal in `file`, creating its folders. A damaged journal or
    // another program's database is checked for before anything is written, moved aside and
    // replaced by a new journal. When the file cannot be used (read-only, a full disk), a line
    // naming it is logged and the journal lives in memory for this run.
    static std::shared_ptr<Journal> Open(const std::filesystem::path& file);
    // The same, on a thread of its own: creating a journal syncs the disk several times, which
    // the game's first frame does not wait for. Events appended before the file is open wait in
    // memory, in order and with the time they were reported, and are written as soon as it is.
    static std::shared_ptr<Journal> OpenInBackground(const std::filesystem::path& file);
    // The file is opened by the first Read, file() or OpenNow (tests), or when the journal goes.
    static std::shared_ptr<Journal> OpenLater(const std::filesystem::path& file);
    // <data folder>/analytics.db
    static std::shared_ptr<Journal> OpenInDataFolder();
    static std::shared_ptr<Journal> OpenInDataFolderInBackground();
    static std::shared_ptr<Journal> OpenInMemory();

    // Opens the file now, if nobody has yet, and writes the events waiting for it.
    void OpenNow();

    ~Journal();
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    // Records one event; `parameters` is JSON text. False when it could not be written; the
    // first such failure is logged, the rest are not until writes work again. Before the file
    // is open the event waits for it (true).
    bool Append(std::string_view service, std::string_view name, std::string_view parameters);

    // Every event in the order appended, or only those of one service (once the file is open).
    std::vector<JournalEntry> Read(std::optional<std::string_view> service = std::nullopt);

    // The database file, or empty for a journal in memory (once the file is open).
    const std::filesystem::path& file();

  private:
    struct Waiting {
        std::string service, name, parameters;
        int64_t timeMs;
    };

    explicit Journal(std::optional<std::filesystem::path> wanted);
    void Install(sqlite3* db, std::filesystem::path file);
    bool Prepare();
    bool Write(std::string_view service, std::string_view name, std::string_view parameters,
               int64_t timeMs);

    std::optional<std::filesystem::path> wanted_;  // the file asked for; none: memory
    std::once_flag openOnce_;
    std::thread opener_;
    std::mutex mutex_;
    bool open_ = false;
    std::vector<Waiting> waiting_;  // appended before the file was open
    sqlite3* db_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
    sqlite3_stmt* readAll_ = nullptr;
    sqlite3_stmt* readService_ = nullptr;
    std::filesystem::path file_;
    std::string where_;  // the file (or "memory") for log lines
    bool saidWriteFailure_ = false;
};

inline constexpr std::string_view kJournalFileName = "analytics.db";

}  // namespace sdk
