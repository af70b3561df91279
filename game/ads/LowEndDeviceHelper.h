#pragma once

#include "engine/assets/registry.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
class ScratchSurface;
}  // namespace engine

// Swaps a scene between its normal look and a lighter one for phones with little memory, and
// gives that lighter look's scratch surfaces a coarser brush.
class LowEndDeviceHelper : public engine::Component {
    ENGINE_COMPONENT(LowEndDeviceHelper, "LowEndDeviceHelper")

    engine::Ref<engine::GameObject> lowEndVariant;
    engine::Ref<engine::GameObject> normalVariant;
    engine::Ref<engine::ScratchSurface> firstScratchSurface;
    engine::Ref<engine::ScratchSurface> secondScratchSurface;
    float deviceMemory = 0;
    bool isLowEndDevice = false;
    bool isMemoryChecked = false;

    // Phones with at most this much memory get the lighter look.
    static constexpr int kLowEndMemoryMB = 4096;
    static constexpr float kLowEndBrushSize = 0.125f;

    void OnEnable() override;
};
