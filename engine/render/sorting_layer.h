#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The project's sorting layers, back to front: "Background", "Default", "TopSharpen" (parts
// in flight above the scenery), "Picked" (what the finger holds). Renderers name their layer;
// the index decides the drawing order before the order in layer does.
class SortingLayer {
  public:
    static const std::vector<std::string>& Names();
    // The layer's place back to front, or -1 for a name that is not a layer.
    static int IndexOf(std::string_view name);
    // Like IndexOf, but an unknown name draws as "Default" and is logged once per name.
    static int DrawIndexOf(std::string_view name);
};

}  // namespace engine
