// The paint jobs member by member: which colour they choose and remember, how the coat is
// sprayed, and how each ends (newspaper and offers, or the new knob).
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/camera/camera.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scratch/scratch_surface.h"
#include "engine/ui/button.h"
#include "game/base/PlayerPrefsManager.h"
#include "game/chores/PaintJobs.h"
#include "game/flow/CameraView.h"
#include "game/flow/Stage.h"
#include "game/looks/UpdatedSprites.h"
#include "game/scratch/ScratchController.h"
#include "game/tools/Tool.h"
#include "tests/game/rewards/rewards_rig.h"

namespace {

using namespace Quillmoth::Tidyvale::ModernHouseLawn;

// Builds a small painting scene and plays the wall, front door and vehicle jobs in it from the
// can's arrival to the stage's next task. Make wires one job into the rig, StartAndArrive loads
// the stage and waits for the can, and then a test picks a colour, sprays with the finger or calls
// PaintJobComplete directly. The outcome is read from the sprites on the scene's renderers, the
// colour kept in UpdatedSprites, the events sent and the completion count. Make has to come first,
// since the other helpers use the pointers it fills.
engine::SpritePtr Solid(uint8_t shade) {
    return engine::Sprite::Create(
        std::make_shared<engine::Texture>(32, 32, engine::Color32{shade, 40, 40, 255}),
        {0.5f, 0.5f}, 16);
}

// A close-up of one part to paint, with the real HUD for the offers: four colours, three
// offers, a can with a Tool under the overlay camera, a newspaper, and a plain next task.
class PaintRig : public rewards_test::RewardsRig {
  protected:
    // The job is returned as its own type and also kept in paint as a PaintJob, so tests can share
    // code across the jobs. Call it once per test: the lists are appended to, so a second call
    // would leave eight entries where indices are expected to run from 0 to 3.
    template <typename Job>
    Job* Make() {
        engine::GameObject* mainObject = world.CreateObject("Main Camera");
        mainObject->SetTag("MainCamera");
        mainObject->transform().SetPosition({0, 0, -10});
        main = mainObject->AddComponent<engine::Camera>();
        main->orthographicSize = 5;
        world.CreateObject("Overlay", &mainObject->transform())->AddComponent<engine::Camera>();
        stage = world.CreateObject("Stage")->AddComponent<Stage>();
        stage->_mainCamera = main;
        sparkles = world.CreateObject("Sparkles");
        sparkles->SetActive(false);
        stage->_sparkles = sparkles;

        // Sprites are compared by pointer, so a separate object for each list and index shows
        // exactly which entry a job picked.
        for (int i = 0; i < 4; ++i) {
            colours.push_back(Solid(uint8_t(50 * i + 10)));
            cans.push_back(Solid(uint8_t(50 * i + 20)));
            swatches.push_back(Solid(uint8_t(50 * i + 30)));
        }
        body = world.CreateObject("Body")->AddComponent<engine::SpriteRenderer>();
        // A sprite outside the colour list, so finding colours[0] on the body later proves that
        // the job put it there.
        body->sprite = Solid(200);
        engine::GameObject* coatObject = world.CreateObject("Coat");
        coatObject->SetActive(false);  // the controller hears the coat from its activation
        coat = coatObject->AddComponent<engine::ScratchSurface>();
        // In this mode the finger brings the coat on instead of wiping it off, so progress rises
        // as the part is sprayed.
        coat->SetMode(engine::ScratchMode::Restore);
        coat->SetSurfaceSprite(Solid(1));
        coat->SetBrushSize(1.0f);
        controller = coatObject->AddComponent<ScratchController>();
        controller->surface = coat;
        controller->isPercentage = true;
        controller->otherSprite = body;
        coatObject->SetActive(true);
        paper = world.CreateObject("Newspaper")->AddComponent<engine::ScratchSurface>();
        paper->SetSurfaceSprite(Solid(2));
        paper->gameObject().SetActive(false);

        engine::GameObject* jobObject = world.CreateObject("PaintJob");
        jobObject->SetActive(false);
        Job* job = jobObject->AddComponent<Job>();
        paint = job;
        engine::GameObject* can = world.CreateObject("Can", &jobObject->transform());
        // Well to the right of the part, so a can found at x 0 after the start must have travelled
        // there.
        can->transform().SetPosition({12, -1, 0});
        can->SetActive(false);
        can->AddComponent<Tool>();
        canBody = world.CreateObject("CanBody", &can->transform())
                      ->AddComponent<engine::SpriteRenderer>();
        sound = can->AddComponent<engine::AudioSource>();
        for (int i = 0; i < 4; ++i) {
            engine::GameObject* spray = world.CreateObject("Spray", &can->transform());
            spray->SetActive(false);
            sprays.push_back(spray);
            job->sprayColors.push_back(spray);
        }
        job->paintCannon = can;
        job->paintAudioSource = sound;
        job->carBody = body;
        job->sprayBody = canBody;
        job->carBodySprites = colours;
        job->sprayBodySprites = cans;
        // Three swatches serve four colours because the can arrives with colour 0. The offers
        // stand for the later ones, so offer 2 gives colour 3.
        job->sprayUISprites = {swatches[0], swatches[1], swatches[2]};
        job->_colors.resize(3);
        job->_scratchController = coat;
        job->scratchSurfaces = {coat};
        job->_newsPaperScratchSurface = paper;
        job->paintNewsPaper = world.CreateObject("NewspaperPicture");
        // The order matters, as the job takes these by position: offers shown, offer tapped,
        // reward granted, offers skipped.
        job->rewStrings = {"L1_Paint_Show", "L1_Paint_Click", "L1_Paint_Grant", "L1_Paint_Skip"};
        job->newDoorKnob = world.CreateObject("Knob");
        job->newDoorKnob->transform().SetLocalPosition({1, 0.5f, 0});
        job->newDoorKnob->SetActive(false);
        job->onStageCompleted.AddListener([this] { ++completed; });
        engine::GameObject* nextObject = world.CreateObject("Next");
        nextObject->SetActive(false);
        // The job is followed by a plain task, so the stage has somewhere to go when the job
        // completes.
        stage->_tasks = {job, nextObject->AddComponent<Task>()};
        Frame();
        return job;
    }
    void Start() { stage->LoadStage(nullptr); }
    // Started, and the can has arrived with colour 0.
    void StartAndArrive() {
        Start();
        Run(1.1);
        ASSERT_TRUE(paint->isReady);
    }
    // Paints the whole coat with a held finger.
    void SprayAll() {
        engine::InputSystem& in = world.Service<engine::InputSystem>();
        auto at = [this](float x, float y) { return main->WorldToScreenPoint({x, y, 0}).xy(); };
        in.Press(at(-1.2f, 1.2f));
        Frame();
        // The coat spans 1 unit either side of the origin (32 pixels at 16 per unit), so strokes
        // from -1.2 to 1.2 run past both edges. A frame after each move lets the input be read at
        // both ends of a row; without it the finger would seem to jump straight to the later
        // point.
        for (float y = 1.2f; y >= -1.2f; y -= 0.4f) {
            in.Move(at(-1.2f, y));
            Frame();
            in.Move(at(1.2f, y));
            Frame();
        }
        in.Release(at(1.2f, -1.2f));
        Frame();
    }

