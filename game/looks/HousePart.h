#pragma once

#include "engine/assets/registry.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/sprite_codec.h"

namespace engine {
class SpriteRenderer;
}

// One part of a level's area drawing (the gate, the fence, the fountain...), drawn as its own
// layer over the area's background. Until the stage that restores it is done the part shows
// the scene's sprite, its dirty state; from then on its plain restored look. A look the
// player chose, shown by an UpdatedSprites on the same object, wins over both, so the two
// never fight over the sprite whichever becomes active first.
//
// "Done" is read from the stored progress: the level being played is this part's level and
// its stored stage index has moved past `restoredByStage`. The stage that restores the part
// calls ShowRestored() itself when its last chore is finished.
class HousePart : public engine::Component {
    ENGINE_COMPONENT(HousePart, "HousePart")

    int level = 0;
    int restoredByStage = 0;
    // Decoded only for a stage that shows it: the one that restores the part and those after.
    engine::SpriteOnDemand restoredSprite;
    engine::Ref<engine::SpriteRenderer> spriteRenderer;  // none: the object's own

    void OnEnable() override;
    // The part is restored now: the chosen look if one is stored, else the plain one.
    void ShowRestored();

    bool StageDone() const;

    static void NotePreparations(const nlohmann::json& fields);

  private:
    bool ChosenLookShown();
    engine::SpriteRenderer* Renderer();
};
