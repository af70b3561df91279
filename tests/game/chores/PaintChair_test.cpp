// The seat buffed clean and its new cushion.
#include "game/chores/PaintChair.h"

#include "engine/camera/camera.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scratch/scratch_surface.h"
#include "game/flow/Stage.h"
#include "game/scratch/ScratchController.h"
#include "game/tools/Tool.h"
#include "tests/game/items/items_fixture.h"

namespace {

using Quillmoth::Gearloft::BusLevel::PaintChair;

// Plays the chair chore through a real stage: LoadStage starts it, the polishing tool slides in
// from the left, and a finger on the seat moves the tool and shows its particles. Reporting the
// seat as clean then sends the tool away, fits the cushion, shows the sparkles and ends the chore.
// SetUp wires the shared world, and the tests must let simulated time pass with Run between steps,
// because the moves and the ending take time.
class PaintChairTest : public items_testing::ItemsTest {
  protected:
    void SetUp() override {
        ItemsTest::SetUp();
        stage = MakeStage();
        engine::GameObject* seat = world.CreateObject("WornSeat");
        surface = seat->AddComponent<engine::ScratchSurface>();
        surface->SetSurfaceSprite(engine::Sprite::Create(
            std::make_shared<engine::Texture>(32, 32, engine::Color32{90, 60, 50, 255}),
            {0.5f, 0.5f}, 16));
        seat->AddComponent<ScratchController>()->surface = surface;

        engine::GameObject* object = world.CreateObject("Chair");
        object->SetActive(false);
        chore = object->AddComponent<PaintChair>();
        engine::GameObject* buffer = world.CreateObject("Buffer", &object->transform());
        // Both slides are measured from this resting place: the tool arrives at x 2 and later
        // leaves to 2 - 20 = -18.
        buffer->transform().SetLocalPosition({2, 0, 0});
        buffer->SetActive(false);
        chore->buffMachine = buffer->AddComponent<Tool>();
        chore->buffParticles = world.CreateObject("Polish", &buffer->transform());
        chore->buffParticles->SetActive(false);
        chore->newCushion = world.CreateObject("Cushion");
        chore->newCushion->transform().SetLocalPosition({0, 1, 0});
        chore->newCushion->SetActive(false);
        chore->bumperSfx = MakeSpeaker();
        chore->itemOut = itemOut;
        chore->cushionPlace = itemIn;
        chore->scratchSurfaces = {surface};
        chore->onStageCompleted.AddListener([this] { ++completed; });
        stage->_tasks = {chore};
    }
    engine::Vec3 BufferAt() const { return chore->buffMachine->transform().localPosition(); }

    Stage* stage = nullptr;
    engine::ScratchSurface* surface = nullptr;
    PaintChair* chore = nullptr;
    int completed = 0;
};

// Checks the slide at both ends, far left after one frame and at rest 0.3 s later, before any
// press is made.
TEST_F(PaintChairTest, TheBufferComesFromTheLeftAndPolishesOnlyWhileTheFingerIsDown) {
    stage->LoadStage(nullptr);
    Run(kFrame);
    EXPECT_LT(BufferAt().x, -15);
    Run(0.3);
    EXPECT_NEAR(BufferAt().x, 2, 1e-3);
    ASSERT_TRUE(chore->isStarted);
    EXPECT_FALSE(chore->buffMachine->CheckDisableMove());

    engine::InputSystem& in = world.Service<engine::InputSystem>();
    // The worn seat is 32 pixels at 16 per unit, so it reaches 1 unit either side of the origin
    // and this point lies on it.
    const engine::Vec2 at = mainCamera->WorldToScreenPoint({0.5f, 0.5f, 0}).xy();
    in.Press(at);
    Run(kFrame);
    EXPECT_TRUE(chore->buffParticles->activeSelf());
    EXPECT_NEAR(chore->buffMachine->transform().position().x, 0.5f, 0.05f);
    in.Release(at);
    Run(kFrame);
    EXPECT_FALSE(chore->buffParticles->activeSelf());
}

TEST_F(PaintChairTest, TheCushionIsFittedOnceHoweverOftenTheSeatIsReportedClean) {
    stage->LoadStage(nullptr);
    Run(0.4);
    chore->SetMudPart(0);
    // The repeat comes in the same frame, before the first report has played out, so a second
    // ending would overlap the first.
    chore->SetMudPart(0);
    EXPECT_FALSE(surface->gameObject().activeSelf());
    Run(0.3);
    EXPECT_NEAR(BufferAt().x, -18, 1e-3) << "the buffer leaves to the left";
    Run(0.75);
    EXPECT_TRUE(chore->newCushion->activeSelf());
    EXPECT_FALSE(chore->buffMachine->gameObject().activeSelf());
    Run(1.0);
    EXPECT_NEAR(chore->newCushion->transform().localPosition().y, 1, 1e-3);
    EXPECT_TRUE(sparkles->activeSelf());
    // Counted from the clean report, the cushion is showing by 1.05 s, is in place by 2.05 s and
    // the chore has ended by 3.15 s.
    Run(1.1);
    EXPECT_EQ(completed, 1);
    Run(2);
    EXPECT_EQ(completed, 1);
}

}  // namespace
