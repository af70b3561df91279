/*
 * Gives a test its own asset folder by replacing the engine's asset roots and restoring them at
 * the end. The resource cache is cleared at both switches, so nothing loaded under one set of
 * roots is served under the other.
 */
#pragma once

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/asset_paths.h"
#include "engine/assets/resources.h"

namespace testing_support {

// A throwaway asset folder used as the only asset root while it lives.
class TempAssets {
  public:
    TempAssets() {
        static int counter = 0;
        root_ = std::filesystem::temp_directory_path() /
                ("tidyvale-assets-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(root_);
        // Saved before the switch, since the destructor puts these roots back.
        saved_ = engine::AssetPaths::Roots();
        engine::AssetPaths::SetRoots({root_});
        engine::Resources::ClearCache();
    }
    ~TempAssets() {
        engine::AssetPaths::SetRoots(saved_);
        engine::Resources::ClearCache();
        std::error_code ec;
        // The error code keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(root_, ec);
    }
    TempAssets(const TempAssets&) = delete;
    TempAssets& operator=(const TempAssets&) = delete;

    void Write(const std::string& relative, const std::string& text) const {
        auto path = root_ / relative;
        // Lets a test name a nested path such as "a/b.txt" without making "a" first.
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }
    const std::filesystem::path& root() const { return root_; }

  private:
    std::filesystem::path root_;
    std::vector<std::filesystem::path> saved_;
};

}  // namespace testing_support
