#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace sdk {

// The sandbox settings of the ad networks and the consent service, in the data folder.
inline constexpr std::string_view kAdsSandboxFileName = "ads_sandbox.json";

// A file in the player's data folder (engine::Application::persistentDataPath()).
std::filesystem::path DataFile(std::string_view name);

// The object under `section` of the JSON file `name` in the data folder, for the sandbox
// settings of one service. Null when the file or the section is missing (the service keeps
// its defaults); a file that cannot be read or parsed, or a section that is not an object,
// gets an error line naming the file and also gives null.
std::optional<nlohmann::json> ReadDataFileSection(std::string_view name, std::string_view section);

// Logs one warning per problem, each naming the file.
void LogProblems(const std::string& file, const std::vector<std::string>& problems);

}  // namespace sdk
