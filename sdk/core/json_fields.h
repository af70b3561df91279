#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace sdk {

// Reads typed fields of one JSON object from a settings file. A field of the wrong type keeps
// its default and adds a problem naming its path ("max.fill: expected a number"), so the
// caller can log one line per mistake with the file's name and carry on.
class JsonFields {
  public:
    JsonFields(const nlohmann::json& object, std::string path, std::vector<std::string>& problems);

    bool Has(std::string_view key) const;
    std::string String(std::string_view key, std::string fallback = {});
    double Number(std::string_view key, double fallback);
    int64_t Integer(std::string_view key, int64_t fallback);
    // The same within [min, max]; a value outside keeps the fallback with a problem naming the
    // range, so a stray digit cannot overflow the arithmetic that uses it.
    int64_t Integer(std::string_view key, int64_t fallback, int64_t min, int64_t max);
    double Number(std::string_view key, double fallback, double min, double max);
    bool Bool(std::string_view key, bool fallback);
    std::vector<std::string> Strings(std::string_view key);
    // The object under key, or null (with a problem when present but not an object).
    const nlohmann::json* Object(std::string_view key);
    const nlohmann::json* Array(std::string_view key);
    // The raw value under key, or null.
    const nlohmann::json* Raw(std::string_view key) const;

    // Adds a problem for every key not in `known`: a misspelt setting is reported, not lost.
    void RejectUnknown(std::initializer_list<std::string_view> known);

    std::string PathOf(std::string_view key) const;
    void Problem(std::string_view key, std::string_view what);

  private:
    const nlohmann::json* object_;
    std::string path_;
    std::vector<std::string>& problems_;
};

// How reading a JSON file went.
enum class FileRead { Ok, Missing, Broken };

// Reads `file` as JSON (comments allowed). A missing file gives Missing; one that cannot be
// read or parsed gives Broken with `error` saying why.
FileRead ReadJsonFile(const std::string& file, nlohmann::json& out, std::string& error);

}  // namespace sdk
