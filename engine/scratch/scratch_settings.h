#pragma once

#include "engine/assets/field_codec.h"

namespace engine {

// Erase: the dirt starts whole and the finger wipes it off. Restore: the picture starts
// invisible and the finger paints it in (paint jobs).
enum class ScratchMode { Erase = 0, Restore = 1 };

// How finely a surface tracks the finger. The working texture is 1/value of the surface
// sprite's size on each side: Full keeps every texel, Low (for phones with little memory)
// keeps one in four each way, a sixteenth of the texels to touch and upload.
enum class ScratchQuality { Full = 1, High = 2, Medium = 3, Low = 4 };

inline int QualityDivisor(ScratchQuality quality) {
    const int value = static_cast<int>(quality);
    return value < 1 ? 1 : value;
}

}  // namespace engine

ENGINE_ENUM_NAMES(engine::ScratchMode, {"Erase", engine::ScratchMode::Erase},
                  {"Restore", engine::ScratchMode::Restore})
ENGINE_ENUM_NAMES(engine::ScratchQuality, {"Full", engine::ScratchQuality::Full},
                  {"High", engine::ScratchQuality::High},
                  {"Medium", engine::ScratchQuality::Medium}, {"Low", engine::ScratchQuality::Low})

namespace engine {

// "Low" and so on, as assets and log lines spell it.
inline const char* QualityName(ScratchQuality quality) {
    for (const auto& [name, value] : EnumNames<ScratchQuality>::Get())
        if (value == quality) return name;
    return "Unknown";
}

}  // namespace engine
