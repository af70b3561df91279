/*
 * Plays a set of the game's animations on their targets, over and over: Replay starts them and
 * then schedules itself again after period seconds. Each target is optional, and an unset one is
 * skipped.
 */
#include "game/presentation/RecipeShowcase.h"

#include "engine/assets/field_codec.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "game/base/Extensions.h"

void RecipeShowcase::Start() {
    // Started here and not in Replay, so that loops do not pile up on the target with each round.
    if (engine::GameObject* loop = poppingLoop.Get()) Extensions::PoppingLoop(&loop->transform());
    Replay();
}

void RecipeShowcase::Replay() {
    if (engine::GameObject* o = popIn.Get()) {
        // The round before has animated this scale, so the starting value is set again.
        o->transform().SetLocalScale({0, 0, 0});
        Extensions::PopIn(&o->transform());
    }
    if (engine::GameObject* o = popOut.Get()) {
        o->transform().SetLocalScale({1, 1, 1});
        Extensions::PopOut(&o->transform());
    }
    if (engine::GameObject* o = unPopScale.Get()) Extensions::UnPopScale(&o->transform());
    if (engine::GameObject* o = placeOnPosition.Get()) Extensions::PlaceOnPosition(&o->transform());
    // With a period of 3 the fade out and the fade in take 0.75 seconds each, leaving half the
    // round at rest.
    if (engine::Image* image = fade.Get())
        Extensions::FadeOut(
            image, [this] { Extensions::FadeIn(fade.Get(), nullptr, period * 0.25f); },
            period * 0.25f);
    engine::Tweens::DelayedCall(this, period, [this] { Replay(); });
}

void RecipeShowcase::Bind(engine::ClassBuilder<RecipeShowcase>& c) {
    c.Field("popIn", &RecipeShowcase::popIn)
        .Field("popOut", &RecipeShowcase::popOut)
        .Field("poppingLoop", &RecipeShowcase::poppingLoop)
        .Field("unPopScale", &RecipeShowcase::unPopScale)
        .Field("placeOnPosition", &RecipeShowcase::placeOnPosition)
        .Field("fade", &RecipeShowcase::fade)
        .Field("period", &RecipeShowcase::period);
}

ENGINE_REGISTER(RecipeShowcase)
