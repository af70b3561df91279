// Reads and checks a recipe file. Every mistake is reported with the file and the JSON path of
// the offending value, e.g. "pop.json: /layers/1/envelope/decay: must be above 0, got -0.1".
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

#include "recipe.h"

namespace soundsynth {

class RecipeError : public std::runtime_error {
  public:
    RecipeError(const std::string& source, const std::string& json_path,
                const std::string& problem);
    const std::string& json_path() const { return json_path_; }

  private:
    std::string json_path_;
};

// `source` names the recipe in messages (normally its file path).
Recipe ParseRecipe(const std::string& json_text, const std::string& source);
Recipe LoadRecipe(const std::filesystem::path& file);

}  // namespace soundsynth
