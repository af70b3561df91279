#pragma once

#include <string>

#include "engine/assets/registry.h"
#include "engine/assets/scene_event.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {
class AudioSource;
class GameObject;
class SpriteRenderer;
}  // namespace engine

// Brings one object in, or carries it away, by itself a moment after this component first
// becomes active, with the shared cover swing; for scenes where no chore drives the move.
// It runs once: switching the object off and on again does not repeat it.
class AutoRemovePlace : public engine::Component {
    ENGINE_COMPONENT(AutoRemovePlace, "AutoRemovePlace")

    // Taken from this object when the move starts; hidden until a placed object flies in.
    engine::Ref<engine::SpriteRenderer> spriteRenderer;
    engine::Ref<engine::GameObject> removeableObject;
    engine::Ref<engine::AudioSource> _audioSource;
    engine::AudioClipPtr itemExit;   // while the object travels to or from the side
    engine::AudioClipPtr itemPlace;  // while it wobbles in place
    bool autoPlace = false;          // true: place it; false: remove it
    float delay = 0.25f;             // game seconds before the move
    engine::SceneEvent onCompletion;
    std::string placingEvent;  // reported when the move starts; may be empty

    void Start() override;

  private:
    engine::Routine PlaceOrRemove();
};
