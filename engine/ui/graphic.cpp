/*
 * Ties a graphic to its object's RectTransform and binds its fields and setters; Awake calls
 * RectTransformOf for its effect alone and drops the result.
 */
#include "engine/ui/graphic.h"

#include "engine/ui/rect_transform.h"

namespace engine {

void Graphic::Awake() {
    RectTransformOf(gameObject());
}

RectTransform& Graphic::rectTransform() {
    return RectTransformOf(gameObject());
}

void Graphic::Bind(ClassBuilder<Graphic>& c) {
    c.Field("color", &Graphic::color)
        .Field("raycastTarget", &Graphic::raycastTarget)
        .Method("alpha", &Graphic::SetAlpha)
        .Method("enabled", &Graphic::SetEnabled);
}

}  // namespace engine

ENGINE_REGISTER(engine::Graphic)
