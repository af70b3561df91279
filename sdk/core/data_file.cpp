/*
 * Finds a settings file in the data folder and cuts one section out of it. Nothing is cached: each
 * read parses the whole file again.
 */
#include "sdk/core/data_file.h"

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "sdk/core/json_fields.h"

namespace sdk {

std::filesystem::path DataFile(std::string_view name) {
    return engine::Application::persistentDataPath() / std::string(name);
}

std::optional<nlohmann::json> ReadDataFileSection(std::string_view name, std::string_view section) {
    const std::string file = DataFile(name).string();
    nlohmann::json document;
    std::string error;
    switch (ReadJsonFile(file, document, error)) {
        case FileRead::Missing:
            return std::nullopt;
        case FileRead::Broken:
            engine::Log::Error(file + ": " + error + "; sandbox defaults used");
            return std::nullopt;
        case FileRead::Ok:
            break;
    }
    // Valid JSON may still hold a list or a number at the top. find() on such a value gives end(),
    // so without this check the mistake would pass silently for a missing section.
    if (!document.is_object()) {
        engine::Log::Error(file + ": expected an object; sandbox defaults used");
        return std::nullopt;
    }
    auto it = document.find(section);
    if (it == document.end()) return std::nullopt;
    if (!it->is_object()) {
        engine::Log::Error(file + ": " + std::string(section) +
                           ": expected an object; sandbox defaults used");
        return std::nullopt;
    }
    // The section is copied out, since document is destroyed on return.
    return *it;
}

void LogProblems(const std::string& file, const std::vector<std::string>& problems) {
    for (const auto& problem : problems) engine::Log::Warning(file + ": " + problem);
}

}  // namespace sdk
