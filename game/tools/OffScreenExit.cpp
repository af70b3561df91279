#include "game/tools/OffScreenExit.h"

#include <algorithm>
#include <cmath>

#include "engine/camera/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/sprite_renderer.h"

namespace {
// Room left beyond the picture's own width, so no soft edge or spray is left showing.
constexpr float kMargin = 1.0f;

// Half the widest side of the tool's drawn picture, its children included.
float PictureReach(const engine::Transform& tool) {
    float reach = 0;
    const engine::Vec3 at = tool.position();
    auto measure = [&](const engine::Transform& t, auto&& self) -> void {
        if (auto* r = t.gameObject().GetComponent<engine::SpriteRenderer>()) {
            const auto b = r->bounds();
            reach = std::max({reach, std::abs(b.max.x - at.x), std::abs(b.min.x - at.x)});
        }
        for (int i = 0; i < t.childCount(); ++i) self(*t.GetChild(i), self);
    };
    measure(tool, measure);
    return reach;
}
}  // namespace

float OffScreenExitX(const engine::Transform& tool, const engine::Camera* camera,
                     float fallbackDistance) {
    const float x = tool.position().x;
    if (!camera) return x >= 0 ? x + fallbackDistance : x - fallbackDistance;
    const float centre = camera->transform().position().x;
    const float edge = camera->halfWidth() + PictureReach(tool) + kMargin;
    return x >= centre ? centre + edge : centre - edge;
}

engine::Vec3 OffScreenExitPoint(const engine::Transform& tool, const engine::Camera* camera) {
    engine::Vec3 p = tool.position();
    p.x = OffScreenExitX(tool, camera);
    return p;
}
