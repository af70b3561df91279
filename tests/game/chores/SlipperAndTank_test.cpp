// Swatting lizards with thrown slippers, and the commode's flush with its covers.
#include <gtest/gtest.h>

#include "engine/camera/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/device/device.h"
#include "engine/input/input.h"
#include "engine/physics/collider2d.h"
#include "game/chores/SlipperMove.h"
#include "game/chores/TankLiquid.h"
#include "game/flow/Stage.h"
#include "support/temp_assets.h"

namespace {

// One tick of simulated time, so a second of play takes about 60 ticks.
constexpr double kFrame = 1.0 / 60;

struct Room {
    engine::World world;
    engine::Camera* camera = nullptr;
    Stage* stage = nullptr;
    engine::GameObject* sparkles = nullptr;
    Room() {
        // The screen size is set through a static call, so it outlives a single test. Setting it
        // here for each room keeps Tap's world-to-screen conversion independent of what ran
        // before.
        engine::Screen::SetSize(1080, 1920);
        engine::GameObject* cam = world.CreateObject("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform().SetPosition({0, 0, -10});
        camera = cam->AddComponent<engine::Camera>();
        camera->orthographicSize = 8;
        engine::GameObject* s = world.CreateObject("Stage");
        stage = s->AddComponent<Stage>();
        stage->_mainCamera = camera;
        sparkles = world.CreateObject("Sparkles", &s->transform());
        // Starts hidden, so finding the sparkles active later proves that the chore's ending
        // turned them on.
        sparkles->SetActive(false);
        stage->_sparkles = sparkles;
    }
    void Run(double seconds) {
        for (double t = 0; t < seconds; t += kFrame) world.Tick(kFrame);
    }
    // Press and release fall in separate ticks, so the input system gets a frame with the pointer
    // down and one after it is up. Each tap therefore moves the simulation on by two frames, about
    // 0.033 s.
    void Tap(engine::Vec3 at) {
        engine::InputSystem& in = world.Service<engine::InputSystem>();
        const engine::Vec2 p = camera->WorldToScreenPoint(at).xy();
        in.Press(p);
        world.Tick(kFrame);
        in.Release(p);
        world.Tick(kFrame);
    }
};

// The ring is the lizard's first child, and the slipper test reads it back with GetChild(0), so
// anything parented before it would break that check.
engine::GameObject* Lizard(Room& room, engine::Vec3 at) {
    engine::GameObject* lizard = room.world.CreateObject("Lizard");
    lizard->SetLayer(engine::Layers::kTargets);
    lizard->transform().SetPosition(at);
    lizard->AddComponent<engine::BoxCollider2D>()->size = {1, 1};
    room.world.CreateObject("Ring", &lizard->transform());
    return lizard;
}

TEST(SlipperMove, EachTapOnALizardThrowsOneSlipperAndTheThirdHitEndsTheChoreOnce) {
    testing_support::TempAssets assets;
    assets.Write("templates/Slipper.json",
                 R"({"objects": [{"id": 1, "name": "Slipper", "components": [
                     {"type": "SpriteRenderer"}, {"type": "slipperAnimation"}]}]})");
    Room room;
    // Four lizards for a chore that expects three: the fourth must not end it again.
    std::vector<engine::GameObject*> lizards;
    // The boxes are 1 wide and stand 2 apart, so the one at -3 spans -3.5 to -2.5 and a tap on one
    // lizard cannot land on its neighbour.
    for (float x : {-3.f, -1.f, 1.f, 3.f}) lizards.push_back(Lizard(room, {x, 0, 0}));
    engine::GameObject* choreObject = room.world.CreateObject("Swat");
    auto* chore = choreObject->AddComponent<SlipperMove>();
    chore->slipper = "templates/Slipper";
    int completions = 0;
    chore->onStageCompleted.AddListener([&] { ++completions; });
    chore->StartTask(room.stage);

    room.Tap({0, 4, 0});  // beside every lizard: nothing is thrown
    EXPECT_EQ(chore->flying(), 0);
    room.Tap({-3, 0, 0});
    room.Tap({-3, 0, 0});  // the same lizard again: it is hit once
    EXPECT_EQ(chore->flying(), 1);
    // The ring goes out as soon as the tap is taken, while the slipper is still in the air.
    EXPECT_FALSE(lizards[0]->transform().GetChild(0)->gameObject().activeSelf());
    const auto hint = chore->Hint();
    EXPECT_EQ(hint.kind, Task::PlayHint::Kind::TapWorld);
    room.Tap({-1, 0, 0});
    EXPECT_EQ(chore->flying(), 2);  // several slippers fly at once
    room.Run(1.5);
    // The counter follows slippers that have landed: two hits are one short of the three that end
    // the chore, so no completion is reported yet.
    EXPECT_EQ(chore->_counter, 2);
    EXPECT_EQ(completions, 0);
    EXPECT_LT(lizards[0]->transform().position().y, -1) << "the hit lizard drops";
    room.Tap({1, 0, 0});
    room.Run(1.5);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(chore->isCompleted);
    EXPECT_TRUE(room.sparkles->activeSelf());
    room.Tap({3, 0, 0});
    room.Run(1.5);
    // The count still rises to 4 after the chore is over, so the ending has to be tied to the
    // third hit or guarded, not repeated for every count of three or more.
    EXPECT_EQ(chore->_counter, 4);
    EXPECT_EQ(completions, 1) << "a fourth lizard ended the chore again";
}

