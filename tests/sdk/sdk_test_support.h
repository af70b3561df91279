/*
 * Shared helpers for the SDK tests: a thread-safe record of callbacks and a temporary folder that
 * takes the place of the app's data path. The folder swaps the path in when built and puts the old
 * one back when destroyed, so it must be created before the code that reads the path.
 */
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/application.h"

namespace sdk_testing {

// What callbacks saw, from whichever thread they ran on.
class EventLog {
  public:
    // Both lists grow under one lock, so entry i was added by thread i.
    void Add(std::string entry) {
        std::lock_guard lock(mutex_);
        entries_.push_back(std::move(entry));
        threads_.push_back(std::this_thread::get_id());
    }
    // Returns a copy, which stays valid while other threads keep adding.
    std::vector<std::string> Entries() const {
        std::lock_guard lock(mutex_);
        return entries_;
    }
    std::vector<std::thread::id> Threads() const {
        std::lock_guard lock(mutex_);
        return threads_;
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        entries_.clear();
        threads_.clear();
    }

  private:
    mutable std::mutex mutex_;
    std::vector<std::string> entries_;
    std::vector<std::thread::id> threads_;
};

// A throwaway data folder, installed as the persistent data path while it lives.
class TempDataFolder {
  public:
    TempDataFolder() {
        static int counter = 0;
        // Process id and counter keep folders apart between parallel test runs and within one.
        path_ = std::filesystem::temp_directory_path() /
                ("tidyvale-sdk-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // Clears what an earlier process with the same id may have left.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
        saved_ = engine::Application::persistentDataPath();
        engine::Application::SetPersistentDataPath(path_);
    }
    ~TempDataFolder() {
        engine::Application::SetPersistentDataPath(saved_);
        // With an error code a failed removal does not throw out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    // A copy would restore the path and delete the folder a second time.
    TempDataFolder(const TempDataFolder&) = delete;
    TempDataFolder& operator=(const TempDataFolder&) = delete;

    void Write(const std::string& name, const std::string& text) const {
        // The temporary stream closes at the end of the statement, so the text can be read once
        // this returns.
        std::ofstream(path_ / name, std::ios::binary | std::ios::trunc) << text;
    }
    std::filesystem::path File(const std::string& name) const { return path_ / name; }
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
    std::filesystem::path saved_;
};

}  // namespace sdk_testing
