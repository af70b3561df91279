#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

// Curves that map a tween's linear progress 0..1 to eased progress. `Unset` means "the
// game-wide default ease" (Tweens::SetDefaultEase) and is resolved when a tween is made.
enum class Ease : uint8_t {
    Unset,
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
};

// Eased progress for linear progress t in 0..1. Back and Elastic curves leave 0..1 on the way
// (InBack dips below 0 first, OutBack overshoots 1 before settling); every curve maps 0 to 0
// and 1 to 1. `Unset` evaluates as Linear; resolve it to the default before calling.
float EvaluateEase(Ease ease, float t);

// Names as written in assets and code ("OutBack", "InOutSine"...). Lookup is exact.
std::string_view EaseName(Ease ease);
std::optional<Ease> EaseFromName(std::string_view name);

}  // namespace engine
