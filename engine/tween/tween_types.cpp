/*
 * Turns loop types and rotation modes into names and back by their position in two tables, and
 * turns tween names into small numbers so that tags compare as integers.
 */
#include "engine/tween/tween_types.h"

#include <array>
#include <string>
#include <unordered_map>

namespace engine {
namespace {

// Both tables follow the order of their enums, because the lookups cast between index and
// enumerator: Yoyo is 1, so it must stay second.
constexpr std::array<std::string_view, 3> kLoopNames = {"Restart", "Yoyo", "Incremental"};
constexpr std::array<std::string_view, 4> kRotateNames = {"Fast", "FastBeyond360", "WorldAxisAdd",
                                                          "LocalAxisAdd"};

// Lets find() take a string_view directly, so looking up a known name builds no std::string.
struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// Tween ids are made on the main thread only, like the tweens they tag.
std::unordered_map<std::string, int64_t, NameHash, std::equal_to<>>& Names() {
    static std::unordered_map<std::string, int64_t, NameHash, std::equal_to<>> names;
    return names;
}

}  // namespace

std::string_view LoopTypeName(LoopType type) {
    return kLoopNames[static_cast<size_t>(type)];
}

std::optional<LoopType> LoopTypeFromName(std::string_view name) {
    for (size_t i = 0; i < kLoopNames.size(); ++i)
        if (kLoopNames[i] == name) return static_cast<LoopType>(i);
    return std::nullopt;
}

std::string_view RotateModeName(RotateMode mode) {
    return kRotateNames[static_cast<size_t>(mode)];
}

std::optional<RotateMode> RotateModeFromName(std::string_view name) {
    for (size_t i = 0; i < kRotateNames.size(); ++i)
        if (kRotateNames[i] == name) return static_cast<RotateMode>(i);
    return std::nullopt;
}

TweenId::TweenId(std::string_view name) : kind_(Kind::Name) {
    auto& names = Names();
    auto it = names.find(name);
    // The size before insertion becomes the number: the first name gets 0, the second 1. Entries
    // are never erased, so numbers stay unique.
    if (it == names.end())
        it = names.emplace(std::string(name), static_cast<int64_t>(names.size())).first;
    value_ = it->second;
}

}  // namespace engine
