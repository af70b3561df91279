/*
 * Defines the three paint jobs as data over one shared base. Each constructor hands its class's
 * static row of rules to PaintJob, and each Bind forwards to BindShared, so none of the classes
 * adds behaviour of its own here. To change how one job differs from the others, change its row;
 * to change what they have in common, change the base.
 */
#include "game/chores/PaintJobs.h"

#include "engine/assets/field_codec.h"
#include "engine/audio/audio_clip_codec.h"
#include "engine/audio/audio_source.h"
#include "engine/render/sprite_codec.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scratch/scratch_surface.h"

namespace Quillmoth::Tidyvale::ModernHouseLawn {
using Ending = PaintJobRules::Ending;

// The family at a glance: one row per job.
const PaintJobRules PaintJobWall::kRules{.kind = SpritesType::OuterWall,
                                         .tintsCan = false,
                                         .ending = Ending::NewspaperAndOffers,
                                         .newspaperToX = -35,
                                         .offersDelay = 1.25f,
                                         .reportsOwnCompletion = false,
                                         .finishAfterColour = 1.5f};
// The newspaper and timing fields are left out, so they take whatever default PaintJobRules gives
// them.
const PaintJobRules PaintJobFrontDoor::kRules{
    .kind = SpritesType::FrontDoor, .tintsCan = true, .ending = Ending::NewKnob};
// Against the wall's row, the last two fields change together: the wall has false with 1.5, this
// job true with 0.
const PaintJobRules PaintJobVehicle::kRules{.kind = SpritesType::carPaintColor,
                                            .tintsCan = true,
                                            .ending = Ending::NewspaperAndOffers,
                                            .newspaperToX = -15,
                                            .offersDelay = 1.0f,
                                            .reportsOwnCompletion = true,
                                            .finishAfterColour = 0};

// kRules is static, so it can be passed to the base before any member of this object exists.
PaintJobWall::PaintJobWall() : PaintJob(kRules) {}
// BindShared receives the builder of the concrete class. A field bound there reaches all three
// jobs, one bound here only the wall.
void PaintJobWall::Bind(engine::ClassBuilder<PaintJobWall>& c) {
    BindShared(c);
}

PaintJobFrontDoor::PaintJobFrontDoor() : PaintJob(kRules) {}
void PaintJobFrontDoor::Bind(engine::ClassBuilder<PaintJobFrontDoor>& c) {
    BindShared(c);
}

PaintJobVehicle::PaintJobVehicle() : PaintJob(kRules) {}
void PaintJobVehicle::Bind(engine::ClassBuilder<PaintJobVehicle>& c) {
    BindShared(c);
}
}  // namespace Quillmoth::Tidyvale::ModernHouseLawn

ENGINE_REGISTER(Quillmoth::Tidyvale::ModernHouseLawn::PaintJobWall)
ENGINE_REGISTER(Quillmoth::Tidyvale::ModernHouseLawn::PaintJobFrontDoor)
ENGINE_REGISTER(Quillmoth::Tidyvale::ModernHouseLawn::PaintJobVehicle)
