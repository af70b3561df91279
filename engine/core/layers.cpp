/*
 * Translates between layer names and numbers by scanning one small table, which also supplies the
 * list of names for messages.
 */
#include "engine/core/layers.h"

#include <array>
#include <utility>

namespace engine {

namespace {
constexpr std::array<std::pair<std::string_view, int>, 5> kLayers{{
    {"Default", Layers::kDefault},
    {"Tools", Layers::kTools},
    {"Grass", Layers::kGrass},
    {"Magnified", Layers::kMagnified},
    {"Targets", Layers::kTargets},
}};
}  // namespace

std::optional<int> Layers::Index(std::string_view name) {
    // The match is exact, including case: "Grass" gives kGrass, "grass" gives none.
    for (const auto& [n, i] : kLayers)
        if (n == name) return i;
    return std::nullopt;
}

std::string Layers::Name(int layer) {
    for (const auto& [n, i] : kLayers)
        if (i == layer) return std::string(n);
    // A number outside the table becomes its digits, so 3 gives "3".
    return std::to_string(layer);
}

std::string Layers::Names() {
    std::string out;
    for (const auto& [n, i] : kLayers) {
        if (!out.empty()) out += ", ";
        out += n;
    }
    return out;
}

}  // namespace engine