// The values fit 0.3 + 0.1 * distance, capped at 0.8. At 2.5 that gives 0.55, and at 10 the cap
// replaces 1.3.
TEST(SlipperMove, TheSlipperShrinksAsItClosesIn) {
    EXPECT_FLOAT_EQ(SlipperMove::FlightScale(10), 0.8f);
    EXPECT_FLOAT_EQ(SlipperMove::FlightScale(2.5f), 0.55f);
    EXPECT_FLOAT_EQ(SlipperMove::FlightScale(0), 0.3f);
}

TEST(TankLiquid, PoursDrainsAndFitsBothCoversOnlyOnceTheWaterHasGone) {
    Room room;
    auto make = [&](const char* name, bool active = true) {
        engine::GameObject* o = room.world.CreateObject(name);
        o->SetActive(active);
        return o;
    };
    engine::GameObject* choreObject = make("Flush");
    auto* tank = choreObject->AddComponent<TankLiquid>();
    engine::GameObject* container = make("Liquid Drain");
    container->transform().SetPosition({-3, 0, 0});
    engine::GameObject* a = make("A");
    a->transform().SetPosition({-1, 1, 0});
    engine::GameObject* b = make("B");
    b->transform().SetPosition({1, 1, 0});
    engine::GameObject* boiling = make("WaterBoiling");
    engine::GameObject* water = make("Water");
    engine::GameObject* whirl = make("Whirl", false);
    engine::GameObject* hint = make("Hint", false);
    engine::GameObject* lid = make("Lid", false);
    engine::GameObject* seat = make("Seat", false);
    tank->liquidDrain = container;
    tank->pointA = a;
    tank->pointB = b;
    tank->waterBoiling = boiling;
    tank->waterInTank = water;
    tank->dirt2 = whirl;
    tank->placeHandHolding = hint;
    tank->tankCover = lid;
    tank->commodeCover = seat;
    int finished = 0;
    tank->onFinished.AddListener([&] { ++finished; });
    tank->StartTask(room.stage);
    // The boiling water was created active, so this shows that starting the chore hides it until
    // the pouring begins.
    EXPECT_FALSE(boiling->activeSelf());

    // The terms add up to about 3.83 s. The runs below are built from the same terms, so a change
    // to the pour's timing has to be carried into them too.
    EXPECT_NEAR(tank->PourSeconds(), 1.0 / 3 + 0.5 + 1 + 1 + 0.5 + 0.5, 1e-5);
    room.Run(0.1 + 1.0 / 3 + 0.5 + 0.2);
    EXPECT_TRUE(boiling->activeSelf()) << "boils while it pours";
    tank->PlaceCovers();  // too early: the water is still there
    EXPECT_FALSE(lid->activeSelf());
    // Together with the 1.13 s already run this reaches about 4.03 s, 0.2 s past the end of the
    // pour. By then the container is back at its starting x of -3 while the covers are still
    // withheld.
    room.Run(tank->PourSeconds() - 1.0 / 3 - 0.5 - 0.1);
    EXPECT_FALSE(boiling->activeSelf());
    EXPECT_TRUE(whirl->activeSelf()) << "the whirl goes down the drain";
    EXPECT_NEAR(container->transform().position().x, -3, 1e-3);
    EXPECT_FALSE(hint->activeSelf());
    // The draining takes its own time after the pour. Once it is over the water rests at -2.5 and
    // the hand hint appears, which is when PlaceCovers starts to have an effect.
    room.Run(3.1);
    EXPECT_TRUE(tank->coversReady());
    EXPECT_TRUE(hint->activeSelf());
    EXPECT_NEAR(water->transform().localPosition().y, -2.5, 1e-3);
    EXPECT_EQ(tank->Hint().kind, Task::PlayHint::Kind::TapWorld);
    tank->PlaceCovers();
    tank->PlaceCovers();  // a second tap fits nothing more
    EXPECT_FALSE(hint->activeSelf());
    // These two runs bracket the ending, which comes between about 2.9 and 3.1 s after the covers
    // are placed.
    room.Run(2.9);
    EXPECT_EQ(finished, 0);
    room.Run(0.2);
    EXPECT_TRUE(lid->activeSelf() && seat->activeSelf());
    EXPECT_TRUE(room.sparkles->activeSelf());
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(tank->isCompleted);
}

}  // namespace
