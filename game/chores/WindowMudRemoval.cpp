/*
 * Extends the shared scratch chore with a timed sequence that starts when the mud part is set: the
 * plastic sheet is removed, then the glass is placed, then the camera view advances. Each step is
 * scheduled from inside the one before, so their order is fixed by the nesting.
 */
#include "game/chores/WindowMudRemoval.h"

#include "engine/assets/field_codec.h"
#include "engine/audio/audio_clip_codec.h"
#include "engine/audio/audio_source.h"
#include "engine/tween/tweens.h"
#include "game/flow/Task.h"

namespace Quillmoth::Tidyvale::ModernHouseLawn {

using Rules = ScratchChoreRules;

// Only the spray rule is set here; the other rules keep the defaults of ScratchChoreRules.
const Rules WindowMudRemoval::kRules{.spray = Rules::Spray::WhileHeld};

WindowMudRemoval::WindowMudRemoval() : ScratchChore(kRules) {}

void WindowMudRemoval::SetMudPart(int partID) {
    // The shared handling runs first and at once; what follows is only scheduled and starts 1.5 s
    // later.
    ScratchChore::SetMudPart(partID);
    // Played out on game time, as the window's sequence is.
    engine::Tweens::DelayedCall(
        this, kSequenceWait,
        [this] {
            ItemRemovalUtility::Remove(ItemRemovalUtility::kSwapShape, plasticSheet.Get(), "",
                                       bumperSfx.Get(), removingSheet, itemOut);
            // Counted from the start of the sheet's removal, not from its end, so a longer sheet
            // move would overlap the glass instead of delaying it.
            engine::Tweens::DelayedCall(
                this, kSequenceWait,
                [this] {
                    // The move belongs to the glass; the chore may be gone when it ends.
                    const engine::Ref<WindowMudRemoval> self(this);
                    ItemRemovalUtility::Place(kGlassIn, windowGlass.Get(), "", bumperSfx.Get(),
                                              screenPlace, itemOut, [self] {
                                                  // The reference is looked up when the glass has
                                                  // settled; if the chore is gone by then, the camera
                                                  // step is skipped.
                                                  if (WindowMudRemoval* window = self.Get())
                                                      window->NextCameraView();
                                              });
                },
                /*unscaled=*/false);
        },
        /*unscaled=*/false);
}

void WindowMudRemoval::Bind(engine::ClassBuilder<WindowMudRemoval>& c) {
    BindShared(c, {.changeTask = false});
    c.Field("plasticSheet", &WindowMudRemoval::plasticSheet)
        .Field("windowGlass", &WindowMudRemoval::windowGlass)
        .Field("bumperSfx", &WindowMudRemoval::bumperSfx)
        .Field("itemOut", &WindowMudRemoval::itemOut)
        .Field("removingSheet", &WindowMudRemoval::removingSheet)
        .Field("screenPlace", &WindowMudRemoval::screenPlace);
}

}  // namespace Quillmoth::Tidyvale::ModernHouseLawn

ENGINE_REGISTER(Quillmoth::Tidyvale::ModernHouseLawn::WindowMudRemoval)
