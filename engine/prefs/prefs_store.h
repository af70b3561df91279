#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

namespace prefs_detail {
struct Connection;
}

// The game's persistent key-value store: integers, floats and strings under case-sensitive
// keys, kept in one SQLite table. Every Set* is its own committed transaction in a WAL
// journal, so a process killed right after a write keeps it; Flush() additionally copies the
// journal into the main file and syncs it, for writes that must survive a power cut too.
//
// Nothing here throws or fails for the player: a damaged file is moved aside and replaced by
// an empty store, and any SQLite error becomes a log line naming the file. A store is used
// from the main thread only.
class PrefsStore {
  public:
    // Opens (or creates) the store in `file`, creating its parent folders. A file that is not
    // a usable preferences database is renamed to "<name>.corrupt-<UTC timestamp>" (with its
    // -wal and -shm files) and an empty store is started in its place. If no file can be used
    // at all, the store lives in memory for this run.
    static std::unique_ptr<PrefsStore> Open(const std::filesystem::path& file);
    static std::unique_ptr<PrefsStore> OpenInMemory();

    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    // A missing key, or a key stored with another type, reads as the default.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;

    // Writing a key replaces its value and its type.
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Copies the write-ahead journal into the main file and syncs it to the disk.
    void Flush();

    // The database file, or an empty path for a store kept in memory.
    const std::filesystem::path& File() const { return file_; }
    bool IsInMemory() const { return file_.empty(); }

  private:
    PrefsStore(std::unique_ptr<prefs_detail::Connection> connection, std::filesystem::path file);

    std::unique_ptr<prefs_detail::Connection> connection_;
    std::filesystem::path file_;
    std::string where_;  // the file (or "memory") for log lines
};

// The store the whole game uses, reached statically from any code. The app installs the
// store for the player's file at start; until then (and in tests that install nothing) an
// in-memory store is used, so reads and writes never crash.
class Prefs {
  public:
    // Installs `store` (not owned; must outlive its use). nullptr goes back to the fallback.
    static void Use(PrefsStore* store);
    static PrefsStore& Store();

    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    static void Flush();
};

}  // namespace engine
