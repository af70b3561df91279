/*
 * Throws particles from under the pointer in frames where a scratch layer's progress has changed.
 * Start finds the surface, notes its progress and can tint the particles; LateUpdate compares the
 * progress with the noted value and, with the button held, moves the particle system to the
 * pointer and emits.
 */
#include "game/scratch/RubFlecks.h"

#include <cstdint>

#include "engine/assets/field_codec.h"
#include "engine/camera/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/particles/particle_system.h"
#include "engine/scratch/scratch_surface.h"

namespace {

// The layer's colour as the eye sees it: its texels averaged by how much they show.
bool AverageColour(const engine::ScratchSurface& surface, engine::Color& out) {
    const auto& texture = surface.mask().display();
    if (!texture) return false;
    // A texel adds up to 255 * 255 = 65025, so 32-bit sums could overflow after about 66,000
    // texels, little more than a 256 by 256 picture.
    uint64_t r = 0, g = 0, b = 0, a = 0;
    for (const engine::Color32& c : texture->pixels()) {
        r += uint64_t(c.r) * c.a;
        g += uint64_t(c.g) * c.a;
        b += uint64_t(c.b) * c.a;
        a += c.a;
    }
    // A fully transparent layer has no visible colour, and its alpha sum would be a zero divisor.
    if (a == 0) return false;
    out = {float(r) / a / 255.0f, float(g) / a / 255.0f, float(b) / a / 255.0f, 1};
    return true;
}

}  // namespace

void RubFlecks::Start() {
    if (!surface) surface = gameObject().GetComponent<engine::ScratchSurface>();
    engine::ScratchSurface* s = surface.Get();
    engine::ParticleSystem* p = flecks.Get();
    if (!s || !p) return;
    lastProgress_ = s->progress();
    engine::Color dirt;
    if (tintFromDirt && AverageColour(*s, dirt)) {
        // A little lighter and darker than the average, as real flecks vary.
        p->main.startColor = engine::MinMaxColor(engine::Color::Lerp(dirt, {1, 1, 1, 1}, 0.2f),
                                                 engine::Color::Lerp(dirt, {0, 0, 0, 1}, 0.25f));
    }
}

void RubFlecks::LateUpdate() {
    engine::ScratchSurface* s = surface.Get();
    engine::ParticleSystem* p = flecks.Get();
    if (!s || !p) return;
    const float progress = s->progress();
    // A lastProgress_ still at -1 means Start noted no progress, so the first frame that has one
    // only records it.
    const bool cleaner = progress != lastProgress_ && lastProgress_ >= 0;
    // Stored before the early return, so progress made without the button held throws no flecks on
    // a later press.
    lastProgress_ = progress;
    if (!cleaner || !engine::Input::GetMouseButton(0)) return;
    engine::Camera* view = s->camera ? s->camera.Get() : engine::Camera::main();
    if (!view) return;
    engine::Vec3 spot = view->ScreenToWorldPoint(engine::Input::mousePosition());
    // Drops whatever depth the conversion gave, which puts the flecks in the z = 0 plane.
    spot.z = 0;
    p->transform().SetPosition(spot);
    p->Emit(flecksPerFrame);
}

void RubFlecks::Bind(engine::ClassBuilder<RubFlecks>& c) {
    c.Field("surface", &RubFlecks::surface)
        .Field("flecks", &RubFlecks::flecks)
        .Field("flecksPerFrame", &RubFlecks::flecksPerFrame)
        .Field("tintFromDirt", &RubFlecks::tintFromDirt);
}

ENGINE_REGISTER(RubFlecks)
