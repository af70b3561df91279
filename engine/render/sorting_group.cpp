/*
 * Registers the component and ties its layer name and order to asset fields.
 */
#include "engine/render/sorting_group.h"

namespace engine {

void SortingGroup::Bind(ClassBuilder<SortingGroup>& c) {
    c.Field("sortingLayerName", &SortingGroup::sortingLayerName)
        .Field("sortingOrder", &SortingGroup::sortingOrder);
}

}  // namespace engine

ENGINE_REGISTER(engine::SortingGroup)
