#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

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
// an empty store, and any SQLite error becomes a log line naming the file. A file that is
// fine but cannot be written (read-only, an unwritable folder, a full disk) is read and kept:
// what the game writes then lives in memory, reads see it, one line says so, and the writes
// are saved as soon as the file takes them again (on a later write, RetryUnsaved() or
// Flush()). A store is used from the main thread only.
class PrefsStore {
  public:
    // Opens (or creates) the store in `file`, creating its parent folders. A file that is not
    // a preferences database or is damaged is renamed to "<name>.corrupt-<UTC timestamp>"
    // (with its -wal and -shm files) and an empty store is started in its place. A file that
    // cannot be opened for writing is read as it is, and written once it can be.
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

    // Saves what could not be written yet, then copies the write-ahead journal into the main
    // file and syncs it to the disk.
    void Flush();

    // Writes the file has not taken yet (a full disk, a read-only file), read back from memory.
    bool HasUnsaved() const { return !unsaved_.empty() || unsavedDeleteAll_; }
    // Tries to save them now (reopening the file if it could not be written); true when
    // nothing is left unsaved. Cheap to call often: a file that cannot be opened is tried at
    // most once a second.
    bool RetryUnsaved();

    // The database file, or an empty path for a store kept in memory.
    const std::filesystem::path& File() const { return file_; }
    bool IsInMemory() const { return file_.empty(); }

  private:
    // A value written but not saved yet; nullopt is a deleted key.
    struct Unsaved {
        int type;
        std::variant<int, double, std::string> value;
    };

    PrefsStore(std::unique_ptr<prefs_detail::Connection> connection, std::filesystem::path file,
               bool writable);
    const std::optional<Unsaved>* FindUnsaved(std::string_view key) const;
    void Write(std::string_view key, std::optional<Unsaved> value);
    void Keep(std::string_view key, std::optional<Unsaved> value, const std::string& why);
    // Into the file, in one transaction; on the last chance (Flush) even if a reopen was tried
    // a moment ago.
    bool SaveUnsaved(bool lastChance = false);
    bool Reopen(bool evenIfJustTried);  // tries to open the file for writing again
    void SayCannotWrite(const std::string& why);

    std::unique_ptr<prefs_detail::Connection> connection_;  // may be read-only, or null
    std::filesystem::path file_;
    std::string where_;  // the file (or "memory") for log lines
    bool writable_ = true;
    std::map<std::string, std::optional<Unsaved>, std::less<>> unsaved_;
    bool unsavedDeleteAll_ = false;  // every key before unsaved_ is gone
    bool saidCannotWrite_ = false;
    std::chrono::steady_clock::time_point nextReopen_{};
};

// The store the whole game uses, reached statically from any code. The app installs the
// store for the player's file at start; until then (and in tests that install nothing) an
// in-memory store is used, so reads and writes never crash.
class Prefs {
  public:
    // Installs `store` (not owned; must outlive its use). nullptr goes back to the fallback.
    static void Use(PrefsStore* store);
    // Installs the store `open` gives, called at the first use of the preferences: the app
    // opens the player's file on another thread while it starts, and whatever reads or writes
    // a preference first waits for that file, so nothing is read before it or written past it.
    //
    // When the player has no file yet (a first start), `fileIsNew` says so: until something
    // writes, reads answer as the empty store being made would (every key missing) without
    // waiting for the file to be created; the first write waits for it.
    static void UseOnceOpen(std::function<PrefsStore*()> open, bool fileIsNew = false);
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
