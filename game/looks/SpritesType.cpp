/*
 * Finds a value's declared name by search, or "unknown" if unlisted.
 */
#include "game/looks/SpritesType.h"

std::string_view SpritesTypeName(SpritesType type) {
    for (const auto& [name, value] : engine::EnumNames<SpritesType>::Get())
        if (value == type) return name;
    return "unknown";
}
