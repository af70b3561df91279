#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// Where assets live. Names are relative, '/'-separated paths inside an asset root
// ("stages/L0_S01_Gate", "art/ui/button.png"); nothing outside the roots can be named.
class AssetPaths {
  public:
    // Built assets first (baked art, sounds, font), then the source tree (JSON).
    static void SetRoots(std::vector<std::filesystem::path> roots);
    static const std::vector<std::filesystem::path>& Roots();

    // Why a name may not be used, or empty when it is acceptable.
    static std::string CheckName(std::string_view name);
    // The file a name (plus extension, e.g. ".json") stands for, in the first root that has
    // it. Refused names are logged ("Refused resource name ...") and give nothing.
    // When given, refusal receives the reason a name was refused.
    static std::optional<std::filesystem::path> Resolve(std::string_view name,
                                                        std::string_view extension = "",
                                                        std::string* refusal = nullptr);
};

}  // namespace engine
