#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The object layers, by the names assets give them. Cameras draw or leave out layers
// (CullingMask); nothing else reads them. The numbers are kept in one place, here, so an asset
// can say "Grass" and code can say Layers::kGrass.
//
//   Default    the scene
//   Tools      what the finger holds; the overlay camera draws only this, the main camera never
//   Grass      in the lawn, drawn by the main camera like Default; a bug found under the
//              magnifying glass is moved here
//   Magnified  only seen through the magnifying glass: neither camera draws it
//   Targets    things a chore picks by tapping (the lizards a slipper is thrown at), drawn
//              like Default
struct Layers {
    static constexpr int kDefault = 0;
    static constexpr int kTools = 8;
    static constexpr int kGrass = 9;
    static constexpr int kMagnified = 10;
    static constexpr int kTargets = 11;

    // The layer of that name, or none for a name that is not a layer.
    static std::optional<int> Index(std::string_view name);
    // Its name, or the number itself for a layer without one.
    static std::string Name(int layer);
    // "Default, Tools, Grass, Magnified, Targets", for log lines.
    static std::string Names();
};

// A layer in an asset: its number (8) or its name ("Tools").
struct Layer {
    int index = Layers::kDefault;
    constexpr Layer() = default;
    constexpr Layer(int i) : index(i) {}  // NOLINT: a layer is its number
    constexpr operator int() const { return index; }
};

}  // namespace engine