    engine::Camera* main = nullptr;
    Stage* stage = nullptr;
    engine::GameObject* sparkles = nullptr;
    engine::SpriteRenderer* body = nullptr;
    engine::ScratchSurface* coat = nullptr;
    ScratchController* controller = nullptr;
    engine::ScratchSurface* paper = nullptr;
    engine::SpriteRenderer* canBody = nullptr;
    engine::AudioSource* sound = nullptr;
    PaintJob* paint = nullptr;
    std::vector<engine::SpritePtr> colours, cans, swatches;
    std::vector<engine::GameObject*> sprays;
    int completed = 0;
};

// Showing colour 0 on the body at the start must not touch the stored choice. Here the store holds
// 2 before the job starts and must still hold 2 after the can arrives and after a first touch of
// spray.
TEST_F(PaintRig, StartingRemembersNothingAndAReplayKeepsTheColourThePartHad) {
    // The wall was given colour 2 on an earlier play.
    UpdatedSprites::UpdateAsset(SpritesType::OuterWall, 0, 2);
    Make<PaintJobWall>();
    StartAndArrive();
    EXPECT_EQ(body->sprite, colours[0]);
    EXPECT_NEAR(paint->paintCannon->transform().position().x, 0, 1e-3);
    EXPECT_TRUE(paper->gameObject().activeSelf());
    EXPECT_EQ(UpdatedSprites::StoredAsset(SpritesType::OuterWall, 0), 2)
        << "the chosen colour was wiped before any paint was on";

    // Half a coat, then the player leaves: the wall keeps colour 2.
    world.Service<engine::InputSystem>().Press(main->WorldToScreenPoint({0, 0, 0}).xy());
    Frame();
    EXPECT_EQ(UpdatedSprites::StoredAsset(SpritesType::OuterWall, 0), 2);
}

TEST_F(PaintRig, TheCanStopsInTheMiddleOfTheJobsFraming) {
    Make<PaintJobWall>();
    auto* view = world.CreateObject("WallView", &paint->transform())->AddComponent<CameraView>();
    // The two framings differ by 1 in x so that the can's resting place tells which was used. The
    // expected 30 is the mobile one; with no view at all the can stops at 0.
    view->cameraMobilePosition = {30, 0.5f, -10};
    view->cameraTabletPosition = {31, 0.5f, -10};
    paint->_cameraViews = {view};
    StartAndArrive();
    EXPECT_NEAR(paint->paintCannon->transform().position().x, 30, 1e-3)
        << "a close-up away from the overview keeps the can in sight";
}

// Choosing a swatch changes the can but stores nothing; the store is written when the job
// completes. Level 1 also checks that the level number selects the slot.
TEST_F(PaintRig, TheColourSprayedIsRememberedWhenTheCoatIsOn) {
    Make<PaintJobFrontDoor>();
    paint->levelId = 1;
    StartAndArrive();
    paint->SelectColor(2);  // a swatch
    Run(0.8);
    EXPECT_EQ(canBody->sprite, cans[2]);
    EXPECT_FALSE(UpdatedSprites::StoredAsset(SpritesType::FrontDoor, 1).has_value());
    paint->PaintJobComplete();
    EXPECT_EQ(UpdatedSprites::StoredAsset(SpritesType::FrontDoor, 1), 2);
}

// One call to SelectColor: the colour asked for, the lengths the spray and can lists are cut to
// beforehand, and whether the choice should be taken.
struct ColourCase {
    const char* what;
    bool wall;
    int id;
    size_t sprays, cans;
    bool chosen;
};

class ColourChoice : public PaintRig, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(ColourChoice, AColourIsChosenOnlyWhenEveryListItIsLookedUpInHoldsIt) {
    const ColourCase& c = GetParam();
    if (c.wall)
        Make<PaintJobWall>();
    else
        Make<PaintJobVehicle>();
    StartAndArrive();
    // The lists are cut after the can has arrived, so colour 0 was set up from full lists and is
    // what a refused choice must leave in place. With 3 sprays the valid indices are 0 to 2, so
    // asking for 3 is refused.
    paint->sprayColors.resize(c.sprays);
    paint->sprayBodySprites.resize(c.cans);
    engine::LogCapture log;
    paint->SelectColor(c.id);
    Run(0.8);
    EXPECT_EQ(paint->chosenColour(), c.chosen ? c.id : 0);
    // Index 3 can be written out here because the cases that expect a choice all ask for colour 3.
    EXPECT_EQ(body->sprite, colours[c.chosen ? 3 : 0]);
    EXPECT_EQ(log.Contains("left unchosen"), !c.chosen) << log.Joined();
}

// Four colours make 4 the first index past the end. The last row has the same short can list as
// the one before it, yet succeeds, because the wall does not look its colour up there.
INSTANTIATE_TEST_SUITE_P(
    Lists, ColourChoice,
    ::testing::Values(ColourCase{"fits everywhere", false, 3, 4, 4, true},
                      ColourCase{"past the body colours", false, 4, 4, 4, false},
                      ColourCase{"negative", false, -1, 4, 4, false},
                      ColourCase{"a spray short", false, 3, 3, 4, false},
                      ColourCase{"a can short", false, 3, 4, 3, false},
                      ColourCase{"the wall reads no cans", true, 3, 4, 3, true}));

// Colour 1 is chosen first so that its spray can be told from the one for colour 0, which the can
// arrived with.
TEST_F(PaintRig, SprayingShowsTheColoursSprayAndSoundOnlyWhileTheFingerIsDown) {
    Make<PaintJobVehicle>();
    StartAndArrive();
    paint->SelectColor(1);
    Run(0.8);
    engine::InputSystem& in = world.Service<engine::InputSystem>();
    const engine::Vec2 at = main->WorldToScreenPoint({0.5f, 0.5f, 0}).xy();
    in.Press(at);
    Frame();
    EXPECT_TRUE(sprays[1]->activeSelf());
    EXPECT_FALSE(sprays[0]->activeSelf());
    EXPECT_FALSE(sound->mute());
    EXPECT_NEAR(paint->paintCannon->transform().position().x, 0.5f, 0.05f) << "the can follows";
    in.Release(at);
    Frame();
    EXPECT_FALSE(sprays[1]->activeSelf());
    EXPECT_TRUE(sound->mute());
}

// One way for a job to end: which job, whether an offer is taken, how long the finish takes and
// which colour is stored afterwards.
struct EndingCase {
    bool vehicle;
    bool grant;          // grant offer 2 (colour 3), else skip
    double completedAt;  // seconds from the grant or skip to onStageCompleted (0: at once)
    std::optional<int> stored;
};

class Endings : public PaintRig, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(Endings, TheNewspaperGoesThenTheOffersDecideTheColourAndTheJobFinishesOnce) {
    const EndingCase& c = GetParam();
    if (c.vehicle) {
        Make<PaintJobVehicle>();
        paint->completedEventString = "L1_CarPaint_Comp";
    } else {
        Make<PaintJobWall>();
    }
    int completions = 0;
    // Counts by event name, so the repeated calls to PaintJobComplete below would show up as more
    // than one report.
    const int client = Analytics::AddClient([&](const Analytics::Event& e) {
        completions += e.service == "firebase" && e.name == "L1_CarPaint_Comp";
    });
    StartAndArrive();
    SprayAll();
    EXPECT_GT(controller->GetProgress(), 0.3f) << "the spray puts the coat on";
    Run(1.2);  // the controller's delay, then PaintJobComplete through the scene
    paint->PaintJobComplete();
    paint->PaintJobComplete();  // a second call is ignored
    EXPECT_EQ(completions, c.vehicle ? 1 : 0) << "only the vehicle reports itself";
    Run(1.0 + 0.05);
    // The newspaper slides away to the left, and the wall sends it 20 units further than the
    // vehicle does.
    EXPECT_NEAR(paper->transform().localPosition().x, c.vehicle ? -15 : -35, 1e-3);
    // The wall's offers come up a little later than the vehicle's, so it is given a quarter of a
    // second more.
    Run(c.vehicle ? 1.0 : 1.25);
    ASSERT_EQ(ButtonsShown(), 3);
    EXPECT_TRUE(Sent("L1_Paint_Show"));
    EXPECT_EQ(UpdatedSprites::StoredAsset(
                  c.vehicle ? SpritesType::carPaintColor : SpritesType::OuterWall, 0),
              0)
        << "the sprayed colour is remembered when the coat is on";
    if (c.grant) {
        hud->rewardsInfo[2]->Press();
        // Pressing the offer starts an ad, and the new colour is expected on the body once the
        // reward has been earned.
        ads.Earn();
        EXPECT_TRUE(Sent("L1_Paint_Grant"));
        EXPECT_EQ(body->sprite, colours[3]);
    } else {
        hud->skipButton->onClick.Invoke();
        EXPECT_TRUE(Sent("L1_Paint_Skip"));
    }
    if (c.completedAt > 0) {
        // Brackets the finish by 0.05 s on either side. For the wall's grant at 1.5 s, nothing has
        // completed at 1.45 s and one completion is there at 1.55 s. A time of 0 skips this block,
        // so the completion must already have happened.
        Run(c.completedAt - 0.05);
        EXPECT_EQ(completed, 0);
        Run(0.1);
    }
    EXPECT_EQ(completed, 1);
    Run(2);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(UpdatedSprites::StoredAsset(
                  c.vehicle ? SpritesType::carPaintColor : SpritesType::OuterWall, 0),
              c.stored);
    // The lambda holds a reference to the local counter, so it has to be unregistered while that
    // counter still exists.
    Analytics::RemoveClient(client);
}

// A grant replaces the sprayed colour 0 with 3 in the store, while a skip leaves 0 there.
INSTANTIATE_TEST_SUITE_P(Members, Endings,
                         ::testing::Values(EndingCase{true, true, 0, 3},
                                           EndingCase{false, true, 1.5, 3},
                                           EndingCase{true, false, 0.5, 0},
                                           EndingCase{false, false, 0.5, 0}));

TEST_F(PaintRig, OffersSomeListCannotShowAreLeftOut) {
    Make<PaintJobWall>();
    // The third offer now has no swatch to show, so two buttons remain and the log names the one
    // dropped.
    paint->sprayUISprites.resize(2);
    StartAndArrive();
    engine::LogCapture log;
    paint->PaintJobComplete();
    Run(2.4);
    EXPECT_EQ(ButtonsShown(), 2);
    EXPECT_TRUE(log.Contains("1 of 3 colour offers left out")) << log.Joined();
}

// The door has no offers to wait for: completing the paint reports it, shows the knob and clears
// isReady within the same call.
TEST_F(PaintRig, TheDoorReportsItsPaintAndFitsTheKnobThreeSecondsBeforeMovingOn) {
    Make<PaintJobFrontDoor>();
    // Levels count from 0 here and from 1 in the event name, so level 2 is reported as L3.
    paint->levelId = 2;
    // The setting is reached through a static call and not through the rig, so it is switched off
    // again at the end to keep it from other tests.
    PlayerPrefsManager::SetIsCleanListActive(true);
    StartAndArrive();
    paint->PaintJobComplete();
    EXPECT_TRUE(Sent("CleanList_L3_Paint_Comp"));
    EXPECT_TRUE(paint->newDoorKnob->activeSelf());
    EXPECT_FALSE(paint->isReady);
    Run(1.3);
    EXPECT_NEAR(paint->newDoorKnob->transform().localPosition().x, 1, 1e-3);
    EXPECT_NEAR(paint->newDoorKnob->transform().localPosition().y, 0.5f, 1e-3);
    EXPECT_TRUE(sparkles->activeSelf());
    // Together with the 1.3 s above this reaches 2.9 s, just short of the three-second wait; the
    // next 0.15 s carries it to 3.05 s.
    Run(1.6);
    EXPECT_EQ(completed, 0);
    Run(0.15);
    EXPECT_EQ(completed, 1);
    PlayerPrefsManager::SetIsCleanListActive(false);
}

}  // namespace
