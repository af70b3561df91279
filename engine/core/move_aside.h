#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// Renames a damaged file and its SQLite journal files ("-wal", "-shm") to
// "<file>.corrupt-<UTC timestamp>[-n]", so a fresh file can take its place while the old one
// stays for whoever wants to look at what went wrong. Returns the new name of the main file,
// or nothing with the reason in `error`.
std::optional<std::filesystem::path> MoveFileAside(const std::filesystem::path& file,
                                                   std::string& error);

// Whether a path names anything, a dangling link included.
bool PathExists(const std::filesystem::path& file);

}  // namespace engine
