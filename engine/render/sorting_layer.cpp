/*
 * Turns layer names into drawing positions by searching one fixed list.
 */
#include "engine/render/sorting_layer.h"

#include <set>

#include "engine/core/log.h"

namespace engine {

const std::vector<std::string>& SortingLayer::Names() {
    // Positions count from 0, so "Default" is 1; DrawIndexOf needs that name here, or its fallback
    // would itself give -1.
    static const std::vector<std::string> names{"Background", "Default", "TopSharpen", "Picked"};
    return names;
}

int SortingLayer::IndexOf(std::string_view name) {
    const auto& names = Names();
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<int>(i);
    return -1;
}

int SortingLayer::DrawIndexOf(std::string_view name) {
    const int index = IndexOf(name);
    if (index >= 0) return index;
    static std::set<std::string, std::less<>> reported;
    // emplace reports true only on a name's first insertion, which keeps repeated lookups from
    // repeating the warning.
    if (reported.emplace(name).second)
        Log::Warning("Unknown sorting layer '" + std::string(name) + "', drawn as Default");
    return IndexOf("Default");
}

}  // namespace engine
