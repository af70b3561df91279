#pragma once

#include "engine/assets/registry.h"
#include "engine/assets/scene_event.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/math/vec.h"
#include "game/flow/Task.h"
#include "game/items/ItemRemovalUtility.h"

namespace engine {
class GameObject;
}

namespace Quillmoth::Tidyvale::ModernHouseBath {

// The sink's old tap is swapped for a new one: a tap on it and it wobbles and flies out; the
// new tap flies in, then its cover, and the basin fills with water.
//
// Every swap remembers its own points when it starts (initPos, midPos and finalPos only keep
// the latest move's for whoever reads them), so a part that is still travelling settles on its
// own spot whatever moves start after it. The swap runs once: a second tap changes nothing,
// and the chore reports its end once.
class TapReplace : public Task {
    ENGINE_COMPONENT(TapReplace, "Quillmoth::Tidyvale::ModernHouseBath::TapReplace")

  public:
    static constexpr const char* kRemoveEvent = "L1_CarScreen_click";
    static constexpr float kNewTapDelay = 1.5f;  // real seconds from the tap to the new tap
    static constexpr float kWaterDelay = 1;      // from the cover's start to the water
    static constexpr float kWaterSeconds = 2;
    static constexpr float kEndDelay = 1;  // from the full basin to the end

    engine::SceneEvent onStageCompleted;
    engine::SceneEvent onStageStarted;
    engine::Ref<engine::GameObject> waterInTab;  // starts small; grows into the basin
    engine::Ref<engine::GameObject> newTab;
    engine::Ref<engine::GameObject> oldTab;
    engine::Ref<engine::GameObject> newCover;
    engine::Ref<engine::AudioSource> bumperSfx;
    engine::AudioClipPtr itemOut;   // a part travelling sideways
    engine::AudioClipPtr tapPlace;  // a part wobbling in its place
    engine::Ref<engine::GameObject> waterAudio;
    // Where the water's centre ends up, in the world, when the basin is full.
    engine::Vec3 waterFullPosition{0.1f, -1.035f, 0};
    engine::Vec3 initPos, midPos, finalPos;  // the latest move's rest, dip and side points
    bool playOnce = false;                   // the cover has been sent in

    void StartTask(Stage* stage) override;
    // The player tapped the old tap. Once; later calls are ignored.
    void SetUpNewTap();

    // Tap the old tap while it waits; wait while the parts move and the basin fills.
    PlayHint Hint() const override;

  private:
    enum class Phase { Idle, WaitingForTap, Swapping, Done };

    void RemoveCover(engine::GameObject* moveObj, const char* placingEvent,
                     engine::AudioClipPtr audioClip);
    void PlaceCover(engine::GameObject* moveObj, const char* placingEvent,
                    engine::AudioClipPtr audioClip);
    void Remember(const engine::GameObject* moveObj);
    void PartSettled();
    void DisplayWater();
    void Finish();

    Phase phase_ = Phase::Idle;
};

}  // namespace Quillmoth::Tidyvale::ModernHouseBath
