/*
 * Answers layer visibility from two linearly searched lists, and binds both as named fields of the
 * registered component.
 */
#include "engine/render/culling_mask.h"

#include <algorithm>

#include "engine/assets/layer_codec.h"

namespace engine {

bool CullingMask::Sees(int layer) const {
    auto listed = [layer](const std::vector<Layer>& list) {
        return std::find(list.begin(), list.end(), Layer(layer)) != list.end();
    };
    // Must come before the empty-list test: with layers empty and excludeLayers {2}, Sees(2) is
    // false and Sees(3) true.
    if (listed(excludeLayers)) return false;
    return layers.empty() || listed(layers);
}

void CullingMask::Bind(ClassBuilder<CullingMask>& c) {
    c.Field("layers", &CullingMask::layers).Field("excludeLayers", &CullingMask::excludeLayers);
}

}  // namespace engine

ENGINE_REGISTER(engine::CullingMask)
