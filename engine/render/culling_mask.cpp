#include "engine/render/culling_mask.h"

#include <algorithm>

namespace engine {

bool CullingMask::Sees(int layer) const {
    if (std::find(excludeLayers.begin(), excludeLayers.end(), layer) != excludeLayers.end())
        return false;
    return layers.empty() || std::find(layers.begin(), layers.end(), layer) != layers.end();
}

void CullingMask::Bind(ClassBuilder<CullingMask>& c) {
    c.Field("layers", &CullingMask::layers).Field("excludeLayers", &CullingMask::excludeLayers);
}

}  // namespace engine

ENGINE_REGISTER(engine::CullingMask)
