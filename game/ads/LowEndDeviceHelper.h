#pragma once

#include "engine/core/component.h"

namespace engine {
class GameObject;
class ScratchSurface;
}  // namespace engine

// Swaps a scene between its normal look and a lighter one for phones with little memory, and
// gives that lighter look's scratch surfaces a coarser brush.
class LowEndDeviceHelper : public engine::Component {
  public:
    engine::GameObject* lowEndVariant = nullptr;
    engine::GameObject* normalVariant = nullptr;
    engine::ScratchSurface* firstScratchSurface = nullptr;
    engine::ScratchSurface* secondScratchSurface = nullptr;
    float deviceMemory = 0;
    bool isLowEndDevice = false;
    bool isMemoryChecked = false;

    // Phones with at most this much memory get the lighter look.
    static constexpr int kLowEndMemoryMB = 4096;
    static constexpr float kLowEndBrushSize = 0.125f;

    void OnEnable() override;

    const char* TypeName() const override { return "LowEndDeviceHelper"; }
};
