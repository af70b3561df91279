#pragma once

#include "engine/assets/registry.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class AudioSource;
}
class Tool;

// The sound of a tool at work (the hiss of a water gun, the drone of a blower): it runs,
// looped, for as long as the finger holds the tool on the game, and fades out when the finger
// lifts, instead of starting over at every touch. A finger back down before the fade ends
// picks the same sound up again.
class WorkingSound : public engine::Component {
    ENGINE_COMPONENT(WorkingSound, "WorkingSound")

    engine::Ref<engine::AudioSource> source;  // empty: the one on this object
    engine::Ref<Tool> tool;  // empty: the one on this object; a locked tool makes no sound
    float volume = 1;
    float fadeInSeconds = 0.05f;
    float fadeOutSeconds = 0.3f;

    void Awake() override;
    void Update() override;
    void OnDisable() override;

    // 0..1 of `volume`: where the fade is.
    float level() const { return level_; }
    // The finger holds the tool on the game.
    bool Working() const;

  private:
    float level_ = 0;
};
