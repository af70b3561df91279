/*
 * Runs a single timed move of removeableObject, started from Start as a routine. The routine waits
 * for the delay, then hands the object, sounds and event name to the shared placing or removing
 * helper. The helper gets a callback that raises onCompletion.
 */
#include "game/items/AutoRemovePlace.h"

#include "engine/audio/audio_clip_codec.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/render/sprite_renderer.h"
#include "game/items/ItemRemovalUtility.h"

void AutoRemovePlace::Start() {
    StartRoutine(PlaceOrRemove());
}

engine::Routine AutoRemovePlace::PlaceOrRemove() {
    spriteRenderer = gameObject().GetComponent<engine::SpriteRenderer>();
    // When placing, the sprite stays hidden during the delay, so it isn't seen in place before it
    // flies in.
    if (autoPlace && spriteRenderer) spriteRenderer->SetEnabled(false);

    co_await engine::WaitForSeconds{delay};

    // Read again through the reference, as the renderer may have been destroyed during the wait.
    if (engine::SpriteRenderer* sprite = spriteRenderer.Get()) sprite->SetEnabled(true);
    // Holds a reference to this component, so if it is gone when the callback runs, onCompletion
    // is simply not raised.
    auto finished = [self = engine::Ref<AutoRemovePlace>(this)] {
        if (AutoRemovePlace* place = self.Get()) place->onCompletion.Invoke();
    };
    // itemExit always sounds while the object travels sideways, itemPlace while it wobbles.
    if (autoPlace)
        ItemRemovalUtility::PlaceCover(removeableObject.Get(), placingEvent, _audioSource.Get(),
                                       itemExit, itemPlace, finished);
    else
        ItemRemovalUtility::RemoveCover(removeableObject.Get(), placingEvent, _audioSource.Get(),
                                        itemPlace, itemExit, finished);
}

void AutoRemovePlace::Bind(engine::ClassBuilder<AutoRemovePlace>& c) {
    c.Field("spriteRenderer", &AutoRemovePlace::spriteRenderer)
        .Field("removeableObject", &AutoRemovePlace::removeableObject)
        .Field("_audioSource", &AutoRemovePlace::_audioSource)
        .Field("itemExit", &AutoRemovePlace::itemExit)
        .Field("itemPlace", &AutoRemovePlace::itemPlace)
        .Field("autoPlace", &AutoRemovePlace::autoPlace)
        .Field("delay", &AutoRemovePlace::delay)
        .Field("onCompletion", &AutoRemovePlace::onCompletion)
        .Field("placingEvent", &AutoRemovePlace::placingEvent);
}

ENGINE_REGISTER(AutoRemovePlace)
